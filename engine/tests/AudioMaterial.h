// Speech and music made by the tests: audio with the statistics of real recordings, in any encoding.
#pragma once

#include <cstdint>
#include <vector>

#include "TestSupport.h"

namespace kstrn::test {

enum class Material {
    Speech,  // one talker per channel: voiced syllables with formants, breath noise and pauses
    Music,   // four instruments playing notes, mixed into every channel with its own panning
};

// Interleaved samples at full scale, peaking near half of it.
std::vector<double> MaterialSamples(Material material, std::size_t frames, unsigned channels, double rate = 44100);

// The samples in an encoding (tag 1: 8-bit unsigned, 16/24/32-bit signed; tag 3: 32/64-bit float),
// little-endian or big-endian.
Bytes Encode(const std::vector<double>& samples, std::uint16_t bits, std::uint16_t tag, bool bigEndian = false);

}  // namespace kstrn::test
