// The file-dialog wrapper: questions answered through the test hook, and the real dialog it shows.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>
#include <functional>

#include "controls/FileDialog.h"

using namespace mendo;
using Mode = FileDialog::Mode;

namespace {

// Pairs of a description and a mask, separated by '|'. As a one-based index, 1 is the WAV entry
// and 2 is All files.
const QString kFilter = QStringLiteral("WAV files (*.wav)|*.wav|All files (*.*)|*.*");

// Asks the question of one mode; the names it returns, as a list for every mode.
QStringList Ask(Mode mode, FileDialogPlace& place)
{
    const QString title = QStringLiteral("Pick");
    switch (mode) {
    case Mode::OpenFile:
        // Single-name modes are wrapped in a one-entry list, so a cancel shows as a list holding
        // one empty string. A cancelled OpenFiles gives an empty list instead.
        return {FileDialog::OpenFileName(nullptr, title, kFilter, place)};
    case Mode::OpenFiles:
        return FileDialog::OpenFileNames(nullptr, title, kFilter, place);
    case Mode::SaveFile:
        return {FileDialog::SaveFileName(nullptr, title, kFilter, place)};
    case Mode::Folder:
        // The folder question takes only the starting folder, so it leaves place as it was.
        return {FileDialog::ExistingFolder(nullptr, title, place.folder)};
    }
    return {};
}

// Runs `ask` and works the real dialog it opens with `use` once it is on screen.
void UseOpenDialog(const std::function<void(QFileDialog*)>& use, const std::function<void()>& ask)
{
    // The zero timer fires only once ask() is blocked in the dialog's own event loop, so the
    // references it captures are still valid. When the active modal widget is not a file dialog,
    // the callback does nothing.
    QTimer::singleShot(0, [&] {
        if (auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget()))
            use(dialog);
    });
    ask();
}

}  // namespace

class FileDialogTest : public QObject {
    Q_OBJECT
    QTemporaryDir m_home;

private slots:
    void initTestCase()
    {
        // Qt's dialog keeps its history in the user's configuration.
        qputenv("XDG_CONFIG_HOME", m_home.path().toUtf8());
    }
    void init()
    {
        // The answer queue and the request log are static, so each test starts with both emptied.
        FileDialog::SetNextAnswers({});
        FileDialog::Asked().clear();
    }

