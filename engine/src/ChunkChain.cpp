// Following the chunk chain from the "fmt " chunk to a damaged "data" header.
#include "ChunkChain.h"

#include <algorithm>

#include "CFileEx.h"
#include "ChunkHeader.h"
#include "FmtChunk.h"

namespace kstrn {
namespace {

// More chunks than any recorder puts in front of its audio; also bounds what a damaged chain costs.
constexpr int kMaxLinks = 64;
// A "fmt " id met by chance in audio comes with a random size; a real format chunk holds a record and is small.
constexpr std::uint32_t kMinFmtSize = 16;

// The damaged header's size, when the chunk it gives ends where the chain goes on in good order.
std::optional<std::uint32_t> BelievableSize(CFileEx& reader, const ChunkHeader& header, std::uint64_t length)
{
    if (header.size == 0 || header.at + 8 + header.size > length)
        return std::nullopt;
    const std::optional<ChunkHeader> next = ReadChunkHeader(reader, header.End());
    if (next && !IsGoodChunkHeader(*next, length))
        return std::nullopt;
    return header.size;
}

}  // namespace

std::optional<ChainBreak> FindBrokenDataHeader(CFileEx& reader, std::uint64_t fmtOffset)
{
    const std::uint64_t length = reader.GetLength();
    const std::optional<ChunkHeader> fmt = ReadChunkHeader(reader, fmtOffset);
    if (!fmt || fmt->size < kMinFmtSize || fmt->size > kMaxFmtBody)
        return std::nullopt;
    std::uint32_t largest = fmt->size;
    std::uint64_t at = fmt->End();
    for (int link = 0; link < kMaxLinks; ++link) {
        const std::optional<ChunkHeader> header = ReadChunkHeader(reader, at);
        if (!header)
            return std::nullopt;
        if (!IsGoodChunkHeader(*header, length)) {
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
