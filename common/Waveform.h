// The picture of a file's audio: the lowest and highest sample per pixel column, one lane per channel,
// read from a few MiB spread across the file, never the whole file.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "AudioVerdict.h"

namespace kestrune {

// What the picture is read from at most, whatever the length of the audio.
inline constexpr std::uint64_t kWaveformReadBudget = 4 << 20;

struct WaveformColumn {
    float low = 0;  // full scale [-1, 1]
    float high = 0;
};

struct Waveform {
    // lanes[channel][column]
    std::vector<std::vector<WaveformColumn>> lanes;
};

// Per column, a window of whole frames at the column's place in the span (all of the column when the
// audio is short); nothing for audio it cannot decode or a file it cannot read.
std::optional<Waveform> ReadWaveform(const std::string& path, const AudioSpan& span, unsigned columns);
// The same for a file the engine wrote.
std::optional<Waveform> ReadWavFileWaveform(const std::string& path, unsigned columns);

// The picture's pixels, one byte each, row by row: 0 the background, 1 the centre line, 2 the audio,
// 3 the line between lanes. Lanes of laneHeight rows, one per channel, top to bottom.
enum WaveformInk : std::uint8_t { kInkBackground = 0, kInkCentre = 1, kInkAudio = 2, kInkDivider = 3 };
std::vector<std::uint8_t> DrawWaveform(const Waveform& waveform, unsigned laneHeight);

// The colours of the inks (red, green, blue) and the picture's size, the same on screen and in a file.
inline constexpr std::uint8_t kWaveformInkColours[4][3] = {{250, 250, 250}, {190, 190, 190}, {32, 96, 176}, {150, 150, 150}};
inline constexpr unsigned kWaveformWidth = 600;
inline constexpr unsigned kWaveformLaneHeight = 48;

}  // namespace kestrune
