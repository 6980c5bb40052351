// Following the chunk chain from the "fmt " chunk to a damaged "data" header.
#include "ChunkChain.h"

#include <algorithm>

#include "CFileEx.h"
#include "LittleEndian.h"

namespace kstrn {
namespace {

// More chunks than any recorder puts in front of its audio; also bounds what a damaged chain costs.
constexpr int kMaxLinks = 64;
// A "fmt " id met by chance in audio comes with a random size; a real format chunk is small.
constexpr std::uint32_t kMinFmtSize = 16;
constexpr std::uint32_t kMaxFmtSize = 0xFFFF;

struct ChunkHeader {
    std::uint64_t at;
    std::uint8_t id[4];
    std::uint32_t size;

    // The offset just past the chunk, its pad byte included.
    std::uint64_t End() const { return at + 8 + size + (size & 1); }
};

// The header at `at`; nothing when fewer than 8 bytes are left there.
std::optional<ChunkHeader> ReadHeader(CFileEx& reader, std::uint64_t at)
{
    std::uint8_t bytes[8];
    reader.Seek(static_cast<std::int64_t>(at), CFileEx::begin);
    if (reader.Read(bytes, sizeof bytes) < sizeof bytes)
        return std::nullopt;
    ChunkHeader header{at, {bytes[0], bytes[1], bytes[2], bytes[3]}, 0};
    header.size = kestrune::LoadLE32(bytes + 4);
    return header;
}

bool IsGoodHeader(const ChunkHeader& header, std::uint64_t length)
{
    const bool printable = std::all_of(std::begin(header.id), std::end(header.id), [](std::uint8_t c) { return c >= 0x20 && c <= 0x7E; });
    return printable && header.End() <= length;
}

// The damaged header's size, when the chunk it gives ends where the chain goes on in good order.
std::optional<std::uint32_t> BelievableSize(CFileEx& reader, const ChunkHeader& header, std::uint64_t length)
{
    if (header.size == 0 || header.at + 8 + header.size > length)
        return std::nullopt;
    const std::optional<ChunkHeader> next = ReadHeader(reader, header.End());
    if (next && !IsGoodHeader(*next, length))
        return std::nullopt;
    return header.size;
}

}  // namespace

std::optional<ChainBreak> FindBrokenDataHeader(CFileEx& reader, std::uint64_t fmtOffset)
{
    const std::uint64_t length = reader.GetLength();
    const std::optional<ChunkHeader> fmt = ReadHeader(reader, fmtOffset);
    if (!fmt || fmt->size < kMinFmtSize || fmt->size > kMaxFmtSize)
        return std::nullopt;
    std::uint32_t largest = fmt->size;
    std::uint64_t at = fmt->End();
    for (int link = 0; link < kMaxLinks; ++link) {
        const std::optional<ChunkHeader> header = ReadHeader(reader, at);
        if (!header)
            return std::nullopt;
        if (!IsGoodHeader(*header, length)) {
            const std::uint64_t audioOffset = at + 8;
            if (largest > length - audioOffset)
                return std::nullopt;
            return ChainBreak{audioOffset, BelievableSize(reader, *header, length)};
        }
        largest = std::max(largest, header->size);
        at = header->End();
    }
    return std::nullopt;
}

}  // namespace kstrn
