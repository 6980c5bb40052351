// The interface languages shared by the program and the command line: identifier and code, in order.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace kestrune {

struct LanguageRow {
    std::uint16_t langId;  // Windows language identifier; German, French, Italian, Portuguese and Irish are neutral
    const char* code;      // three letters, upper case: ENU, DEU, PIG, ...
};

// The 95 rows; the first, ENU, is the fallback language.
std::span<const LanguageRow> LanguageRows();

// The identifier of a code, compared without regard to letter case.
std::optional<std::uint16_t> LangIdFromCode(std::string_view code);

}  // namespace kestrune
