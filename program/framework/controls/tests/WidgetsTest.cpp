// The drop-target edit box, the panel that can be transparent and the link label, driven as real widgets.
#include <QApplication>
#include <QDropEvent>
#include <QMimeData>
#include <QtTest>

#include "controls/DragEdit.h"
#include "controls/LineDirection.h"
#include "controls/LinkLabel.h"
#include "controls/LogView.h"
#include "controls/MendoPanel.h"

using namespace mendo;

class WidgetsTest : public QObject {
    Q_OBJECT

    // Delivers a drag-enter and a drop of these URLs onto the widget; true when the drop was accepted.
    static bool Drop(QWidget* target, const QList<QUrl>& urls)
    {
        // The data lives on the stack and is only lent to the events, which sendEvent delivers
        // synchronously.
        QMimeData data;
        data.setUrls(urls);
        const QPoint at = target->rect().center();
        QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &enter);
        // As in a real drag, the drop is delivered only when the enter was accepted.
        if (!enter.isAccepted())
            return false;
        QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &drop);
        return drop.isAccepted();
    }

    // A child's geometry is in its parent's coordinates, which are the window's own when child is
    // a direct child of window.
    static QColor Centre(QWidget* window, QWidget* child) { return window->grab().toImage().pixelColor(child->geometry().center()); }

