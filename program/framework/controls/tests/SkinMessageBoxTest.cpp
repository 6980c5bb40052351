// The message box's three shapes: what each shows and what each answer means, for real and through the test hook.
#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTimer>
#include <QtTest>
#include <algorithm>
#include <functional>

#include "controls/SkinMessageBox.h"

using namespace mendo;
using Answer = SkinMessageBox::Answer;

namespace {

// The four ways the windows use the box. Confirm and Warn both ask Yes/No and differ only in kind.
enum class Shape { Confirm, Warn, Inform, Error };

// Shows one shape of the box; true when it came back as a yes.
bool Show(const SkinMessageBox& box, Shape shape, const QString& text)
{
    switch (shape) {
    case Shape::Confirm:
        return box.Confirm(text);
    case Shape::Warn:
        return box.Confirm(text, SkinMessageBox::Kind::Warning);
    case Shape::Inform:
        box.Inform(text);
        // A note or an error has no answer to give, so both always report false.
        return false;
    case Shape::Error:
        box.Error(text);
        return false;
    }
    return false;
}

struct Seen {
    // These defaults differ from what each shape's box shows, so a box that was never seen fails
    // the comparisons.
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QString title;
    QStringList buttons;  // captions, sorted
    Qt::TextFormat format = Qt::AutoText;
};

// Runs `show` and, once its box is open, notes how the box looks and presses the button captioned `press`.
Seen PressOnOpenBox(const QString& press, const std::function<void()>& show)
{
    Seen seen;
    // The zero timer fires once show() is inside the box's modal loop. The captured reference
    // outlives it because show() returns only after the box closes.
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box)
            return;
        seen.icon = box->icon();
        seen.title = box->windowTitle();
        seen.format = box->textFormat();
        QAbstractButton* pressed = nullptr;
        // Captions are read as set, with their '&' mnemonic markers.
        for (QAbstractButton* button : box->buttons()) {
            seen.buttons << button->text();
            if (button->text() == press)
                pressed = button;
        }
        // Sorting makes the comparison independent of the order in which Qt lays out the buttons.
        std::sort(seen.buttons.begin(), seen.buttons.end());
        if (pressed)
            pressed->click();
        else
            box->reject();
    });
    show();
    return seen;
}

}  // namespace

class SkinMessageBoxTest : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
        SkinMessageBox::SetNextAnswers({});
        SkinMessageBox::ShownTexts().clear();
    }

    void shapesShowTheirKindAndButtons_data()
    {
        QTest::addColumn<int>("shape");
        QTest::addColumn<QString>("press");
        QTest::addColumn<int>("icon");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QStringList>("buttons");
        QTest::addColumn<bool>("yes");
        // Listed in sorted order, as PressOnOpenBox reports them.
        const QStringList yesNo = {QStringLiteral("&No"), QStringLiteral("&Yes")};
        const QStringList ok = {QStringLiteral("OK")};
        QTest::newRow("confirm, yes") << int(Shape::Confirm) << "&Yes" << int(QMessageBox::Question) << "Confirm" << yesNo << true;
        QTest::newRow("confirm, no") << int(Shape::Confirm) << "&No" << int(QMessageBox::Question) << "Confirm" << yesNo << false;
        // An empty press matches no caption, so the box is rejected and the question must come
        // back false.
        QTest::newRow("confirm, closed") << int(Shape::Confirm) << "" << int(QMessageBox::Question) << "Confirm" << yesNo << false;
        QTest::newRow("warning, yes") << int(Shape::Warn) << "&Yes" << int(QMessageBox::Warning) << "Warning" << yesNo << true;
        // A note has nothing to answer, so the expected result is false even when OK is pressed.
        QTest::newRow("inform") << int(Shape::Inform) << "OK" << int(QMessageBox::Information) << "Information" << ok << false;
        QTest::newRow("error") << int(Shape::Error) << "OK" << int(QMessageBox::Critical) << "Error" << ok << false;
    }
    void shapesShowTheirKindAndButtons()
    {
        QFETCH(int, shape);
        QFETCH(QString, press);
        QFETCH(int, icon);
        QFETCH(QString, title);
        QFETCH(QStringList, buttons);
        QFETCH(bool, yes);
        // A box with no texts set, so its titles and captions are the built-in English ones.
        const SkinMessageBox box;
        // Starting from the opposite of the expected answer proves that Show wrote its result.
        bool answer = !yes;
        // File names are shown as they are, never read as markup.
        const QString text = QStringLiteral("Go on with '<b>take</b> & <i>1</i>.wav'?");
        const Seen seen = PressOnOpenBox(press, [&] { answer = Show(box, static_cast<Shape>(shape), text); });
        QCOMPARE(seen.format, Qt::PlainText);
        QCOMPARE(int(seen.icon), icon);
        QCOMPARE(seen.title, title);
        QCOMPARE(seen.buttons, buttons);
        QCOMPARE(answer, yes);
    }

    // Through the hook a question is true only for Yes, and every shape leaves its text for the test.
    void queuedAnswersReachTheShapes_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("yes");
        QTest::newRow("yes") << int(Answer::Yes) << true;
        QTest::newRow("no") << int(Answer::No) << false;
        QTest::newRow("closed") << int(Answer::Closed) << false;
    }
    void queuedAnswersReachTheShapes()
    {
        QFETCH(int, answer);
        QFETCH(bool, yes);
        const SkinMessageBox box;
        // One queued answer per dialog: the question takes the row's answer, and the note and the
        // error each take Ok.
        SkinMessageBox::SetNextAnswers({static_cast<Answer>(answer), Answer::Ok, Answer::Ok});
        QCOMPARE(box.Confirm(QStringLiteral("Overwrite?")), yes);
        box.Inform(QStringLiteral("Done."));
        box.Error(QStringLiteral("Failed."));
        // Though nothing was shown, all three texts are recorded, in order.
        QCOMPARE(SkinMessageBox::ShownTexts(),
                 (QStringList{QStringLiteral("Overwrite?"), QStringLiteral("Done."), QStringLiteral("Failed.")}));
    }
};

QTEST_MAIN(SkinMessageBoxTest)
#include "SkinMessageBoxTest.moc"
