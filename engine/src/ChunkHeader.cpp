// Reading and judging chunk headers.
#include "ChunkHeader.h"

#include <algorithm>
#include <cstring>

#include "CFileEx.h"
#include "LittleEndian.h"

namespace kstrn {

bool IsWave64Guid(const std::uint8_t* at, const char (&code)[5])
{
    return kestrune::FourCCEqual(at, code) && std::memcmp(at + 4, kWave64GuidTail, sizeof kWave64GuidTail) == 0;
}

std::optional<ChunkHeader> ReadChunkHeader(CFileEx& reader, std::uint64_t at)
{
    std::uint8_t bytes[8];
    reader.Seek(static_cast<std::int64_t>(at), CFileEx::begin);
    if (reader.Read(bytes, sizeof bytes) < sizeof bytes)
        return std::nullopt;
    return ChunkHeader{at, {bytes[0], bytes[1], bytes[2], bytes[3]}, kestrune::LoadLE32(bytes + 4)};
}

bool HasPrintableId(const ChunkHeader& header)
{
    return std::all_of(std::begin(header.id), std::end(header.id), [](std::uint8_t c) { return c >= 0x20 && c <= 0x7E; });
}

bool IsGoodChunkHeader(const ChunkHeader& header, std::uint64_t length)
{
    return HasPrintableId(header) && header.End() <= length;
}

std::optional<ChunkHeader> WalkChunkChain(CFileEx& reader, std::uint64_t start, const std::function<void(const ChunkHeader&)>& visit)
{
    constexpr int kMostChunks = 4096;
    const std::uint64_t length = reader.GetLength();
    std::uint64_t at = start;
    for (int step = 0; step < kMostChunks; ++step) {
        const auto header = ReadChunkHeader(reader, at);
        if (!header)
            return std::nullopt;
        if (!IsGoodChunkHeader(*header, length))
            return header;
        visit(*header);
        at = header->End();
    }
    return std::nullopt;
}

}  // namespace kstrn
