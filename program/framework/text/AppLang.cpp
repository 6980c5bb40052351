// Language names from ICU, the user's language from the environment, and per-language names.
#include "text/AppLang.h"

#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <unicode/uloc.h>

#include "LanguageTable.h"
#include "MendoUtils.h"

namespace mendo {

// The shared language table that the lookups and combo-box helpers below read; InitLangInfoArray
// fills whichever table it is given, so this one stays empty until that call is made on it.
TLangInfoArray LangInfoArray;

namespace {

// Asks ICU for the locale name of a Windows language identifier; on failure the result is empty,
// which DisplayName turns into an empty name.
QByteArray IcuLocale(quint32 langId)
{
    char locale[ULOC_FULLNAME_CAPACITY] = {};
    UErrorCode status = U_ZERO_ERROR;
    uloc_getLocaleForLCID(langId, locale, sizeof locale, &status);
    return U_FAILURE(status) ? QByteArray() : QByteArray(locale);
}

// The user's locale as ICU names it: LC_ALL, else LC_MESSAGES, else LANG, without encoding or modifier.
QByteArray UserLocale()
{
    for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        QByteArray value = qgetenv(variable);
        if (value.isEmpty())
            continue;
        // Keeps only the part before '.' and then before '@': "de_DE.UTF-8@euro" becomes "de_DE",
        // and "C.UTF-8" becomes "C", which the next line maps to en_US.
        value = value.split('.').first().split('@').first();
        return value == "C" || value == "POSIX" ? QByteArray("en_US") : value;
    }
    // Reached only when all three variables are unset or empty.
    return "en_US";
}

using DisplayFunction = int32_t (*)(const char*, const char*, UChar*, int32_t, UErrorCode*);

// A name from ICU; empty when ICU knows only the code itself.
QString DisplayName(DisplayFunction function, const QByteArray& locale, const QByteArray& inLocale)
{
    if (locale.isEmpty())
        return {};
    UChar buffer[256];
    UErrorCode status = U_ZERO_ERROR;
    // ICU returns the name's length without terminator; a name longer than the buffer sets an
    // overflow error and is rejected below.
    const int32_t length = function(locale.constData(), inLocale.constData(), buffer, 256, &status);
    if (U_FAILURE(status) || length <= 0)
        return {};
    // A name of exactly 256 units fills the buffer with only a warning, not a failure, so the
    // length is capped at 255.
    const QString name = QString::fromUtf16(buffer, std::min(length, 255));
    char language[ULOC_LANG_CAPACITY] = {};
    UErrorCode ignored = U_ZERO_ERROR;
    // ICU falls back to the bare code when it has no name, so the name is compared with the
    // locale's language subtag to detect that case.
    uloc_getLanguage(locale.constData(), language, sizeof language, &ignored);
    return name == QLatin1String(language) ? QString() : name;
}

// Runs an ICU subtag getter such as uloc_getLanguage or uloc_getCountry on the locale, giving
// empty text on failure.
QString IcuPart(int32_t (*part)(const char*, char*, int32_t, UErrorCode*), const QByteArray& locale)
{
    char value[ULOC_FULLNAME_CAPACITY] = {};
    UErrorCode status = U_ZERO_ERROR;
    part(locale.constData(), value, sizeof value, &status);
    return U_FAILURE(status) ? QString() : QString::fromLatin1(value);
}

}  // namespace

void TAppLang::InitLangInfoArray(TLangInfoArray& langInfoArray)
{
    langInfoArray.clear();
    for (const kestrune::LanguageRow& row : kestrune::LanguageRows()) {
        TLangInfo info{row.langId,
                       GetLangStr(row.langId),
                       GetURLStr(row.langId),
                       GetNativeLangName(row.langId),
                       GetLocalizedLangName(row.langId),
                       GetEngLangName(row.langId)};
        // Only the localized and English names decide; a row with an empty native name or URL
        // prefix is still kept, in the built-in list's order.
        if (!info.LocalizedLangName.isEmpty() && !info.EngLangName.isEmpty())
            langInfoArray.push_back(info);
    }
}

