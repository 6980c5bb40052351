// The search window in its skin: every caption fits its control in each shipped language.
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

#include "AppSetup.h"
#include "CaptionFit.h"
#include "MainFrm.h"
#include "MendoUtils.h"
#include "search/SearchFrm.h"
#include "settings/RegistryStore.h"
#include "text/AppLang.h"
#include "text/IniReader.h"

namespace {

// The main window with its search window in reach of the test.
class SearchingMainForm : public kestrune::TMainForm {
public:
    // Hands the test the main window's SearchForm member, the search window whose buttons get
    // measured.
    mendo::TSearchForm* Search() const { return SearchForm; }
};

}  // namespace

// Data-driven test: each row opens a new main window in one language and measures every visible
// captioned button of its search window.
class SearchFormLooksTest : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;

private slots:
    // Points the per-user configuration folder into the temporary directory and fixes the start-up
    // locale before any window exists.
    void initTestCase()
    {
        qputenv("LANG", "en_US.UTF-8");
        qputenv("XDG_CONFIG_HOME", m_dir.filePath(QStringLiteral("config")).toUtf8());
        mendo::SetProgramFilePath(QStringLiteral(SOURCE_ROOT "/kestrune"));
        kestrune::ApplySkin(*qApp);
    }

    void everyCaptionFitsItsControl_data()
    {
        QTest::addColumn<QString>("language");
        // Every shipped language file.
        for (const QString& file : QDir(QStringLiteral(SOURCE_ROOT "/Lang")).entryList({QStringLiteral("kestrune_*.ini")}))
            QTest::newRow(qPrintable(file.mid(9, 3))) << file.mid(9, 3);
    }
    void everyCaptionFitsItsControl()
    {
        QFETCH(QString, language);
        // Removing the settings file starts each row from default settings, so an earlier row's
        // chosen language does not carry over.
        QFile::remove(mendo::RegistryStore::DefaultFileName());
        SearchingMainForm form;
        form.FormCreate({});
        form.show();
        mendo::TAppLang::SetLangComboBoxStr(form.findChild<QComboBox*>(QStringLiteral("cmbLang")), language);
        mendo::TSearchForm* search = form.Search();
        // The window speaks the language: a caption straight from its file.
        const mendo::IniReader file(QStringLiteral(SOURCE_ROOT "/Lang/kestrune_%1.ini").arg(language));
        // Confirms the language really switched; otherwise every row would measure the same
        // captions.
        QCOMPARE(search->findChild<QPushButton*>(QStringLiteral("btnAddSelected"))->text(),
                 file.ReadString(QStringLiteral("SearchForm"), QStringLiteral("SAddSelectedCaption"), {}));
        // Multi-select mode and the opened advanced options decide which buttons are visible and
        // so which get measured.
        search->SetMultiSelect(true);
        search->show();
        search->findChild<QPushButton*>(QStringLiteral("btnAdvOptions"))->click();
        QApplication::processEvents();  // the layout takes the texts
        QStringList cut;
        int measured = 0;
        for (const QAbstractButton* button : search->findChildren<QAbstractButton*>()) {
            // Hidden or captionless buttons are skipped and do not count toward the total.
            if (!button->isVisible() || button->text().isEmpty())
                continue;
            ++measured;
            if (CaptionWidth(button) > CaptionRoom(button))
                cut << QStringLiteral("%1 \"%2\" needs %3 px, has %4")
                           .arg(button->objectName(), button->text(), QString::number(CaptionWidth(button)),
                                QString::number(CaptionRoom(button)));
        }
        // Stops the test passing by measuring almost nothing.
        QVERIFY(measured >= 15);
        // On failure, reports each cut caption with the pixels it needs and the pixels it has.
        QVERIFY2(cut.isEmpty(), qPrintable(cut.join('\n')));
        search->hide();
        form.FormDestroy();
    }
};

QTEST_MAIN(SearchFormLooksTest)
#include "SearchFormLooksTest.moc"
