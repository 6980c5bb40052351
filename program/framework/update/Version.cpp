// Reading version texts and the version record of a binary.
#include "update/Version.h"

#include <QRegularExpression>
#include <algorithm>

#include "MendoUtils.h"

namespace mendo {

quint64 StrToVersion(const QString& text)
{
    static const QRegularExpression kSeparators(QStringLiteral("[.,]"));
    quint64 version = 0;
    int index = 0;
    // Each counted part is placed at bit 48 - 16 * index. For "1.2", 1 goes to bits 48 to 63 and 2
    // to bits 32 to 47, giving 0x0001000200000000.
    for (const QString& rawPart : text.split(kSeparators)) {
        qsizetype start = 0;
        while (start < rawPart.size() && rawPart[start].isSpace())
            ++start;
        const QString part = rawPart.mid(start);
        if (part.isEmpty())
            continue;
        // This check comes after the empty-part skip, so empty parts never use up one of the four
        // places.
        if (index == 4)
            break;
        bool isNumber = std::all_of(part.begin(), part.end(), [](QChar c) { return c >= '0' && c <= '9'; });
        // toULongLong clears isNumber on overflow, so a 23-digit part counts 0. The 0xFFFF mask
        // then keeps only the low bits, so 65537 counts 1.
        const quint64 value = isNumber ? part.toULongLong(&isNumber) : 0;
        version |= ((isNumber ? value : 0) & 0xFFFF) << (48 - 16 * index);
        ++index;
    }
    return version;
}

quint64 GetExeVersion(const QString& fileName)
{
    VS_FIXEDFILEINFO info{};
    if (!GetFixedFileVersion(fileName, info))
        return 0;
    // The high word holds the first two parts and the low word the last two, which is the same
    // layout StrToVersion builds.
    return (quint64(info.dwFileVersionMS) << 32) | info.dwFileVersionLS;
}

bool IsOfferableVersion(const QString& text)
{
    static const QRegularExpression kVersion(QStringLiteral("^[0-9]{1,5}([.,][0-9]{1,5}){0,3}$"));
    if (!kVersion.match(text).hasMatch())
        return false;
    // Past the pattern, each part has at most five digits, so toUInt cannot overflow; only the
    // 65535 bound is left to check.
    for (const QString& part : text.split(QRegularExpression(QStringLiteral("[.,]"))))
        if (part.toUInt() > 0xFFFF)
            return false;
    return true;
}

QString DisplayVersion(const QString& text)
{
    return QString(text).replace(',', '.');
}

}  // namespace mendo