// Searches the built-in list rather than the table, so it works before InitLangInfoArray; an
// unknown id gives "ENU".
QString TAppLang::GetLangStr(quint32 langId)
{
    for (const kestrune::LanguageRow& row : kestrune::LanguageRows())
        if (row.langId == langId)
            return QString::fromLatin1(row.code);
    return QStringLiteral("ENU");
}

QString TAppLang::GetURLStr(quint32 langId)
{
    const QByteArray locale = IcuLocale(langId);
    switch (langId) {
    case 0x0404:
    // These two ids get language and country, such as "/zh-TW"; a part ICU lacks is filled with zh
    // and with TW or CN by id.
    case 0x0804: {
        const QString language = IcuPart(uloc_getLanguage, locale);
        const QString country = IcuPart(uloc_getCountry, locale);
        return '/' + (language.isEmpty() ? QStringLiteral("zh") : language) + '-' +
               (country.isEmpty() ? QString::fromLatin1(langId == 0x0404 ? "TW" : "CN") : country);
    }
    case 0x0409:
    case 0x0442:
    case 0x0444:
    case 0x0448:
    case 0x044D:
    case 0x044F:
    case 0x0465:
    case 0x046C:
    case 0x0480:
    case 0x0487:
        // These ids get no prefix, so LocalizeURL leaves their links unchanged.
        return {};
    // Fixed prefixes that take the place of whatever ICU would give for these ids.
    case 0x040D:
        return QStringLiteral("/iw");
    case 0x0414:
        return QStringLiteral("/no");
    case 0x0464:
        return QStringLiteral("/tl");
    default: {
        const QString language = IcuPart(uloc_getLanguage, locale);
        // "/" plus ICU's language subtag, such as "/de" for an id ICU maps to "de_DE"; no prefix
        // when ICU has none.
        return language.isEmpty() ? QString() : '/' + language;
    }
    }
}

QString TAppLang::GetNativeLangName(quint32 langId)
{
    const QByteArray locale = IcuLocale(langId);
    return DisplayName(uloc_getDisplayLanguage, locale, locale);
}

QString TAppLang::GetEngLangName(quint32 langId)
{
    return DisplayName(uloc_getDisplayLanguage, IcuLocale(langId), "en");
}

QString TAppLang::GetLocalizedLangName(quint32 langId)
{
    // The full display name includes any region and is cut at the first parenthesis: "Portuguese
    // (Brazil)" becomes "Portuguese". The user's locale is read from the environment on every
    // call.
    const QString name = DisplayName(uloc_getDisplayName, IcuLocale(langId), UserLocale());
    const int bracket = static_cast<int>(name.indexOf('('));
    return bracket < 0 ? name : name.left(bracket).trimmed();
}

QString TAppLang::GetUserDefaultLangStr()
{
    // Zero means ICU has no identifier for the user's locale.
    const quint32 user = uloc_getLCID(UserLocale().constData());
    if (user == 0)
        return QStringLiteral("ENU");
    for (const TLangInfo& info : LangInfoArray)
        if (info.LangID == user)
            return info.LangStr;
    // Second pass compares only the low ten bits: a user id 0x0C07 with no exact row matches a row
    // 0x0407, as both give 0x007. The first such row wins, and an empty table gives "ENU".
    for (const TLangInfo& info : LangInfoArray)
        if ((info.LangID & 0x3FF) == (user & 0x3FF))
            return info.LangStr;
    return QStringLiteral("ENU");
}

// The code comparison is case-sensitive.
TLangInfo TAppLang::GetLangInfoFromStr(const QString& langStr)
{
    for (const TLangInfo& info : LangInfoArray)
        if (info.LangStr == langStr)
            return info;
    return LangInfoArray.isEmpty() ? TLangInfo() : LangInfoArray.first();
}

// Each item's data is its row index in the table, not the code, so the table must not change
// between filling the box and reading or setting it.
void TAppLang::InitLangComboBox(QComboBox* cmbLang)
{
    cmbLang->clear();
    for (int i = 0; i < LangInfoArray.size(); ++i) {
        const TLangInfo& info = LangInfoArray[i];
        const QString caption =
            info.NativeLangName == info.LocalizedLangName ? info.NativeLangName : info.NativeLangName + '(' + info.LocalizedLangName + ')';
        cmbLang->addItem(caption, i);
    }
}

