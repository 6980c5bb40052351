// The sample encoding and channel count of audio with no format, told from how the bytes decode.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "AudioMeasure.h"
#include "PCMFormat.h"

namespace kstrn {

class CFileEx;

// What the caller fixed; what is not fixed the audio must tell.
struct FormatQuestion {
    std::optional<std::uint16_t> channels;
    std::optional<std::uint16_t> bits;  // fixes the width; integer or float is still told
    std::uint32_t sampleRate;           // cannot be heard in the bytes: always the caller's
};

struct AudioFormat {
    PCMFormat format;  // integer PCM or IEEE float, in the output's little-endian terms
    bool bigEndian;    // the source stores samples the other way round
    double clarity;    // how many times rougher the next other reading decodes
};

// The one reading of the audio in [start, end) that decodes clearly smoother than every reading of
// another encoding, each channel like audio on its own; nothing when noise, silence or too little
// audio leaves it in doubt. Reads at most 128 KiB of the source.
std::optional<AudioFormat> FormatFromAudio(CFileEx& reader, std::uint64_t start, std::uint64_t end, const FormatQuestion& question);

// Short name of a reading: u8, s16le, s24be, f32le ...
std::u16string EncodingName(const kestrune::SampleEncoding& encoding);

}  // namespace kstrn