    void answersStandForTheUsersChoice_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QStringList>("files");
        QTest::addColumn<int>("answerFilter");
        QTest::addColumn<QStringList>("returned");
        QTest::addColumn<QString>("folderAfter");
        QTest::addColumn<int>("filterAfter");
        const QStringList none;
        // The chosen file moves place to the file's folder, and the answered filter index, 2,
        // replaces the starting 1.
        QTest::newRow("open, another type") << int(Mode::OpenFile) << QStringList{"/rec/a/take.wav"} << 2 << QStringList{"/rec/a/take.wav"}
                                            << "/rec/a" << 2;
        // An empty answer is a cancel: the name comes back empty, and place keeps /start and 1.
        QTest::newRow("open, cancelled") << int(Mode::OpenFile) << none << 0 << QStringList{""} << "/start" << 1;
        QTest::newRow("open several") << int(Mode::OpenFiles) << QStringList{"/rec/b/1.wav", "/rec/b/2.wav"} << 0
                                      << QStringList{"/rec/b/1.wav", "/rec/b/2.wav"} << "/rec/b" << 1;
        QTest::newRow("open several, cancelled") << int(Mode::OpenFiles) << none << 0 << none << "/start" << 1;
        QTest::newRow("save") << int(Mode::SaveFile) << QStringList{"/out/x.wav"} << 0 << QStringList{"/out/x.wav"} << "/out" << 1;
        // A cancel still keeps the filter the user switched to, 2, while the folder stays /start.
        QTest::newRow("save, cancelled on another type") << int(Mode::SaveFile) << none << 2 << QStringList{""} << "/start" << 2;
        // A chosen folder is returned but is not stored in place.
        QTest::newRow("folder") << int(Mode::Folder) << QStringList{"/scratch"} << 0 << QStringList{"/scratch"} << "/start" << 1;
    }
    void answersStandForTheUsersChoice()
    {
        QFETCH(int, mode);
        QFETCH(QStringList, files);
        QFETCH(int, answerFilter);
        QFETCH(QStringList, returned);
        QFETCH(QString, folderAfter);
        QFETCH(int, filterAfter);
        // One queued answer, so exactly one question is answered without a dialog being shown.
        FileDialog::SetNextAnswers({{files, answerFilter}});
        FileDialogPlace place{QStringLiteral("/start"), 1};
        QCOMPARE(Ask(static_cast<Mode>(mode), place), returned);
        QCOMPARE(place.folder, folderAfter);
        QCOMPARE(place.filterIndex, filterAfter);

        // An answered question is still logged with what it asked.
        QCOMPARE(FileDialog::Asked().size(), 1);
        const FileDialog::Request& asked = FileDialog::Asked().first();
        QCOMPARE(int(asked.mode), mode);
        QCOMPARE(asked.title, QStringLiteral("Pick"));
        QCOMPARE(asked.folder, QStringLiteral("/start"));
        // The folder request carries no filter, and its index is 0.
        const bool filtered = asked.mode != Mode::Folder;
        QCOMPARE(asked.filter, filtered ? kFilter : QString());
        QCOMPARE(asked.filterIndex, filtered ? 1 : 0);
    }

    void answersAreTakenInOrder()
    {
        // The middle answer is empty, so the second question is cancelled.
        FileDialog::SetNextAnswers({{{QStringLiteral("/a/1.wav")}}, {}, {{QStringLiteral("/b/2.wav")}}});
        FileDialogPlace place;
        QCOMPARE(FileDialog::OpenFileName(nullptr, QString(), kFilter, place), QStringLiteral("/a/1.wav"));
        QCOMPARE(FileDialog::OpenFileName(nullptr, QString(), kFilter, place), QString());
        QCOMPARE(FileDialog::OpenFileName(nullptr, QString(), kFilter, place), QStringLiteral("/b/2.wav"));
        QCOMPARE(FileDialog::Asked().size(), 3);
        QCOMPARE(FileDialog::Asked()[1].folder, QStringLiteral("/a"));  // each opens where the last was left
        // The cancel in between left the folder where the first answer had put it.
        QCOMPARE(FileDialog::Asked()[2].folder, QStringLiteral("/a"));
    }

    void defaultSuffixIsTheFirstMasksExtension_data()
    {
        QTest::addColumn<QString>("filter");
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("suffix");
        QTest::newRow("wav") << kFilter << 1 << "wav";
        // The All files mask, *.*, gives no suffix.
        QTest::newRow("all files") << kFilter << 2 << "";
        // Indexes outside 1 to 2 give an empty suffix rather than failing.
        QTest::newRow("past the end") << kFilter << 3 << "";
        QTest::newRow("before the start") << kFilter << 0 << "";
        QTest::newRow("log") << "Log files (*.log)|*.log" << 1 << "log";
        // Only the first of masks separated by ';' counts.
        QTest::newRow("two masks") << "Wave audio|*.wave;*.wav" << 1 << "wave";
        // A mask with no dot gives no suffix.
        QTest::newRow("mask without extension") << "Makefiles|Makefile" << 1 << "";
    }
    void defaultSuffixIsTheFirstMasksExtension()
    {
        QFETCH(QString, filter);
        QFETCH(int, index);
        QFETCH(QString, suffix);
        QCOMPARE(FileDialog::DefaultSuffix(filter, index), suffix);
    }

    // Unanswered, the real dialog opens in the place with its filter entry, and a name typed
    // without extension gets the one of the type the user picks.
    void shownSaveDialogFollowsTheChosenType()
    {
        QTemporaryDir folder;
        // The dialog starts on entry 2, All files, so it opens with no default suffix.
        FileDialogPlace place{folder.path(), 2};
        QString title, suffixOnOpening, suffixAfterPick;
        QStringList filters;
        QString chosen;
        UseOpenDialog(
            [&](QFileDialog* dialog) {
                title = dialog->windowTitle();
                filters = dialog->nameFilters();
                suffixOnOpening = dialog->defaultSuffix();
                // The widget-based dialog's children are found by their object names. Pressing Up
                // in the type combo moves from All files to WAV files.
                QTest::keyClick(dialog->findChild<QComboBox*>(QStringLiteral("fileTypeCombo")), Qt::Key_Up);
                suffixAfterPick = dialog->defaultSuffix();
                // A name without an extension, to be completed with the chosen type's suffix.
                dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->setText(QStringLiteral("take"));
                static_cast<QDialog*>(dialog)->accept();  // as its Save button does
            },
            [&] { chosen = FileDialog::SaveFileName(nullptr, QStringLiteral("Save as"), kFilter, place); });
        QCOMPARE(title, QStringLiteral("Save as"));
        // Each pair of the filter becomes one name-filter entry, built from its description alone.
        QCOMPARE(filters, (QStringList{QStringLiteral("WAV files (*.wav)"), QStringLiteral("All files (*.*)")}));
        QCOMPARE(suffixOnOpening, QString());
        QCOMPARE(suffixAfterPick, QStringLiteral("wav"));
        QCOMPARE(chosen, folder.filePath(QStringLiteral("take.wav")));
        QCOMPARE(place.folder, folder.path());
        // The type picked in the dialog, entry 1, is stored back into place.
        QCOMPARE(place.filterIndex, 1);
        // A question shown for real is logged just as an answered one is.
        QCOMPARE(FileDialog::Asked().size(), 1);
    }

    // The save dialog's check box sits in the real dialog as offered, with its hint, and its state comes back.
    void shownSaveDialogCarriesTheCheckBox()
    {
        QTemporaryDir folder;
        FileDialogPlace place{folder.path(), 1};
        // checked goes in as true and comes back through the reference. offered records the state
        // the box opened with.
        bool checked = true, offered = false;
        QString caption, hint, chosen;
        UseOpenDialog(
            [&](QFileDialog* dialog) {
                // The check box must be present and visible, not merely created.
                auto* box = dialog->findChild<QCheckBox*>(QStringLiteral("SystemInfoCheckBox"));
                QVERIFY(box && box->isVisible());
                offered = box->isChecked();
                caption = box->text();
                hint = box->toolTip();
                // The click lands near the box's left edge, on its indicator, to toggle it from
                // checked to unchecked.
                QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(8, box->height() / 2));  // on its indicator
                dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->setText(QStringLiteral("repair"));
                static_cast<QDialog*>(dialog)->accept();
            },
            [&] {
                // The log filter's suffix turns the typed name "repair" into repair.log.
                chosen = FileDialog::SaveFileName(nullptr, QString(), QStringLiteral("Log files (*.log)|*.log"), place,
                                                  {QStringLiteral("Include S&ystem Information"), QStringLiteral("the hint")}, checked);
            });
        QVERIFY(offered);
        QCOMPARE(caption, QStringLiteral("Include S&ystem Information"));
        QCOMPARE(hint, QStringLiteral("the hint"));
        QVERIFY(!checked);
        QCOMPARE(chosen, folder.filePath(QStringLiteral("repair.log")));
        // The log holds the option's caption and the state it was offered with, true, not the
        // state it came back with.
        QCOMPARE(FileDialog::Asked().first().option, caption);
        QVERIFY(FileDialog::Asked().first().optionChecked);
    }

    void shownFolderDialogShowsFoldersOnlyAndCancelsToNothing()
    {
        QTemporaryDir folder;
        QFileDialog::FileMode mode = QFileDialog::AnyFile;
        bool foldersOnly = false;
        // Starting from a non-empty value shows that a cancel writes an empty string over it.
        QString opened, chosen = QStringLiteral("unchanged");
        UseOpenDialog(
            [&](QFileDialog* dialog) {
                mode = dialog->fileMode();
                foldersOnly = dialog->testOption(QFileDialog::ShowDirsOnly);
                opened = dialog->directory().absolutePath();
                dialog->reject();
            },
            [&] { chosen = FileDialog::ExistingFolder(nullptr, QStringLiteral("Folder"), folder.path()); });
        // The folder dialog picks directories and shows directories only.
        QCOMPARE(mode, QFileDialog::Directory);
        QVERIFY(foldersOnly);
        QCOMPARE(opened, folder.path());
        QCOMPARE(chosen, QString());
    }
};

QTEST_MAIN(FileDialogTest)
#include "FileDialogTest.moc"