QString TAppLang::GetLangComboBoxStr(const QComboBox* cmbLang)
{
    bool ok = false;
    const int row = cmbLang->currentData().toInt(&ok);
    if (ok && row >= 0 && row < LangInfoArray.size())
        return LangInfoArray[row].LangStr;
    // Item data that is not an integer or is out of range gives the first row's code; an empty
    // table gives empty text.
    return LangInfoArray.isEmpty() ? QString() : LangInfoArray.first().LangStr;
}

void TAppLang::SetLangComboBoxStr(QComboBox* cmbLang, const QString& langStr)
{
    // Preselects the first item so an unknown code leaves the first language chosen, or none when
    // the box is empty.
    cmbLang->setCurrentIndex(cmbLang->count() > 0 ? 0 : -1);
    for (int i = 0; i < cmbLang->count(); ++i) {
        const int row = cmbLang->itemData(i).toInt();
        if (row >= 0 && row < LangInfoArray.size() && LangInfoArray[row].LangStr == langStr) {
            cmbLang->setCurrentIndex(i);
            return;
        }
    }
}

TLangInfo TAppLang::GetLangComboBoxInfo(const QComboBox* cmbLang)
{
    return GetLangInfoFromStr(GetLangComboBoxStr(cmbLang));
}

std::unique_ptr<QIODevice> TAppLang::CreateResStream(const QString& resName) const
{
    for (const QString& code : {FCurLangInfo.LangStr, QStringLiteral("ENU")}) {
        auto file = std::make_unique<QFile>(QStringLiteral(":/res/%1_%2").arg(resName, code));
        // An empty current code is skipped; when the current code is ENU the same name is tried
        // twice. The returned device is already open and owned by the caller.
        if (!code.isEmpty() && file->open(QIODevice::ReadOnly))
            return file;
    }
    return nullptr;
}

void TAppLang::LoadJPEGFromResource(QImage* picture, const QString& resName) const
{
    if (!picture)
        return;
    if (const auto stream = CreateResStream(resName)) {
        QImage decoded;
        // Decoded into a local image and copied only on success.
        if (decoded.loadFromData(stream->readAll(), "JPEG"))
            *picture = decoded;
    }
}

void TAppLang::LoadSkinFromResource(SkinData* skin, const QString& resName) const
{
    if (!skin)
        return;
    if (const auto stream = CreateResStream(resName)) {
        const QString styleSheet = QString::fromUtf8(stream->readAll());
        // An empty resource does not clear the stored skin.
        if (!styleSheet.isEmpty())
            skin->storedSkin = styleSheet;
    }
}

QString TAppLang::LanguageFile(const QString& folder, const QString& extension) const
{
    const QString stem = ProgramDataFolder(folder) + '/' + GetRegAppName(ProgramFilePath()) + '_';
    const QString name = stem + FCurLangInfo.LangStr + extension;
    // Only the current language's file is checked; the ENU name is returned without checking that
    // it exists.
    return QFileInfo::exists(name) ? name : stem + QStringLiteral("ENU") + extension;
}

QString TAppLang::GetLangIniFileName() const
{
    return LanguageFile(QStringLiteral("Lang"), QStringLiteral(".ini"));
}

QString TAppLang::GetHelpFileName() const
{
    return LanguageFile(QStringLiteral("Help"), QStringLiteral(".html"));
}

QString TAppLang::LocalizeURL(const QString& url) const
{
    const QString host = QString::fromLatin1(kMakerHost);
    QString localized = url;
    // Every case-sensitive occurrence of the host in the copy gets the prefix appended, so
    // "host/buy" with "/de" becomes "host/de/buy"; an empty prefix leaves the address unchanged.
    return localized.replace(host, host + FCurLangInfo.URLStr, Qt::CaseSensitive);
}

}  // namespace mendo
