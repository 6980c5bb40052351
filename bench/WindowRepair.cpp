// One repair through the desktop window, unattended, for the benchmark: prints how often the window
// repainted while the repair ran, so a fast run is known not to have frozen the window.
#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPushButton>
#include <cstdio>

#include "AppSetup.h"
#include "DialogCloser.h"
#include "MainFrm.h"
#include "PaintCounter.h"

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: window_repair SOURCE OUTPUT\n");
        return 2;
    }
    kestrune::ChooseMediaBackend();
    QApplication app(argc, argv);
    kestrune::ApplySkin(app);  // painted as users see it, so the repaints cost what they really cost
    kestrune::TMainForm form;
    form.FormCreate({});
    form.show();
    QApplication::processEvents();

    PaintCounter counter;
    for (QWidget* w : form.findChildren<QWidget*>())
        w->installEventFilter(&counter);
    form.findChild<QLineEdit*>(QStringLiteral("txtSrcFile"))->setText(QString::fromLocal8Bit(argv[1]));
    form.findChild<QLineEdit*>(QStringLiteral("txtDstFile"))->setText(QString::fromLocal8Bit(argv[2]));
    QElapsedTimer clock;
    clock.start();
    qint64 untilDialog = 0;
    OnResultDialog([&](kestrune::TMsgForm*) { untilDialog = clock.elapsed(); });
    form.findChild<QPushButton*>(QStringLiteral("btnRepair"))->click();
    std::printf("repair until the result dialog: %lld ms, %d repaints of the window meanwhile\n", untilDialog, counter.paints);
    form.FormDestroy();
    return untilDialog > 0 ? 0 : 1;
}
