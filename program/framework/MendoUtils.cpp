// The shared utilities.
#include "MendoUtils.h"

#include <QAction>
#include <QCheckBox>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QLocale>
#include <QRegularExpression>
#include <QUrl>
#include <QUrlQuery>
#include <cmath>
#include <cstring>
#include <limits>

#include "TextDirection.h"
#include "settings/RegistryStore.h"

namespace mendo {
namespace {

// Reads `size` bytes at `offset` of the file; false when the file is shorter.
bool ReadAt(QFile& file, quint64 offset, void* out, qint64 size)
{
    // Seeks first and then asks for exactly `size` bytes, so a failed seek or a short read near
    // the end of the file both give false.
    return file.seek(static_cast<qint64>(offset)) && file.read(static_cast<char*>(out), size) == size;
}

// Assembles the value from the last byte down to the first, so `at[0]` ends up as the lowest byte.
// For example, the bytes 34 12 read as quint16 give 0x1234. The result does not depend on the
// host's byte order.
template <typename T> T LE(const uchar* at)
{
    T value = 0;
    for (int i = static_cast<int>(sizeof(T)) - 1; i >= 0; --i)
        value = static_cast<T>((value << 8) | at[i]);
    return value;
}

// Offset and size of the named section of an ELF file, checked against the file's length.
bool FindElfSection(QFile& file, const QByteArray& wanted, quint64& offset, quint64& size)
{
    // The 64-byte read covers a whole 64-bit ELF header. Any file shorter than 64 bytes is
    // therefore rejected, even a 32-bit one. Only little-endian files pass: byte 5 must be 1.
    uchar ident[64];
    if (!ReadAt(file, 0, ident, sizeof ident) ||
        std::memcmp(ident,
                    "\x7F"
                    "ELF",
                    4) != 0 ||
        ident[5] != 1)
        return false;
    // A class byte of 2 selects the 64-bit layout; any other value is read with the 32-bit
    // offsets.
    const bool is64 = ident[4] == 2;
    const quint64 shoff = is64 ? LE<quint64>(ident + 0x28) : LE<quint32>(ident + 0x20);
    const quint16 shentsize = LE<quint16>(ident + (is64 ? 0x3A : 0x2E));
    const quint16 shnum = LE<quint16>(ident + (is64 ? 0x3C : 0x30));
    const quint16 shstrndx = LE<quint16>(ident + (is64 ? 0x3E : 0x32));
    // The entry size must be at least a full section header of its class and at most 256, so every
    // entry fits the 256-byte buffer the lambda below reads into.
    if (shentsize < (is64 ? 64 : 40) || shentsize > 256 || shstrndx >= shnum)
        return false;
    // Reads section header `index` and returns its name offset, file offset and size. It gives
    // false when the entry lies past the end of the file.
    auto header = [&](quint16 index, quint32& name, quint64& at, quint64& length) {
        uchar sh[256];
        if (!ReadAt(file, shoff + static_cast<quint64>(index) * shentsize, sh, shentsize))
            return false;
        name = LE<quint32>(sh);
        at = is64 ? LE<quint64>(sh + 0x18) : LE<quint32>(sh + 0x10);
        length = is64 ? LE<quint64>(sh + 0x20) : LE<quint32>(sh + 0x14);
        return true;
    };
    quint32 ignored;
    quint64 namesAt, namesSize;
    // The section-name string table is located first, because every other header's name is an
    // offset into it.
    if (!header(shstrndx, ignored, namesAt, namesSize))
        return false;
    // Headers that cannot be read, or whose name offset lies outside the name table, are skipped
    // rather than ending the search. On a false result `offset` and `size` hold whatever the last
    // header left in them.
    for (quint16 i = 0; i < shnum; ++i) {
        quint32 name;
        if (!header(i, name, offset, size) || name >= namesSize)
            continue;
        // At most 63 bytes are read, never past the end of the name table, and the zero fill
        // ensures a terminator. Names are cut at their first NUL, so a wanted name longer than 63
        // bytes never matches.
        char text[64] = {};
        const auto length = static_cast<qint64>(std::min<quint64>(sizeof text - 1, namesSize - name));
        // The first name that matches decides the result: a section that runs past the end of the
        // file returns false without the later sections being tried.
        if (ReadAt(file, namesAt + name, text, length) && wanted == QByteArray(text, static_cast<int>(strnlen(text, length))))
            return offset + size <= static_cast<quint64>(file.size());
    }
    return false;
}

// Keeps the override in a function-local static. It is empty until SetProgramFilePath gives it a
// value.
QString& ProgramFileOverride()
{
    static QString path;
    return path;
}

}  // namespace

QString ProgramFilePath()
{
    // An empty override falls back to Qt's path of the running executable. Setting the path back
    // to "" therefore undoes an earlier override.
    return ProgramFileOverride().isEmpty() ? QCoreApplication::applicationFilePath() : ProgramFileOverride();
}

void SetProgramFilePath(const QString& path)
{
    ProgramFileOverride() = path;
}

QString ProgramDataFolder(const QString& folder)
{
    const QFileInfo program(ProgramFilePath());
    const QString beside = program.absolutePath() + '/' + folder;
    const QString installed =
        QDir::cleanPath(program.absolutePath() + QStringLiteral("/../share/") + GetRegAppName(program.fileName()) + '/' + folder);
    // The folder beside the program wins unless it is missing and the installed one exists. For
    // example, /usr/bin/mendo64 with "skins" and no /usr/bin/skins gives /usr/share/mendo/skins.
    return !QFileInfo(beside).isDir() && QFileInfo(installed).isDir() ? installed : beside;
}

QString RemoveFileExt(const QString& name)
{
    // Looks for the last dot, slash, backslash or colon. The text is cut only when that character
    // is a dot, so "a.b/c" stays whole while "c.wav" becomes "c".
    const int at = static_cast<int>(name.lastIndexOf(QRegularExpression(QStringLiteral("[./\\\\:]"))));
    return at >= 0 && name[at] == '.' ? name.left(at) : name;
}

QString GetRegAppName(const QString& programPath)
{
    // Keeps the text after the last slash or backslash. When there is none, lastIndexOf gives -1
    // and the whole string is kept.
    const QString file = programPath.mid(programPath.lastIndexOf(QRegularExpression(QStringLiteral("[/\\\\]"))) + 1);
    QString name = RemoveFileExt(file);
    // A trailing "64" is dropped after the extension, so "Mendo64.exe" and "Mendo.exe" share one
    // name.
    if (name.endsWith(QStringLiteral("64")))
        name.chop(2);
    return name;
}

QString GetTrackingCode()
{
    const QString key = QStringLiteral("Software\\%1\\Misc").arg(GetRegAppName(ProgramFilePath()));
    RegistryStore store;
    // section() keeps the first two parts, "Software\<name>". The store is saved only when
    // CreateKey reports true.
    const QString appKey = key.section('\\', 0, 1);
    if (store.CreateKey(appKey))
        store.Save();
    const auto value = store.Value(key, QStringLiteral("TrackingCode"));
    // Only string and expandable-string values count; any other type, or a missing value, gives an
    // empty code.
    return value && (value->type == RegType::String || value->type == RegType::ExpandString) ? value->text : QString();
}

QString AddTrackingCode(const QString& url)
{
    const QString code = GetTrackingCode();
    if (code.isEmpty())
        return url;
    // The parameter joins a query the address already has and goes before its fragment; the code
    // is encoded whole, so "&", "=", "#", "+" or "%" in it cannot change the address's meaning.
    QUrl address(url);
    QUrlQuery query(address);
    query.addQueryItem(QStringLiteral("utm_source"), QString::fromLatin1(QUrl::toPercentEncoding(code)));
    address.setQuery(query);
    return address.toString(QUrl::FullyEncoded);
}

QString FormatElapsedTime(const QString& pattern, double elapsedDays)
{
    // Rounding to whole milliseconds happens before any field is split off. For example, 0.0625
    // days gives 5400000 ms: hours 1, minutes 30, seconds 0 and milliseconds 0, so "hh:nn:ss"
    // becomes "01:30:00".
    const qint64 totalMs = std::llround(elapsedDays * 86400000.0);
    const qint64 days = totalMs / 86400000;
    const qint64 fields[] = {totalMs / 3600000 % 24, totalMs / 60000 % 60, totalMs / 1000 % 60, totalMs % 1000};
    const QString letters = QStringLiteral("hnsz");

    QString formatted;
    for (int i = 0; i < pattern.size(); ++i) {
        const QChar c = pattern[i];
        // A quote with no partner copies the rest of the pattern literally and ends the loop.
        if (c == '"' || c == '\'') {
            const int close = pattern.indexOf(c, i + 1);
            const int end = close < 0 ? pattern.size() : close;
            formatted += pattern.mid(i + 1, end - i - 1);
            i = end;
            continue;
        }
        const int field = static_cast<int>(letters.indexOf(c.toLower()));
        if (field < 0) {
            formatted += c;
            continue;
        }
        // Repeated letters are matched without regard to case, so "hH" counts as one run of two.
        int run = 1;
        while (i + run < pattern.size() && pattern[i + run].toLower() == c.toLower())
            ++run;
        i += run - 1;
        // A single letter is unpadded; a run pads to two digits, or to three for milliseconds.
        const int width = run == 1 ? 0 : field == 3 ? 3 : 2;
        formatted += QStringLiteral("%1").arg(fields[field], width, 10, QChar('0'));
    }
    // The result is a format of its own, with the whole days for its %d.
    formatted.replace(QStringLiteral("%d"), QString::number(days));
    return formatted.replace(QStringLiteral("%%"), QStringLiteral("%"));
}

QString HTMLToPlainText(const QString& text)
{
    QString plain = text;
    static const QRegularExpression kLineBreak(QStringLiteral("<BR>"), QRegularExpression::CaseInsensitiveOption);
    plain.replace(kLineBreak, QStringLiteral("\r\n"));
    // Each pass removes one span from the first "<" up to the next ">". The next search starts
    // again from the beginning of the text.
    for (int open = static_cast<int>(plain.indexOf('<')); open >= 0; open = static_cast<int>(plain.indexOf('<'))) {
        const int close = static_cast<int>(plain.indexOf('>', open));
        if (close < 0)
            break;  // a "<" that closes nowhere stays, with the rest of the text
        plain.remove(open, close - open + 1);
    }
    // Escaped text (file names in a message) reads as written; "&amp;" last, so "&amp;lt;" stays "&lt;".
    static const std::pair<const char*, const char*> kEntities[] = {{"&lt;", "<"},  {"&gt;", ">"},   {"&quot;", "\""},
                                                                    {"&#39;", "'"}, {"&nbsp;", " "}, {"&amp;", "&"}};
    for (const auto& [entity, character] : kEntities)
        plain.replace(QLatin1String(entity), QLatin1String(character));
    return plain;
}

bool GetFixedFileVersion(const QString& fileName, VS_FIXEDFILEINFO& version)
{
    QFile file(fileName);
    quint64 offset = 0, size = 0;
    // The section must be at least as large as the record, or nothing is read.
    if (!file.open(QIODevice::ReadOnly) || !FindElfSection(file, KESTRUNE_VERSION_SECTION, offset, size) || size < sizeof version)
        return false;
    uchar record[sizeof version];
    if (!ReadAt(file, offset, record, sizeof record))
        return false;
    // The record is read as consecutive little-endian 32-bit words written over the structure from
    // dwSignature on, one for each four bytes of its size.
    quint32* fields = &version.dwSignature;
    for (std::size_t i = 0; i < sizeof version / 4; ++i)
        fields[i] = LE<quint32>(record + 4 * i);
    return version.dwSignature == KESTRUNE_VERSION_SIGNATURE;
}

QString GetUniqueTempFileName(const QString& ext)
{
    if (QDir::tempPath().isEmpty())
        return {};
    const QString folder = QDir::tempPath() + '/';
    // Tries File0, File1 and so on with `ext` appended as given, returning the first name that
    // does not exist. The file is not created, and the extension must bring its own dot.
    for (qint64 n = 0; n <= std::numeric_limits<qint32>::max(); ++n) {
        const QString name = folder + QStringLiteral("File%1%2").arg(n).arg(ext);
        if (!QFileInfo::exists(name))
            return name;
    }
    return {};
}

namespace {

// A filled-in value (a path, a number) keeps its own order inside a sentence of a right-to-left interface.
QString Isolated(const QString& value)
{
    if (!QGuiApplication::isRightToLeft())
        return value;
    // The two marks wrap the value only when the application lays out right to left.
    return QChar(kestrune::kFirstStrongIsolate) + value + QChar(kestrune::kPopDirectionalIsolate);
}

}  // namespace

QString FormatText(const QString& pattern, const QVariantList& args)
{
    QString out;
    int next = 0;
    for (int i = 0; i < pattern.size(); ++i) {
        const QChar c = pattern[i];
        // A "%" at the very end of the pattern is copied as it is.
        if (c != '%' || i + 1 >= pattern.size()) {
            out += c;
            continue;
        }
        const QStringView rest = QStringView(pattern).mid(i + 1);
        // An argument beyond the list becomes an empty QVariant, which prints as "" for %s and 0
        // for the others. "%%" does not use up an argument.
        const QVariant arg = next < args.size() ? args[next] : QVariant();
        if (rest.startsWith('%')) {
            out += '%';
            i += 1;
        } else if (rest.startsWith(QLatin1String(".0n"))) {
            // The number is rounded and grouped for the current locale. For example, 1234.6 prints
            // as "1,235" in an English locale.
            out += Isolated(QLocale().toString(std::llround(arg.toDouble())));
            ++next;
            i += 3;
        } else if (rest.startsWith('s') || rest.startsWith('d') || rest.startsWith('u')) {
            out += Isolated(rest.startsWith('s') ? arg.toString() : QString::number(arg.toLongLong()));
            ++next;
            i += 1;
        } else {
            out += c;
        }
    }
    return out;
}

QStringList QtNameFilters(const QString& filter)
{
    QStringList filters;
    const QStringList parts = filter.split('|');
    // Descriptions and masks alternate, and a description with no mask after it is dropped. For
    // example, "Wave|*.wav;*.w64" gives "Wave (*.wav *.w64)".
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        const QString masks = QString(parts[i + 1]).replace(';', ' ');
        // Qt reads the masks from the parentheses at the end; most descriptions already end with them.
        filters << (parts[i].trimmed().endsWith('(' + masks + ')') ? parts[i].trimmed() : parts[i].trimmed() + " (" + masks + ')');
    }
    return filters;
}

