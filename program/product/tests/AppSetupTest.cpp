// Tests of what every process that shows the window sets up: the media backend loaded before the first result dialog needs it.
#include <QFile>
#include <QtTest>

#include "AppSetup.h"
#include "MsgFrmTestSupport.h"

namespace {

// Whether a media backend plugin (a library from a "multimedia" plugin folder) is mapped into this process.
bool IsMediaPluginLoaded()
{
    QFile maps(QStringLiteral("/proc/self/maps"));
    if (!maps.open(QIODevice::ReadOnly))
        qFatal("cannot read /proc/self/maps");
    return maps.readAll().contains("/multimedia/lib");
}

}  // namespace

class AppSetupTest : public QObject {
    Q_OBJECT

public:
    static void initMain() { SetUpMediaTestProcess(); }

private slots:
    void preloadingLoadsTheMediaBackend()
    {
        QVERIFY(!IsMediaPluginLoaded());
        kestrune::PreloadMediaBackend();
        QVERIFY(IsMediaPluginLoaded());
    }
};

QTEST_MAIN(AppSetupTest)
#include "AppSetupTest.moc"