private slots:
    void logKeepsARunningCountInOneRow_data()
    {
        QTest::addColumn<QStringList>("appended");  // "=" before a line: appended as a count line
        QTest::addColumn<QStringList>("shown");
        // Three count lines in a row collapse into one row holding the last value, 12288.
        QTest::newRow("counts") << QStringList{"Analyzing ...", "=Total: 4096.", "=Total: 8192.", "=Total: 12288.", "Done."}
                                << QStringList{"Analyzing ...", "Total: 12288.", "Done."};
        // "Size 10" came in as a plain line, so the count line after it is added rather than
        // swapped in.
        QTest::newRow("a plain line is never replaced") << QStringList{"Size 10", "=Size 20"} << QStringList{"Size 10", "Size 20"};
        // The words differ, not only the numbers, so both lines stay.
        QTest::newRow("other words") << QStringList{"=Read: 1.", "=Written: 2."} << QStringList{"Read: 1.", "Written: 2."};
        // Equal count lines that hold no number are both kept.
        QTest::newRow("no number") << QStringList{"=Working ...", "=Working ..."} << QStringList{"Working ...", "Working ..."};
        // The wait lets the first count line reach the model, and the second line still replaces
        // it there.
        QTest::newRow("after a flush") << QStringList{"=Total: 1.", "flush", "=Total: 2."} << QStringList{"Total: 2."};
    }
    void logKeepsARunningCountInOneRow()
    {
        QFETCH(QStringList, appended);
        TLogView log;
        for (const QString& line : appended) {
            if (line == QLatin1String("flush"))
                QTest::qWait(100);  // the view has taken the pending lines into its rows
            else if (line.startsWith('='))
                log.AppendCountLine(line.mid(1));
            else
                log.AppendLine(line);
        }
        // Checked once while lines may still be pending and again after the flush; the model's row
        // count must then match.
        QTEST(log.Lines(), "shown");
        QTest::qWait(100);
        QTEST(log.Lines(), "shown");
        QCOMPARE(log.model()->rowCount(), log.Lines().size());
    }

    void lineRunsInTheDirectionOfItsFirstLetter_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<int>("window");
        QTest::addColumn<int>("expected");
        const int ltr = Qt::LeftToRight, rtl = Qt::RightToLeft;
        QTest::newRow("English in a right-to-left window") << "Start repair process ..." << rtl << ltr;
        // Letters from a right-to-left script give right to left, even in a left-to-right window.
        QTest::newRow("Arabic in a left-to-right window") << "جار تحليل الملف المصدر ..." << ltr << rtl;
        QTest::newRow("Hebrew") << "הקובץ תוקן" << ltr << rtl;
        // Dashes and digits have no direction of their own, so the window's direction is returned.
        QTest::newRow("a separator takes the window's") << QString(56, '-') << rtl << rtl;
        QTest::newRow("digits take the window's") << "12 345" << ltr << ltr;
        // 0x2068 and 0x2069 open and close a Unicode first-strong isolate. The isolated text is
        // skipped, and the first letter after it decides the direction.
        QTest::newRow("an isolated path before Arabic")
            << QString(QChar(0x2068) + QStringLiteral("/m/a.wav") + QChar(0x2069) + QStringLiteral(" :الملف")) << ltr << rtl;
        QTest::newRow("an isolated Arabic name before English")
            << QString(QChar(0x2068) + QStringLiteral("تسجيل.wav") + QChar(0x2069) + QStringLiteral(" repaired")) << rtl << ltr;
        // An isolate that is never closed hides the rest of the line, which leaves the window's
        // direction.
        QTest::newRow("an isolate left open") << QString(QChar(0x2068) + QStringLiteral("abc")) << rtl << rtl;
        QTest::newRow("empty") << QString() << rtl << rtl;
    }
    void lineRunsInTheDirectionOfItsFirstLetter()
    {
        QFETCH(QString, line);
        QFETCH(int, window);
        QFETCH(int, expected);
        QCOMPARE(int(LineDirection(line, Qt::LayoutDirection(window))), expected);
    }

    // In a right-to-left window the log's lines stand at the right, English ones too.
    void logLinesStandOnTheWindowsStartingSide()
    {
        // Each direction gets a fresh log, so the layout of one run cannot carry into the other.
        for (const Qt::LayoutDirection direction : {Qt::LeftToRight, Qt::RightToLeft}) {
            TLogView log;
            log.setLayoutDirection(direction);
            log.resize(600, 120);
            log.AppendLine(QStringLiteral("Start"));
            log.show();
            // Waits for the flush timer and the first paint.
            QTest::qWait(100);
            const QImage image = log.viewport()->grab().toImage();
            const QRect row = log.visualRect(log.model()->index(0, 0));
            // The background is sampled on the row's top pixel line at its centre, where no glyph
            // is expected.
            const QColor background = image.pixelColor(row.center().x(), row.top());
            int left = image.width(), right = -1;
            // The leftmost and rightmost pixels that differ from the background bound the painted
            // text.
            for (int y = row.top(); y <= row.bottom(); ++y)
                for (int x = 0; x < image.width(); ++x)
                    if (image.pixelColor(x, y) != background) {
                        left = std::min(left, x);
                        right = std::max(right, x);
                    }
            QVERIFY(right >= 0);
            // The text must lie wholly within the half on the window's starting side.
            if (direction == Qt::RightToLeft)
                QVERIFY2(left > image.width() / 2, qPrintable(QString::number(left)));
            else
                QVERIFY2(right < image.width() / 2, qPrintable(QString::number(right)));
        }
    }

    void dropOfThreeFilesGivesTheFirstPath()
    {
        TDragEdit edit;
        edit.DragAccept(true);
        edit.show();
        QObject* sender = nullptr;
        QStringList dropped;
        edit.OnDropFile = [&](QObject* s, const QString& file) {
            sender = s;
            dropped << file;
        };
        QVERIFY(Drop(&edit, {QUrl::fromLocalFile(QStringLiteral("/rec/take 1.wav")), QUrl::fromLocalFile(QStringLiteral("/rec/take2.wav")),
                             QUrl::fromLocalFile(QStringLiteral("/rec/take3.wav"))}));
        // Only the first of the three paths reaches the handler, with its space kept, and the edit
        // is the sender.
        QCOMPARE(dropped, QStringList{QStringLiteral("/rec/take 1.wav")});
        QCOMPARE(sender, &edit);
    }

    void dropWithoutHandlerOrNotAcceptedChangesNothing()
    {
        TDragEdit edit;
        edit.setText(QStringLiteral("kept"));
        edit.show();
        // Before DragAccept(true) the enter is refused, so Drop returns false.
        QVERIFY(!Drop(&edit, {QUrl::fromLocalFile(QStringLiteral("/rec/a.wav"))}));  // drops not taken yet
        edit.DragAccept(true);
        QVERIFY(Drop(&edit, {QUrl::fromLocalFile(QStringLiteral("/rec/a.wav"))}));
        // A drop accepted without a handler leaves the text as it was.
        QCOMPARE(edit.text(), QStringLiteral("kept"));
        bool called = false;
        edit.OnDropFile = [&](QObject*, const QString&) { called = true; };
        // A web URL is not a local file, so even with a handler set the drop is refused and the
        // handler is not called.
        QVERIFY(!Drop(&edit, {QUrl(QStringLiteral("https://example.org/a.wav"))}));
        QVERIFY(!called);
    }

    // Over a window of one colour, a transparent panel shows the window; an opaque one its own colour.
    // A link follows a click on it, or Enter or Space when it has the focus; a press that is dragged off it is no click.
    void linkLabelReportsClicksAndKeys()
    {
        QWidget window;
        auto* link = new TLinkLabel(&window);
        link->setText(QStringLiteral("https://www.kestrune.com/support/"));
        link->adjustSize();
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QSignalSpy clicked(link, &TLinkLabel::Clicked);
        QTest::mouseClick(link, Qt::LeftButton);
        QCOMPARE(clicked.size(), 1);
        // A right click does not count as a click.
        QTest::mouseClick(link, Qt::RightButton);
        QCOMPARE(clicked.size(), 1);
        QTest::mousePress(link, Qt::LeftButton);
        // Released 20 pixels past its bottom-right corner, the press has been dragged off and does
        // not count.
        QTest::mouseRelease(link, Qt::LeftButton, {}, QPoint(link->width() + 20, link->height() + 20));
        QCOMPARE(clicked.size(), 1);
        for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Space})
            QTest::keyClick(link, key);
        // Return, Enter and Space each add one, taking the count from 1 to 4.
        QCOMPARE(clicked.size(), 4);
        QTest::keyClick(link, Qt::Key_A);
        QCOMPARE(clicked.size(), 4);
        // It looks like a link: it is underlined and shows a pointing-hand cursor.
        QVERIFY(link->font().underline());
        QCOMPARE(link->cursor().shape(), Qt::PointingHandCursor);
    }

    void transparentPanelShowsWhatIsBehindIt()
    {
        QWidget window;
        window.resize(200, 100);
        // The window fills itself with green, so any pixel the panel leaves unpainted reads green.
        window.setAutoFillBackground(true);
        QPalette windowColours = window.palette();
        windowColours.setColor(QPalette::Window, QColor(0, 128, 0));
        window.setPalette(windowColours);
        auto* panel = new TMendoPanel(&window);
        panel->setGeometry(20, 20, 160, 60);
        QPalette panelColours = panel->palette();
        panelColours.setColor(QPalette::Window, QColor(200, 0, 0));
        panel->setPalette(panelColours);
        window.show();

        // grab() renders at once, so no wait is needed between a change and its check.
        QCOMPARE(Centre(&window, panel), QColor(200, 0, 0));
        panel->SetTransparent(true);
        QCOMPARE(Centre(&window, panel), QColor(0, 128, 0));
        // Only the bevel and the caption are drawn on a transparent panel.
        const QImage bare = window.grab().toImage();
        panel->SetCaption(QStringLiteral("WWWWWWWW"));
        panel->setFrameStyle(QFrame::Panel | QFrame::Raised);
        const QImage withCaption = window.grab().toImage();
        // The caption and the frame change the panel's area. Yet the point 8,20 from its corner,
        // inside the frame and left of the centred caption, still shows the window's green.
        QVERIFY(withCaption.copy(panel->geometry()) != bare.copy(panel->geometry()));
        QCOMPARE(withCaption.pixelColor(panel->geometry().topLeft() + QPoint(8, 20)), QColor(0, 128, 0));
        panel->SetTransparent(false);
        // Made opaque again, the same point shows the panel's red.
        QCOMPARE(window.grab().toImage().pixelColor(panel->geometry().topLeft() + QPoint(8, 20)), QColor(200, 0, 0));
    }
};

QTEST_MAIN(WidgetsTest)
#include "WidgetsTest.moc"
