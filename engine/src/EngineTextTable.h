// The engine's eight texts in every language it speaks, keyed by Windows language identifier.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

namespace kstrn {

// Text ids, in the order the texts sit in each row of the table.
inline constexpr std::array<unsigned, 8> kEngineTextIds = {7, 8, 9, 10, 11, 12, 28, 29};

struct EngineLanguageTexts {
    std::uint16_t langId;
    std::array<const char16_t*, 8> texts;  // ids 7, 8, 9, 10, 11, 12, 28, 29
};

// Rows sorted by ascending language identifier.
std::span<const EngineLanguageTexts> EngineLanguageTable();

}  // namespace kstrn