QString GetFilterExt(const QString& filter, int index)
{
    const QStringList parts = filter.split('|');
    // The index counts from 1 and points at the mask after the description. For example, index 1
    // with "*.wav;*.w64" takes "*.wav" and returns "wav".
    const int maskAt = 2 * index - 1;
    if (index < 1 || maskAt >= parts.size())
        return {};
    const QString pattern = parts[maskAt].section(';', 0, 0).trimmed();
    const int dot = static_cast<int>(pattern.lastIndexOf('.'));
    return dot < 0 ? QString() : pattern.mid(dot + 1);
}

bool AskYesNoToAll(const SkinMessageBox* box, const QString& question, bool& yesToAll, bool& noToAll, bool& cancelled)
{
    cancelled = false;
    // Once no-to-all is set, it wins over yes-to-all, and no box is shown.
    if (noToAll)
        return false;
    // Without a box every question counts as yes.
    if (yesToAll || !box)
        return true;
    using B = SkinMessageBox;
    switch (box->MessageDlg(question, B::Kind::Confirmation, B::Yes | B::No | B::Cancel | B::NoToAll | B::YesToAll)) {
    case B::Answer::Yes:
        return true;
    case B::Answer::No:
        return false;
    case B::Answer::NoToAll:
        noToAll = true;
        return false;
    case B::Answer::YesToAll:
        yesToAll = true;
        return true;
    default:
        // Closing the box is no consent: it cancels, as the Cancel button does.
        cancelled = true;
        // Returns true even when cancelled, so callers must test `cancelled` before acting on the
        // answer.
        return true;
    }
}

