// Chunk headers of RIFF and Wave64 files as read from the source, and the test of a header in good order.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>

namespace kstrn {

class CFileEx;

// The tail that follows the four characters of "wave", "fmt " and "data" in a Wave64 chunk GUID.
inline constexpr std::uint8_t kWave64GuidTail[12] = {0xF3, 0xAC, 0xD3, 0x11, 0x8C, 0xD1, 0x00, 0xC0, 0x4F, 0x8E, 0xDB, 0x8A};
// Wave64 chunk headers: a 16-byte GUID and a 64-bit size that counts the header too.
inline constexpr std::uint64_t kWave64HeaderSize = 24;

// Whether the 16 bytes at `at` are the Wave64 GUID of "wave", "fmt " or "data".
bool IsWave64Guid(const std::uint8_t* at, const char (&code)[5]);

struct ChunkHeader {
    std::uint64_t at;
    std::uint8_t id[4];
    std::uint32_t size;

    std::uint64_t Body() const { return at + 8; }
    // The offset just past the chunk, its pad byte included.
    std::uint64_t End() const { return at + 8 + size + (size & 1); }
};

// The RIFF chunk header at `at`; nothing when fewer than 8 bytes are left there.
std::optional<ChunkHeader> ReadChunkHeader(CFileEx& reader, std::uint64_t at);

// Whether the id is four characters of printable ASCII, as every registered chunk id is.
bool HasPrintableId(const ChunkHeader& header);

// A header in good order: an id of printable ASCII and a chunk that fits in the file with its pad byte.
bool IsGoodChunkHeader(const ChunkHeader& header, std::uint64_t length);

// Follows the chunk headers from `start` as long as they are in good order, handing each to `visit`.
// Returns the header that breaks the chain; nothing when the chain ends at the end of the file, or
// after more chunks than any real file carries.
std::optional<ChunkHeader> WalkChunkChain(CFileEx& reader, std::uint64_t start, const std::function<void(const ChunkHeader&)>& visit);

}  // namespace kstrn
