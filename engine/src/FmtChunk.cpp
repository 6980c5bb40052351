// Reading format records and fmt chunks of the source for the output.
#include "FmtChunk.h"

#include <cstring>

#include "CFileEx.h"
#include "LittleEndian.h"

namespace kstrn {
namespace {

constexpr std::size_t kExtensionSize = 24;  // cbSize, valid bits, channel mask, sub-format GUID
constexpr std::uint8_t kStandardGuidTail[14] = {0x00, 0x00, 0x00, 0x00, 0x10, 0x00, 0x80, 0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};

// What follows the record in a fmt chunk of bodySize bytes, as far as the file holds it.
FmtExtension ReadExtension(CFileEx& reader, std::uint64_t at, std::uint64_t bodySize)
{
    FmtExtension extension(bodySize > 16 && bodySize <= kMaxFmtBody ? bodySize - 16 : 0);
    reader.Seek(static_cast<std::int64_t>(at), CFileEx::begin);
    extension.resize(reader.Read(extension.data(), extension.size()));
    return extension;
}

}  // namespace

std::uint16_t OutputFormatTag(const PCMFormat& record, CFileEx& reader, std::uint64_t extensionOffset, bool hasExtension,
                              bool trustExtension)
{
    // A 16-byte fmt chunk tagged 0xFFFE opens nowhere, so the output takes the sub-format's tag.
    if (record.wFormatTag != kWaveFormatExtensible)
        return record.wFormatTag;
    std::uint8_t ext[kExtensionSize];
    reader.Seek(static_cast<std::int64_t>(extensionOffset), CFileEx::begin);
    if (!hasExtension || reader.Read(ext, sizeof ext) < sizeof ext || kestrune::LoadLE16(ext) < 22)
        return kWaveFormatPcm;
    if (!trustExtension && std::memcmp(ext + 10, kStandardGuidTail, sizeof kStandardGuidTail) != 0)
        return kWaveFormatPcm;
    const std::uint16_t tag = kestrune::LoadLE16(ext + 8);
    return tag != 0 ? tag : kWaveFormatPcm;
}

std::optional<OutputFmt> ReadFmtChunk(CFileEx& reader, std::uint64_t bodyOffset, std::uint64_t bodySize)
{
    std::uint8_t bytes[16];
    reader.Seek(static_cast<std::int64_t>(bodyOffset), CFileEx::begin);
    if (reader.Read(bytes, sizeof bytes) < sizeof bytes)
        return std::nullopt;
    const PCMFormat record = PCMFormatFromBytes(bytes);
    PCMFormat resolved = record;
    resolved.wFormatTag = OutputFormatTag(record, reader, bodyOffset + 16, bodySize >= 16 + kExtensionSize, true);
    const bool keepChunk = NeedsFmtExtension(resolved.wFormatTag);
    FmtExtension extension = keepChunk ? ReadExtension(reader, bodyOffset + 16, bodySize) : FmtExtension{};
    if (!IsUsableFmtChunk(resolved, extension))
        return std::nullopt;
    return OutputFmt{keepChunk ? record : resolved, std::move(extension)};
}

}  // namespace kstrn
