// kestrune: the desktop program. Creates the main window, runs until it is closed, saves the settings.
#include <QIcon>
#include <QTimer>
#include <cstdio>

#include "AppSetup.h"
#include "MainFrm.h"
#include "main/MendoApplication.h"
#include "main/TerminationSignal.h"

namespace {

void PrintUsage()
{
    std::printf("Usage: kestrune [FILE.wav] [-O] [-E]\n"
                "Repairs damaged WAV files.\n\n"
                "  FILE.wav   repair this file at start, into FILE_fixed.wav\n"
                "  -O         open the fixed file when finished (also /O)\n"
                "  -E         end the program after that repair (also /E)\n"
                "  --help     show this text\n"
                "  --version  show the version\n\n"
                "Without a display, use kestrune-cli.\n");
}

}  // namespace

int main(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i) {
        if (qstrcmp(argv[i], "--help") == 0) {
            PrintUsage();
            return 0;
        }
        if (qstrcmp(argv[i], "--version") == 0) {
            std::printf("kestrune %s\n", KESTRUNE_VERSION);
            return 0;
        }
    }
    kestrune::ChooseMediaBackend();

    mendo::TMendoApplication app(argc, argv);
    app.setApplicationName(QStringLiteral("kestrune"));
    app.setApplicationVersion(QStringLiteral(KESTRUNE_VERSION));
    // Ties the windows to the installed desktop entry (its name and icon in the task bar) and takes the icon the package
    // installs into the desktop's theme.
    app.setDesktopFileName(QStringLiteral("kestrune"));
    app.setWindowIcon(QIcon::fromTheme(QStringLiteral("kestrune")));
    kestrune::ApplySkin(app);

    kestrune::TMainForm mainForm;
    // Ended by the system (a log-out, kill), the program still stops its repair and cleans up.
    mendo::TerminationSignal termination;
    QObject::connect(&termination, &mendo::TerminationSignal::Received, &mainForm, &kestrune::TMainForm::Terminate);
    // The update check belongs to the program itself; other processes that show the window (tests, tools) never contact the server.
    QObject::connect(&mainForm, &mendo::TMendoMainForm::AfterShow, &mainForm, &mendo::TMendoMainForm::CheckUpdateAfterShow);
    mainForm.FormCreate(app.arguments().mid(1));
    mainForm.show();
    // Once the window is up, so the first result dialog does not wait for the media backend.
    QTimer::singleShot(0, &mainForm, kestrune::PreloadMediaBackend);
    app.exec();
    mainForm.FormDestroy();
    return 0;
}
