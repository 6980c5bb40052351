// Finding and copying the source's intact metadata chunks.
#include "KeptChunks.h"

#include <algorithm>
#include <cstring>

#include "CFile.h"
#include "CFileEx.h"

namespace kstrn {
namespace {

// Chunks are copied through a 64 KiB buffer, so a chunk of any size costs bounded memory.
constexpr std::size_t kCopyBlock = 1 << 16;

bool IsStatedByOutputOrPadding(const ChunkHeader& header)
{
    // Ids are compared byte for byte with case counting, which is why "JUNK" and "junk" are listed
    // apart.
    static constexpr const char* kDropped[] = {"fmt ", "data", "ds64", "fact", "JUNK", "junk", "PAD ", "FLLR"};
    return std::any_of(std::begin(kDropped), std::end(kDropped), [&](const char* id) { return std::memcmp(header.id, id, 4) == 0; });
}

bool Overlaps(const ChunkHeader& header, std::uint64_t begin, std::uint64_t end)
{
    // Half-open ranges: a chunk ending exactly at `begin`, or starting exactly at `end`, does not
    // overlap.
    return header.at < end && header.End() > begin;
}

}  // namespace

std::vector<ChunkHeader> FindKeptChunks(CFileEx& reader, std::initializer_list<std::uint64_t> chainStarts, std::uint64_t audioBegin,
                                        std::uint64_t audioEnd)
{
    std::vector<ChunkHeader> kept;
    for (const std::uint64_t start : chainStarts)
        WalkChunkChain(reader, start, [&](const ChunkHeader& header) {
            // Chains may reach the same chunk; comparing offsets keeps each chunk once.
            if (!IsStatedByOutputOrPadding(header) && !Overlaps(header, audioBegin, audioEnd) &&
                std::none_of(kept.begin(), kept.end(), [&](const ChunkHeader& k) { return k.at == header.at; }))
                kept.push_back(header);
        });
    // Chains are walked in the order given, so sorting by offset restores the file's order.
    std::sort(kept.begin(), kept.end(), [](const ChunkHeader& a, const ChunkHeader& b) { return a.at < b.at; });
    return kept;
}

std::uint64_t KeptChunksSize(const std::vector<ChunkHeader>& chunks)
{
    std::uint64_t size = 0;
    // Counts from the header to End(), the same span WriteKeptChunks copies, so the two always
    // agree on the bytes written.
    for (const ChunkHeader& chunk : chunks)
        size += chunk.End() - chunk.at;
    return size;
}

void WriteKeptChunks(CFile& output, CFileEx& source, const std::vector<ChunkHeader>& chunks)
{
    std::vector<std::uint8_t> block(kCopyBlock);
    for (const ChunkHeader& chunk : chunks) {
        // The header as judged, and the body as read: an unreadable sector comes out as zeros, never shorter.
        source.Seek(static_cast<std::int64_t>(chunk.at), CFileEx::begin);
        for (std::uint64_t left = chunk.End() - chunk.at; left != 0;) {
            const auto n = static_cast<std::size_t>(std::min<std::uint64_t>(left, block.size()));
            const std::size_t got = source.Read(block.data(), n);
            // A short read is made up with zeros, keeping the output at the length KeptChunksSize
            // gave.
            std::fill(block.begin() + static_cast<std::ptrdiff_t>(got), block.begin() + static_cast<std::ptrdiff_t>(n), 0);
            // Only the last block ends in the pad byte, written as 0 whatever the source held
            // there.
            if (left == n && (chunk.size & 1) != 0)
                block[n - 1] = 0;  // the pad byte
            output.Write(block.data(), n);
            left -= n;
        }
    }
}

}  // namespace kstrn
