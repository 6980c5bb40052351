// The interface languages: Windows language identifier and three-letter code, in the order they are offered.
#include "LanguageTable.h"

#include <algorithm>
#include <cctype>
#include <string>

namespace kestrune {
namespace {

// Rows keep the order in which they are offered, with ENU first and 95 rows in all. Every code is
// three upper-case letters, which the lookup relies on after upper-casing its input.
constexpr LanguageRow kRows[] = {
    {0x0409, "ENU"}, {0x0C0A, "ESN"}, {0x000C, "FRA"}, {0x0007, "DEU"}, {0x0010, "ITA"}, {0x0016, "PIG"}, {0x0419, "RUS"}, {0x0411, "JPN"},
    {0x0412, "KOR"}, {0x0804, "CHS"}, {0x041F, "TRK"}, {0x0402, "BGR"}, {0x0405, "CSY"}, {0x0406, "DAN"}, {0x0408, "ELL"}, {0x0425, "ETI"},
    {0x040B, "FIN"}, {0x040E, "HUN"}, {0x0421, "IND"}, {0x0427, "LTH"}, {0x0426, "LVI"}, {0x0413, "NLD"}, {0x0414, "NOR"}, {0x0415, "PLK"},
    {0x0418, "ROM"}, {0x041B, "SKY"}, {0x0424, "SLV"}, {0x041D, "SVE"}, {0x0422, "UKR"}, {0x0436, "AFK"}, {0x045E, "AMH"}, {0x0401, "ARA"},
    {0x044D, "ASM"}, {0x042C, "AZE"}, {0x0423, "BEL"}, {0x0445, "BNG"}, {0x141A, "BSB"}, {0x0403, "CAT"}, {0x0404, "CHT"}, {0x0483, "COS"},
    {0x0452, "CYM"}, {0x0465, "DIV"}, {0x042D, "EUQ"}, {0x0429, "FAR"}, {0x0464, "FPO"}, {0x0462, "FYN"}, {0x0491, "GLA"}, {0x0456, "GLC"},
    {0x0447, "GUJ"}, {0x0468, "HAU"}, {0x040D, "HEB"}, {0x0439, "HIN"}, {0x041A, "HRV"}, {0x042B, "HYE"}, {0x0470, "IBO"}, {0x003C, "IRE"},
    {0x040F, "ISL"}, {0x0437, "KAT"}, {0x044B, "KDI"}, {0x0453, "KHM"}, {0x0487, "KIN"}, {0x043F, "KKZ"}, {0x0440, "KYR"}, {0x0454, "LAO"},
    {0x046E, "LBX"}, {0x044E, "MAR"}, {0x042F, "MKI"}, {0x043A, "MLT"}, {0x0450, "MNN"}, {0x0481, "MRI"}, {0x043E, "MSL"}, {0x044C, "MYM"},
    {0x0461, "NEP"}, {0x046C, "NSO"}, {0x0448, "ORI"}, {0x0446, "PAN"}, {0x0463, "PAS"}, {0x044F, "SAN"}, {0x045B, "SIN"}, {0x041C, "SQI"},
    {0x0C1A, "SRB"}, {0x0441, "SWK"}, {0x0428, "TAJ"}, {0x0449, "TAM"}, {0x044A, "TEL"}, {0x041E, "THA"}, {0x0444, "TTT"}, {0x0442, "TUK"},
    {0x0480, "UIG"}, {0x0420, "URD"}, {0x0443, "UZB"}, {0x042A, "VIT"}, {0x0434, "XHO"}, {0x046A, "YOR"}, {0x0435, "ZUL"},
};

}  // namespace

std::span<const LanguageRow> LanguageRows()
{
    // The span views the static array, so it stays valid for the whole run.
    return kRows;
}

std::optional<std::uint16_t> LangIdFromCode(std::string_view code)
{
    // Converting through unsigned char keeps toupper defined for bytes above 127.
    std::string upper(code);
    std::transform(upper.begin(), upper.end(), upper.begin(), [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    // A linear scan over the rows, where the first match wins. An input of another length or an
    // unlisted code such as PTB matches nothing.
    for (const LanguageRow& row : kRows)
        if (upper == row.code)
            return row.langId;
    return std::nullopt;
}

}  // namespace kestrune
