// Walking the chunks of RIFF, RF64 and Wave64 containers in good order.
#include "IntactContainer.h"

#include <cstring>

#include "CFileEx.h"
#include "ChunkHeader.h"
#include "FmtChunk.h"
#include "LittleEndian.h"

namespace kstrn {
namespace {

using kestrune::FourCCEqual;
using kestrune::LoadLE32;
using kestrune::LoadLE64;

// More chunks than any recorder writes; also bounds what reading a strange file costs.
constexpr int kMaxChunks = 1024;
// Step by which a wrapped 32-bit data size is extended: each candidate true size is the declared
// one plus a whole multiple of this.
constexpr std::uint64_t kFourGiB = 1ull << 32;
// The 16 bytes a Wave64 file must begin with, compared as they stand against offset 0.
constexpr std::uint8_t kRiff64Guid[16] = {'r', 'i', 'f', 'f', 0x2E, 0x91, 0xCF, 0x11, 0xA5, 0xD6, 0x28, 0xDB, 0x04, 0xC1, 0x00, 0x00};

// What is found on the walk; a container is intact when both chunks turn up.
struct Found {
    // Always engaged from construction on, so the Note functions and Complete dereference it
    // without a check.
    std::optional<ContainerLayout> layout;
    bool fmt = false;
    bool data = false;
};

// A short read counts as failure, so a header that runs past the end of the file is never judged
// on stale bytes.
bool ReadAt(CFileEx& reader, std::uint64_t at, std::uint8_t* into, std::size_t count)
{
    reader.Seek(static_cast<std::int64_t>(at), CFileEx::begin);
    return reader.Read(into, count) == count;
}

// Whether a chunk ending at `end` is followed by the end of the file or a header in good order, with
// or without the pad byte an odd size asks for.
bool EndsInGoodOrder(CFileEx& reader, std::uint64_t end, std::uint64_t length)
{
    // The padded end is tried first, then the bare one: a chunk ending at 1001 is checked at 1002,
    // then at 1001, so a writer that skipped the pad byte still passes.
    for (const std::uint64_t at : {end + (end & 1), end}) {
        if (at == length)
            return true;
        const std::optional<ChunkHeader> next = ReadChunkHeader(reader, at);
        if (next && IsGoodChunkHeader(*next, length))
            return true;
    }
    return false;
}

// The size of the RIFF data chunk at `body` that declares `declared` bytes, when its end can be believed.
std::optional<std::uint64_t> TrueDataSize(CFileEx& reader, std::uint64_t body, std::uint64_t declared, std::uint64_t length,
                                          bool mayHaveWrapped)
{
    // A zero size with bytes behind it marks a data chunk never finalised, and a declared end past
    // the file cannot be true; both are refused here and left to the scan.
    if ((declared == 0 && body < length) || body + declared > length)
        return std::nullopt;
    if (EndsInGoodOrder(reader, body + declared, length))
        return declared;
    // Only for RIFF: declared 16 at body 44 in a file of 4 GiB + 60 bytes fails at offset 60, then
    // 44 + 16 + 4 GiB equals the length and that size is taken.
    for (std::uint64_t size = declared + kFourGiB; mayHaveWrapped && body + size <= length; size += kFourGiB)
        if (EndsInGoodOrder(reader, body + size, length))
            return size;
    return std::nullopt;
}

void NoteFmt(Found& found, std::uint64_t header, std::uint64_t body, std::uint64_t size)
{
    found.fmt = true;
    found.layout->fmtHeader = header;
    found.layout->fmtBody = body;
    found.layout->fmtSize = size;
}

void NoteData(Found& found, std::uint64_t header, std::uint64_t body, std::uint64_t size)
{
    found.data = true;
    found.layout->dataHeader = header;
    found.layout->dataBody = body;
    found.layout->dataSize = size;
}

std::optional<ContainerLayout> Complete(CFileEx& reader, const Found& found)
{
    // Needs both chunks, a fmt body holding at least the 16-byte record and no more than
    // kMaxFmtBody, and a body that ReadFmtChunk accepts.
    if (!found.fmt || !found.data || found.layout->fmtSize < 16 || found.layout->fmtSize > kMaxFmtBody ||
        !ReadFmtChunk(reader, found.layout->fmtBody, found.layout->fmtSize))
        return std::nullopt;
    return found.layout;
}

std::optional<ContainerLayout> ReadRiff(CFileEx& reader, bool rf64, std::uint64_t length)
{
    Found found{ContainerLayout{rf64 ? KSTRN_CONTAINER_RF64 : KSTRN_CONTAINER_RIFF, 0, 0, 0, 0, 0, 0}};
    std::optional<std::uint64_t> ds64DataSize;
    // Chunks begin behind the 12 bytes of id, size and "WAVE".
    std::uint64_t at = 12;
    // The walk stops once both chunks are found, so chunks behind them are never checked;
    // kMaxChunks bounds a chain that never reaches both.
    for (int chunk = 0; chunk < kMaxChunks && !(found.fmt && found.data); ++chunk) {
        const std::optional<ChunkHeader> header = ReadChunkHeader(reader, at);
        if (!header)
            return std::nullopt;
        if (FourCCEqual(header->id, "data")) {
            // RF64 writes 0xFFFFFFFF in the data header; the ds64 size replaces it only when one
            // was read, otherwise the header's value is judged as it stands.
            const std::uint64_t declared = rf64 && header->size == 0xFFFFFFFF && ds64DataSize ? *ds64DataSize : header->size;
            const std::optional<std::uint64_t> size = TrueDataSize(reader, header->Body(), declared, length, !rf64);
            if (!size)
                return std::nullopt;
            // A later data chunk is walked past, but the first one stays the audio.
            if (!found.data)
                NoteData(found, at, header->Body(), *size);
            // The walk moves on by the believed size, pad included, so a wrapped size lands behind
            // the real end of the audio.
            at = header->Body() + *size + (*size & 1);
            continue;
        }
        // The last chunk of the file may lack its pad byte: a body ending exactly at the length is
        // accepted.
        const bool lastWithoutPad = header->Body() + header->size == length;
        if (!HasPrintableId(*header) || !(header->End() <= length || lastWithoutPad))
            return std::nullopt;
        if (FourCCEqual(header->id, "fmt ") && !found.fmt)
            NoteFmt(found, at, header->Body(), header->size);
        // Only a ds64 as the very first chunk counts, and only with room for its sizes; the data
        // size sits 8 bytes into the body, behind the RIFF size. A failed read leaves the header's
        // own size in use.
        if (rf64 && at == 12 && FourCCEqual(header->id, "ds64") && header->size >= 28) {
            std::uint8_t size[8];
            if (ReadAt(reader, header->Body() + 8, size, sizeof size))
                ds64DataSize = LoadLE64(size);
        }
        at = header->End();
    }
    return Complete(reader, found);
}

std::optional<ContainerLayout> ReadWave64(CFileEx& reader, std::uint64_t length)
{
    Found found{ContainerLayout{KSTRN_CONTAINER_W64, 0, 0, 0, 0, 0, 0}};
    // Chunks begin at 40, behind the riff GUID, the 64-bit size and the wave GUID.
    std::uint64_t at = 40;
    for (int chunk = 0; chunk < kMaxChunks && !(found.fmt && found.data); ++chunk) {
        std::uint8_t header[kWave64HeaderSize];
        if (!ReadAt(reader, at, header, sizeof header))
            return std::nullopt;
        const std::uint64_t size = LoadLE64(header + 16);
        // A Wave64 size counts its own 24-byte header, so anything smaller, or a chunk reaching
        // past the file, ends the walk with nothing.
        if (size < kWave64HeaderSize || size > length - at)
            return std::nullopt;
        if (IsWave64Guid(header, "fmt ") && !found.fmt)
            NoteFmt(found, at, at + kWave64HeaderSize, size - kWave64HeaderSize);
        if (IsWave64Guid(header, "data") && !found.data)
            NoteData(found, at, at + kWave64HeaderSize, size - kWave64HeaderSize);
        // Chunks sit on 8-byte boundaries: a size of 30 moves on by 32.
        at += (size + 7) / 8 * 8;
    }
    return Complete(reader, found);
}

}  // namespace

std::optional<ContainerLayout> ReadIntactContainer(CFileEx& reader)
{
    const std::uint64_t length = reader.GetLength();
    std::uint8_t head[40];
    // Wave64 is tried first; `head` is then reused for the 12 bytes of a RIFF or RF64 header.
    if (length >= 40 && ReadAt(reader, 0, head, sizeof head) && std::memcmp(head, kRiff64Guid, sizeof kRiff64Guid) == 0 &&
        IsWave64Guid(head + 24, "wave"))
        return ReadWave64(reader, length);
    if (length < 12 || !ReadAt(reader, 0, head, 12) || !FourCCEqual(head + 8, "WAVE"))
        return std::nullopt;
    if (FourCCEqual(head, "RIFF"))
        return ReadRiff(reader, false, length);
    if (FourCCEqual(head, "RF64"))
        return ReadRiff(reader, true, length);
    return std::nullopt;
}

}  // namespace kstrn
