// Telling a running count's next line from a new line: the engine logs its byte count after every block.
#pragma once

#include <string_view>

namespace kestrune {

// Whether two lines say the same but for their numbers, and hold a number at all:
// "Total processed data in bytes: 4096." and "Total processed data in bytes: 8192." do.
template <typename Char> bool SameCountLine(std::basic_string_view<Char> a, std::basic_string_view<Char> b)
{
    const auto isDigit = [](Char c) { return c >= Char('0') && c <= Char('9'); };
    bool numberInA = false, numberInB = false;
    std::size_t i = 0, k = 0;
    for (;;) {
        for (; i < a.size() && isDigit(a[i]); ++i)
            numberInA = true;
        for (; k < b.size() && isDigit(b[k]); ++k)
            numberInB = true;
        if (i == a.size() || k == b.size())
            return numberInA && numberInB && i == a.size() && k == b.size();
        if (a[i++] != b[k++])
            return false;
    }
}

}  // namespace kestrune
