// The main window in its skin: every caption fits its control in each shipped language, and the language list stays readable.
#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QPushButton>
#include <QStyleOptionButton>
#include <QTemporaryDir>
#include <QtTest>
#include <cmath>

#include "AppSetup.h"
#include "CaptionFit.h"
#include "MainFrm.h"
#include "MendoUtils.h"
#include "settings/RegistryStore.h"
#include "text/AppLang.h"
#include "text/IniReader.h"

namespace {

// The window with its page switches open to the test, so pages no button reaches yet can be looked at too.
class PagedMainForm : public kestrune::TMainForm {
public:
    using TMendoMainForm::MainTabChange;
    using TMendoMainForm::SubTabChange;
};

// The main tab, and the options sub-tab where it has one, of every page the window shows.
const std::pair<int, int> kPages[] = {{1, 0}, {2, 0}, {3, 1}, {3, 2}, {4, 0}};

// WCAG's relative luminance of a colour.
double Luminance(QColor color)
{
    const auto linear = [](double c) { return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); };
    return 0.2126 * linear(color.redF()) + 0.7152 * linear(color.greenF()) + 0.0722 * linear(color.blueF());
}

// The contrast between the lightest and the darkest pixel of a picture, 1 when it is of one colour.
double Contrast(const QImage& picture)
{
    double lightest = 0;
    double darkest = 1;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x) {
            const double l = Luminance(picture.pixelColor(x, y));
            lightest = std::max(lightest, l);
            darkest = std::min(darkest, l);
        }
    return (lightest + 0.05) / (darkest + 0.05);
}

}  // namespace

class MainFormLooksTest : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;
    std::unique_ptr<PagedMainForm> m_form;

    QComboBox* Languages() const { return m_form->findChild<QComboBox*>(QStringLiteral("cmbLang")); }

private slots:
    void initTestCase()
    {
        qputenv("LANG", "en_US.UTF-8");
        qputenv("XDG_CONFIG_HOME", m_dir.filePath(QStringLiteral("config")).toUtf8());
        mendo::SetProgramFilePath(QStringLiteral(SOURCE_ROOT "/kestrune"));
        kestrune::ApplySkin(*qApp);
    }
    void init()
    {
        QFile::remove(mendo::RegistryStore::DefaultFileName());
        m_form = std::make_unique<PagedMainForm>();
        m_form->FormCreate({});
        m_form->show();
    }
    void cleanup()
    {
        m_form->FormDestroy();
        m_form.reset();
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
        const QString file = QStringLiteral(SOURCE_ROOT "/Lang/kestrune_%1.ini").arg(language);
        QVERIFY(QFile::exists(file));
        mendo::TAppLang::SetLangComboBoxStr(Languages(), language);
        // The window speaks the language: a caption straight from its file.
        QCOMPARE(m_form->findChild<QPushButton*>(QStringLiteral("btnAdvOptionsSubTab"))->text(),
                 mendo::IniReader(file).ReadString(QStringLiteral("MainForm"), QStringLiteral("SAdvancedOptionsSubTabCaption"), {}));
        QStringList cut;
        for (const auto& [tab, subTab] : kPages) {
            m_form->MainTabChange(tab);
            if (subTab)
                m_form->SubTabChange(subTab);
            QApplication::processEvents();  // the layout takes the texts and the page
            int measured = 0;
            for (const QAbstractButton* button : m_form->findChildren<QAbstractButton*>()) {
                if (!button->isVisible() || button->text().isEmpty())
                    continue;
                ++measured;
                const int width = CaptionWidth(button);
                const int room = CaptionRoom(button);
                if (width > room)
                    cut << QStringLiteral("page %1.%2: %3 \"%4\" needs %5 px, has %6")
                               .arg(QString::number(tab), QString::number(subTab), button->objectName(), button->text(),
                                    QString::number(width), QString::number(room));
            }
            QVERIFY(measured > 0);
        }
        QVERIFY2(cut.isEmpty(), qPrintable(cut.join('\n')));
    }

    // The row under the pointer in the open language list is drawn in colours that can be told apart.
    void highlightedLanguageIsReadable()
    {
        m_form->MainTabChange(3);
        m_form->SubTabChange(2);
        QComboBox* languages = Languages();
        languages->showPopup();
        QAbstractItemView* list = languages->view();
        QTRY_VERIFY(list->isVisible());
        const QModelIndex highlighted = list->currentIndex();
        QCOMPARE(highlighted.row(), languages->currentIndex());
        QVERIFY(list->selectionModel()->isSelected(highlighted));
        const QImage row = list->viewport()->grab(list->visualRect(highlighted)).toImage();
        QVERIFY2(Contrast(row) >= 4.5, qPrintable(QString::number(Contrast(row))));
        languages->hidePopup();
    }
};

QTEST_MAIN(MainFormLooksTest)
#include "MainFormLooksTest.moc"
