// The program's application object: an error escaping an event handler is shown, and the program goes on.
#include <QtTest>
#include <stdexcept>

#include "controls/SkinMessageBox.h"
#include "main/tests/MainTests.h"

using namespace mendo;

namespace {

// An object whose handling of any posted event fails.
class Failing : public QObject {
protected:
    void customEvent(QEvent*) override { throw std::runtime_error("the handler failed"); }
};

}  // namespace

class MendoApplicationTest : public QObject {
    Q_OBJECT

private slots:
    void errorEscapingAHandlerIsShown()
    {
        SkinMessageBox::SetNextAnswers({SkinMessageBox::Answer::Ok});
        SkinMessageBox::ShownTexts().clear();
        Failing failing;
        QCoreApplication::postEvent(&failing, new QEvent(QEvent::User));
        QCoreApplication::processEvents();
        QCOMPARE(SkinMessageBox::ShownTexts(), QStringList{QStringLiteral("the handler failed")});
    }
};

static RegisterMainTest<MendoApplicationTest> registerApplication;

#include "MendoApplicationTest.moc"
