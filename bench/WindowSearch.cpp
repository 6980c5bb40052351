// One search through the search window, unattended, for the benchmark: prints how long the walk took, how
// many files it listed, and how often the window's event loop turned and repainted meanwhile.
#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>
#include <cstdio>

#include "AppSetup.h"
#include "PaintCounter.h"
#include "controls/SkinMessageBox.h"
#include "search/SearchFrm.h"
#include "text/IniReader.h"
#include "text/MendoLoadStr.h"

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: window_search FOLDER\n");
        return 2;
    }
    QApplication app(argc, argv);
    kestrune::ApplySkin(app);  // painted as users see it, so the repaints cost what they really cost
    const mendo::IniReader english(QStringLiteral("/nonexistent/kestrune.ini"));
    mendo::LoadMendoStrings(&english);
    mendo::TSearchForm form;
    form.SetMultiSelect(true);
    form.show();
    QApplication::processEvents();

    PaintCounter counter;
    for (QWidget* w : form.findChildren<QWidget*>())
        w->installEventFilter(&counter);
    // A tick every 10 ms while the search runs: how often the loop came round, and the longest wait for it.
    QTimer tick;
    tick.setInterval(10);
    int turns = 0;
    qint64 longestGap = 0;
    QElapsedTimer sinceTick;
    QObject::connect(&tick, &QTimer::timeout, [&] {
        ++turns;
        longestGap = std::max(longestGap, sinceTick.restart());
    });

    mendo::SkinMessageBox::SetNextAnswers({mendo::SkinMessageBox::Answer::Ok});  // the completion note
    form.findChild<QComboBox*>(QStringLiteral("cmbDirectory"))->setEditText(QString::fromLocal8Bit(argv[1]));
    QElapsedTimer clock;
    clock.start();
    sinceTick.start();
    tick.start();
    form.findChild<QPushButton*>(QStringLiteral("btnSearch"))->click();
    while (form.InSearch())
        QApplication::processEvents(QEventLoop::WaitForMoreEvents);
    const qint64 elapsed = clock.elapsed();
    tick.stop();
    std::printf("search window: %d files in %lld ms; event loop turned %d times (every 10 ms asked), longest wait %lld ms; %d "
                "repaints\n",
                form.fl->topLevelItemCount(), elapsed, turns, longestGap, counter.paints);
    return form.fl->topLevelItemCount() > 0 ? 0 : 1;
}
