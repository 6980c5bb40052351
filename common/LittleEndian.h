// Little-endian loads and stores and four-character-code compares for RIFF headers, header-only.
#pragma once

#include <cstdint>

namespace kestrune {

inline std::uint16_t LoadLE16(const std::uint8_t* at)
{
    return static_cast<std::uint16_t>(at[0] | (at[1] << 8));
}

inline std::uint32_t LoadLE32(const std::uint8_t* at)
{
    return static_cast<std::uint32_t>(LoadLE16(at)) | (static_cast<std::uint32_t>(LoadLE16(at + 2)) << 16);
}

inline std::uint64_t LoadLE64(const std::uint8_t* at)
{
    return static_cast<std::uint64_t>(LoadLE32(at)) | (static_cast<std::uint64_t>(LoadLE32(at + 4)) << 32);
}

inline void StoreLE16(std::uint8_t* at, std::uint16_t value)
{
    at[0] = static_cast<std::uint8_t>(value);
    at[1] = static_cast<std::uint8_t>(value >> 8);
}

inline void StoreLE32(std::uint8_t* at, std::uint32_t value)
{
    StoreLE16(at, static_cast<std::uint16_t>(value));
    StoreLE16(at + 2, static_cast<std::uint16_t>(value >> 16));
}

inline void StoreLE64(std::uint8_t* at, std::uint64_t value)
{
    StoreLE32(at, static_cast<std::uint32_t>(value));
    StoreLE32(at + 4, static_cast<std::uint32_t>(value >> 32));
}

// Whether the four bytes at `at` are the code, as in FourCCEqual(p, "fmt ").
inline bool FourCCEqual(const std::uint8_t* at, const char (&code)[5])
{
    return at[0] == static_cast<std::uint8_t>(code[0]) && at[1] == static_cast<std::uint8_t>(code[1]) &&
           at[2] == static_cast<std::uint8_t>(code[2]) && at[3] == static_cast<std::uint8_t>(code[3]);
}

// Writes the four characters of the code at `at`.
inline void StoreFourCC(std::uint8_t* at, const char (&code)[5])
{
    for (int i = 0; i < 4; ++i)
        at[i] = static_cast<std::uint8_t>(code[i]);
}

}  // namespace kestrune
