// The shipped help pages: one per shipped language, well formed, as complete as the English one, every link resolving.
#include <QDir>
#include <QFile>
#include <QMap>
#include <QSet>
#include <QUrl>
#include <QXmlStreamReader>
#include <QtTest>

namespace {

const QString kHelp = QStringLiteral(SOURCE_ROOT "/Help");

// What a page holds that the checks look at.
struct Page {
    QString language;  // the lang attribute of <html>
    QString title;
    QSet<QString> ids;
    QStringList links;  // href and src values
    QStringList elements;
    QString error;  // empty when the page is well formed
};

Page Read(const QString& path)
{
    Page page;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        page.error = file.errorString();
        return page;
    }
    QXmlStreamReader xml(&file);
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        const QString name = xml.name().toString();
        page.elements << name;
        const QXmlStreamAttributes attributes = xml.attributes();
        if (name == QLatin1String("html"))
            page.language = attributes.value(QStringLiteral("lang")).toString();
        if (name == QLatin1String("title"))
            page.title = xml.readElementText(QXmlStreamReader::IncludeChildElements);
        if (attributes.hasAttribute(QStringLiteral("id")))
            page.ids << attributes.value(QStringLiteral("id")).toString();
        for (const char* link : {"href", "src"})
            if (attributes.hasAttribute(QLatin1String(link)))
                page.links << attributes.value(QLatin1String(link)).toString();
    }
    if (xml.hasError())
        page.error = QStringLiteral("line %1: %2").arg(xml.lineNumber()).arg(xml.errorString());
    return page;
}

// Why the link does not resolve from the page, or empty.
QString Unresolved(const QString& link, const QString& pageFile, const Page& page)
{
    const QUrl url(link, QUrl::StrictMode);
    if (!url.isValid())
        return QStringLiteral("not a valid address");
    if (url.scheme() == QLatin1String("http") || url.scheme() == QLatin1String("https"))
        return url.host().isEmpty() ? QStringLiteral("no host") : QString();
    if (!url.scheme().isEmpty())
        return QStringLiteral("a scheme the help does not use");
    // A page of the help, or a place on one.
    const QString target = url.path().isEmpty() ? pageFile : QDir(kHelp).filePath(url.path());
    if (!QFileInfo(target).isFile())
        return QStringLiteral("no such file");
    const QSet<QString> ids = target == pageFile ? page.ids : Read(target).ids;
    return url.hasFragment() && !ids.contains(url.fragment()) ? QStringLiteral("no such place on the page") : QString();
}

}  // namespace

class HelpPagesTest : public QObject {
    Q_OBJECT

private slots:
    // Each page belongs to a shipped language; a language without a page falls back to the English one.
    void everyPageHasItsLanguage()
    {
        QStringList languages;
        for (const QString& file : QDir(QStringLiteral(SOURCE_ROOT "/Lang")).entryList({QStringLiteral("kestrune_*.ini")}))
            languages << file.mid(9, 3);
        QStringList pages;
        for (const QString& file : QDir(kHelp).entryList({QStringLiteral("kestrune_*.html")}))
            pages << file.mid(9, 3);
        QCOMPARE(pages, QStringList({"CHS", "DEU", "ENU", "ESN", "FRA", "ITA", "JPN", "KOR", "PIG", "PLK", "RUS"}));
        for (const QString& page : pages)
            QVERIFY2(languages.contains(page), qPrintable(page));
    }

    void pages_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("language");
        const QMap<QString, QString> languages = {{"CHS", "zh-CN"}, {"DEU", "de"}, {"ENU", "en"}, {"ESN", "es"},
                                                  {"FRA", "fr"},    {"ITA", "it"}, {"JPN", "ja"}, {"KOR", "ko"},
                                                  {"PIG", "pt"},    {"PLK", "pl"}, {"RUS", "ru"}};
        for (const QString& file : QDir(kHelp).entryList({QStringLiteral("*.html")}))
            QTest::newRow(qPrintable(file)) << file << languages.value(file.mid(9, 3), QStringLiteral("?"));
    }
    // Each page: well formed, in its language, with every section of the English page, and nothing that runs.
    void pages()
    {
        QFETCH(QString, file);
        QFETCH(QString, language);
        const QString path = QDir(kHelp).filePath(file);
        const Page page = Read(path);
        QVERIFY2(page.error.isEmpty(), qPrintable(page.error));
        QCOMPARE(page.language, language);
        QVERIFY(page.title.contains(QStringLiteral("Kestrune")));
        QVERIFY(page.elements.contains(QStringLiteral("style")));
        QVERIFY(!page.elements.contains(QStringLiteral("script")));
        const Page english = Read(QDir(kHelp).filePath(QStringLiteral("kestrune_ENU.html")));
        QVERIFY(english.ids.size() >= 10);
        QCOMPARE(page.ids, english.ids);
        QVERIFY(!page.links.isEmpty());
        for (const QString& link : page.links) {
            const QString why = Unresolved(link, path, page);
            QVERIFY2(why.isEmpty(), qPrintable(link + ": " + why));
        }
    }
};

QTEST_MAIN(HelpPagesTest)
#include "HelpPagesTest.moc"
