// A verdict on a repaired file before anyone listens: does it sound like audio, like noise, or like nothing.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "AudioMeasure.h"
#include "WavHeader.h"

namespace kestrune {

struct AudioVerdict {
    bool soundsLikeAudio = false;
    bool almostSilent = false;  // 99 % of the samples or more below -80 dBFS
    double roughness = 0;       // mean step against spread: audio under 0.8, white noise 1.3 to 1.4; 0 when silent
};

// Where the audio of a file lies and how it is encoded.
struct AudioSpan {
    SampleEncoding encoding;
    std::uint16_t channels = 0;
    std::uint64_t offset = 0;
    std::uint64_t bytes = 0;
};

// The verdict on the audio of any file: at most 16 windows of 64 KiB spread over the span. Nothing for
// audio it cannot judge (a codec's, none at all) or a file it cannot read.
std::optional<AudioVerdict> JudgeAudio(const std::string& path, const AudioSpan& span);

// Reads at most 16 windows of 64 KiB spread over the audio of a file the engine wrote (a few
// milliseconds). Nothing for a file it cannot judge: another header, a codec's audio, no audio.
std::optional<AudioVerdict> JudgeWavFile(const std::string& path);

// The audio a header states.
AudioSpan SpanOf(const WavLayout& layout);

// The audio a WAV file's header states; nothing when the header cannot be read.
std::optional<AudioSpan> WavFileAudio(const std::string& path);

}  // namespace kestrune
