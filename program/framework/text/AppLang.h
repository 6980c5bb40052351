// The interface languages: the language table, the user's language, and per-language files, resources and links.
#pragma once

#include <QString>
#include <QVector>
#include <memory>

#include "TextDirection.h"
#include "controls/SkinData.h"

class QComboBox;
class QIODevice;
class QImage;

namespace mendo {

struct TLangInfo {
    quint32 LangID = 0;         // Windows language identifier
    QString LangStr;            // three-letter code: ENU, DEU, PIG, ...
    QString URLStr;             // path prefix of the language's edition of the web site, such as "/de"
    QString NativeLangName;     // the language's name in itself
    QString LocalizedLangName;  // its name in the user's language, without a region
    QString EngLangName;        // its name in English
};
using TLangInfoArray = QVector<TLangInfo>;

// The language table: the known languages in the order the selector offers them; the first is the fallback.
extern TLangInfoArray LangInfoArray;

// The web host whose links get the language's path prefix.
inline constexpr const char* kMakerHost = "www.kestrune.com";

class TAppLang {
public:
    // Fills the table from the built-in list, leaving out languages the locale data does not know.
    static void InitLangInfoArray(TLangInfoArray& langInfoArray);
    // The code of the user's interface language (from LC_ALL, LC_MESSAGES or LANG), or "ENU".
    static QString GetUserDefaultLangStr();
    // The row with exactly this code; the first row when none; an empty record for an empty table.
    static TLangInfo GetLangInfoFromStr(const QString& langStr);

    static void InitLangComboBox(QComboBox* cmbLang);
    static QString GetLangComboBoxStr(const QComboBox* cmbLang);
    static void SetLangComboBoxStr(QComboBox* cmbLang, const QString& langStr);
    static TLangInfo GetLangComboBoxInfo(const QComboBox* cmbLang);

    static QString GetLangStr(quint32 langId);
    static QString GetURLStr(quint32 langId);
    static QString GetNativeLangName(quint32 langId);
    static QString GetLocalizedLangName(quint32 langId);
    static QString GetEngLangName(quint32 langId);

    TLangInfo CurLangInfo() const { return FCurLangInfo; }
    void SetCurLangInfo(const TLangInfo& info) { FCurLangInfo = info; }
    // Whether the language in force is written from right to left (Arabic, Hebrew, Persian, Urdu...).
    bool IsRightToLeft() const { return kestrune::IsRightToLeftLanguage(static_cast<std::uint16_t>(FCurLangInfo.LangID)); }

    // The resource NAME_<code>, else NAME_ENU, else none.
    std::unique_ptr<QIODevice> CreateResStream(const QString& resName) const;
    // Decode errors are swallowed: the picture or skin keeps what it had.
    void LoadJPEGFromResource(QImage* picture, const QString& resName) const;
    void LoadSkinFromResource(SkinData* skin, const QString& resName) const;

    // Lang/<program>_<code>.ini beside the program, the ENU name when that file is missing.
    QString GetLangIniFileName() const;
    // Help/<program>_<code>.html likewise.
    QString GetHelpFileName() const;
    // The address with the language's path prefix after the maker's host.
    QString LocalizeURL(const QString& url) const;

private:
    QString LanguageFile(const QString& folder, const QString& extension) const;

    TLangInfo FCurLangInfo;
};

}  // namespace mendo
