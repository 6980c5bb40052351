// A batch repair through the desktop window, unattended, for the benchmark: the files are added as the
// open dialog hands them over, the run is started, and its summary box answered.
#include <QApplication>
#include <QElapsedTimer>
#include <QPushButton>
#include <cstdio>

#include "AppSetup.h"
#include "MainFrm.h"
#include "controls/FileDialog.h"
#include "controls/SkinMessageBox.h"

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: window_batch SOURCE...\n");
        return 2;
    }
    kestrune::ChooseMediaBackend();
    QApplication app(argc, argv);
    kestrune::ApplySkin(app);
    kestrune::TMainForm form;
    form.FormCreate({});
    form.show();
    form.findChild<QPushButton*>(QStringLiteral("btnBatchRepairTab"))->click();
    QApplication::processEvents();

    QStringList sources;
    for (int i = 1; i < argc; ++i)
        sources << QString::fromLocal8Bit(argv[i]);
    mendo::FileDialog::SetNextAnswers({{sources}});
    form.findChild<QPushButton*>(QStringLiteral("btnAddFiles"))->click();
    mendo::SkinMessageBox::SetNextAnswers({mendo::SkinMessageBox::Answer::Ok});
    QElapsedTimer clock;
    clock.start();
    form.findChild<QPushButton*>(QStringLiteral("btnRepairFiles"))->click();
    const QString summary = mendo::SkinMessageBox::ShownTexts().value(0);
    std::printf("batch of %lld files: %lld ms; %s\n", static_cast<long long>(sources.size()), clock.elapsed(), qPrintable(summary));
    form.FormDestroy();
    return summary.startsWith(QString::number(sources.size()) + ' ') ? 0 : 1;
}
