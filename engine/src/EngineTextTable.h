// The engine's texts in every language it speaks, keyed by Windows language identifier.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

namespace kstrn {

// Text ids, in the order the texts sit in each row of the table.
inline constexpr std::array<unsigned, 10> kEngineTextIds = {7, 8, 9, 10, 11, 12, 28, 29, 30, 31};

struct EngineLanguageTexts {
    std::uint16_t langId;
    std::array<const char16_t*, 10> texts;  // ids 7, 8, 9, 10, 11, 12, 28, 29, 30, 31
};

// Rows sorted by ascending language identifier.
std::span<const EngineLanguageTexts> EngineLanguageTable();

}  // namespace kstrn
