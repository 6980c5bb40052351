// The chain of chunk headers behind a "fmt " chunk, followed to the damaged "data" header that breaks it.
#pragma once

#include <cstdint>
#include <optional>

namespace kstrn {

class CFileEx;

// Where the audio behind a damaged "data" header lies.
struct ChainBreak {
    std::uint64_t audioOffset;          // 8 bytes past the damaged header
    std::optional<std::uint32_t> size;  // its size field, when that can be believed
};

// Follows the chunk headers from the "fmt " header at fmtOffset. Each further header must have an id
// of printable ASCII and a size that fits in the file with its pad byte; the first that does not is
// taken as the damaged "data" header. Its size is believed when it is not 0, fits, and what follows
// the chunk is the end of the file or another good header. Nothing is found when the chain ends in
// good order, when the "fmt " chunk does not look like one, when the chain is longer than any real
// header, or when it stepped over a chunk larger than all that lies behind the break (the audio, most
// likely, under an id that still reads as text).
std::optional<ChainBreak> FindBrokenDataHeader(CFileEx& reader, std::uint64_t fmtOffset);

}  // namespace kstrn
