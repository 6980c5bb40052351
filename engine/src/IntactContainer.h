// Reading a source whose container is intact through its chunks, so that bytes inside other chunks cannot mislead.
#pragma once

#include <cstdint>
#include <optional>

#include "kstrn.h"

namespace kstrn {

class CFileEx;

// Where the fmt and data chunks of an intact container lie.
struct ContainerLayout {
    std::uint32_t container;  // KSTRN_CONTAINER_RIFF, _RF64 or _W64
    std::uint64_t fmtHeader;  // offset of the fmt chunk's header
    std::uint64_t fmtBody;
    std::uint64_t fmtSize;  // bytes of its body
    std::uint64_t dataHeader;
    std::uint64_t dataBody;
    std::uint64_t dataSize;
};

// The layout of a container in good order; nothing for anything else, which is left to the byte scan.
//  - RIFF or RF64: the id at 0, "WAVE" at 8, and from byte 12 a chain of chunk headers whose ids are
//    printable and whose chunks fit in the file (a missing pad byte at the very end is forgiven), up to
//    both a "fmt " and a "data" chunk. RF64 takes the data size from its ds64 chunk.
//  - The data chunk's end must be told truly: the end of the file or a header in good order follows it.
//    A RIFF whose 32-bit size wrapped (a recorder that writes no RF64) is the exception: when the
//    declared end is followed by neither, but the declared end plus a multiple of 4 GiB is, the audio
//    runs to there. A data size of 0 with bytes behind it (never finalised) is left to the scan.
//  - Wave64: the riff and wave GUIDs at 0 and 24, then chunks of 24-byte headers (GUID, 64-bit size
//    counting the header) on 8-byte boundaries that fit in the file, up to the fmt and data GUIDs.
//  - The fmt chunk describes a usable format (IsUsableFmtChunk).
std::optional<ContainerLayout> ReadIntactContainer(CFileEx& reader);

}  // namespace kstrn
