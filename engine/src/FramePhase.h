// Where the sample frames of audio with no trustworthy start begin, told by how smoothly the audio decodes.
#pragma once

#include <cstdint>

#include "PCMFormat.h"

namespace kstrn {

class CFileEx;

// The offset in [start, start + block align) from which the audio lying in [start, end) comes out in
// whole frames. Byte phases that split samples decode as noise, so the phase is moved only when one is
// clearly smoother than the start's. Phases a whole sample apart decode equally smoothly and differ in
// channel order only; when the audio is smooth enough to be audio, the one whose frames end with it at
// `end` is taken among them, unless the start came from a chunk header (startIsFound) and no part of a
// sample had to be corrected. Noise, silence, too little audio and formats that cannot be decoded keep
// the start. Reads at most 2 MiB of the source. `bigEndian`: the samples are stored the other way round.
std::uint64_t AlignedAudioStart(CFileEx& reader, const PCMFormat& format, std::uint64_t start, std::uint64_t end, bool startIsFound,
                                bool bigEndian = false);

// The start of audio found from the source's first byte (`alignedStart`, on the audio's frame grid), moved
// behind a zeroed header: every WAV header is at least 44 bytes, so when the bytes up to the first frame
// boundary at or after offset 44 are all zero and the grid leaves no frame at offset 0, those bytes are
// header, not audio. Where the grid does allow a frame at 0 they may be the silence a headerless recording
// began with, and they are taken as header only when exactly 44 of them come before sound. A card reader
// that zeroes the start of a file leaves exactly this.
std::uint64_t StartBehindZeroedHeader(CFileEx& reader, std::uint64_t alignedStart, unsigned blockAlign);

}  // namespace kstrn
