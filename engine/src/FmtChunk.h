// What a format record or a "fmt " chunk of the source gives the output's fmt chunk.
#pragma once

#include <cstdint>
#include <optional>

#include "PCMFormat.h"

namespace kstrn {

class CFileEx;

// A "fmt " chunk larger than this is no format chunk.
inline constexpr std::uint64_t kMaxFmtBody = 0xFFFF;

// The tag the output takes for a format record found in the source: the record's own, except that
// WAVE_FORMAT_EXTENSIBLE takes its sub-format's tag, read from the extension at extensionOffset
// (a bare record, found without its "fmt " id, needs a standard sub-format GUID to be believed).
std::uint16_t OutputFormatTag(const PCMFormat& record, CFileEx& reader, std::uint64_t extensionOffset, bool hasExtension,
                              bool trustExtension);

struct OutputFmt {
    PCMFormat record;
    FmtExtension extension;
};

// The output's format from the fmt chunk whose body (bodySize bytes) is at bodyOffset: a codec that
// needs its extension keeps the chunk whole, as the source has it; PCM, float and the G.711 laws go out
// as 16 bytes, extensible as its sub-format. Nothing when the chunk describes no usable format.
std::optional<OutputFmt> ReadFmtChunk(CFileEx& reader, std::uint64_t bodyOffset, std::uint64_t bodySize);

}  // namespace kstrn