QString CheckBoxStateLine(const QCheckBox* checkBox)
{
    return checkBox->text() + QStringLiteral(": ") + (checkBox->isChecked() ? QStringLiteral("Yes") : QStringLiteral("No"));
}

int GetCheckBoxTextWidth(const QString& text, const QCheckBox* checkBox)
{
    // Measures only the text in the check box's font; the box's indicator and spacing are not
    // included.
    return QFontMetrics(checkBox->font()).horizontalAdvance(text);
}

int RightEdgeOf(const QWidget* control, int gap)
{
    return control->x() + control->width() + gap;
}

bool OpenFileWithShell(QWidget* /*owner*/, const QString& fileName)
{
    return QDesktopServices::openUrl(QUrl::fromLocalFile(fileName));
}

bool OpenWebAddress(const QString& address)
{
    const QUrl url(address.trimmed(), QUrl::StrictMode);
    const QString scheme = url.scheme();  // QUrl keeps schemes in lower case
    // Only a strictly parsed http or https address with a host is opened. Anything else returns
    // false without reaching the desktop services.
    const bool web = url.isValid() && (scheme == QLatin1String("http") || scheme == QLatin1String("https")) && !url.host().isEmpty();
    return web && QDesktopServices::openUrl(url);
}

void OpenHelpFile(QWidget* owner)
{
    // The help file path comes from the application object's "helpFile" property. Nothing opens
    // when there is no application object or the property is empty.
    const QString helpFile = QCoreApplication::instance() ? QCoreApplication::instance()->property("helpFile").toString() : QString();
    if (!helpFile.isEmpty())
        OpenFileWithShell(owner, helpFile);
}

void AddHelpKey(QWidget* dialog)
{
    // The action is parented to the dialog, which owns and deletes it. Adding it to the dialog
    // makes the platform's help key work anywhere in the dialog.
    auto* helpContents = new QAction(dialog);
    helpContents->setShortcut(QKeySequence::HelpContents);
    QObject::connect(helpContents, &QAction::triggered, dialog, [dialog] { OpenHelpFile(dialog); });
    dialog->addAction(helpContents);
}

void CopySkinData(const SkinData& source, SkinData& target)
{
    // Only fields that are filled in on the source overwrite the target. The skin index moves only
    // together with a non-empty skin list.
    if (!source.storedSkin.isEmpty())
        target.storedSkin = source.storedSkin;
    if (!source.skinList.isEmpty()) {
        target.skinList = source.skinList;
        target.skinIndex = source.skinIndex;
    }
    if (source.resourceTexts)
        target.resourceTexts = source.resourceTexts;
}

}  // namespace mendo
