// Which interface languages are written from right to left, and the Unicode isolates that keep a file name or a
// number in its own direction inside a sentence of such a language. Header-only: the engine uses it too.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>

namespace kestrune {

// By primary language (the low 10 bits of a Windows language identifier): Arabic, Hebrew, Urdu, Persian, Sindhi,
// Syriac, Pashto, Divehi, Uyghur, Dari, Central Kurdish.
inline constexpr std::array<std::uint16_t, 11> kRightToLeftPrimaryLanguages = {0x01, 0x0D, 0x20, 0x29, 0x59, 0x5A,
                                                                               0x63, 0x65, 0x80, 0x8C, 0x92};

constexpr bool IsRightToLeftLanguage(std::uint16_t langId)
{
    const std::uint16_t primary = langId & 0x3FF;
    return std::find(kRightToLeftPrimaryLanguages.begin(), kRightToLeftPrimaryLanguages.end(), primary) !=
           kRightToLeftPrimaryLanguages.end();
}

// FIRST STRONG ISOLATE and POP DIRECTIONAL ISOLATE: what lies between takes the direction of its own first letter
// and leaves the sentence around it alone, so "/home/a.wav" or "12 %" stays whole in a right-to-left line.
inline constexpr char16_t kFirstStrongIsolate = u'\u2068';
inline constexpr char16_t kPopDirectionalIsolate = u'\u2069';

}  // namespace kestrune
