// Judging bytes as audio without listening: sample decoders for every plain encoding and the roughness
// measure (how far consecutive samples of a channel step against their spread). Plain C++, shared by the
// engine and the front ends.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace kestrune {

// Integer (tag 1: 8-bit unsigned, 16/24/32-bit signed) or IEEE float (tag 3: 32/64-bit), either byte order.
struct SampleEncoding {
    std::uint16_t tag;
    std::uint16_t bits;
    bool bigEndian = false;
};

inline constexpr std::uint16_t kTagInteger = 1;
inline constexpr std::uint16_t kTagFloat = 3;

// One sample decoded to full scale [-1, 1]; a float that audio never holds comes out as NaN.
using SampleDecoder = double (*)(const std::uint8_t*);

// The decoder of an encoding; null for anything else.
SampleDecoder DecoderFor(const SampleEncoding& encoding);

// Audio steps little against its spread: speech 0.15 (48 kHz) to 0.65 (8 kHz), pink noise 0.6; white
// noise steps 1.33 (uniform) to 1.41 (Gaussian) times it, and so does a reading that splits samples.
inline constexpr double kAudioLikeRatio = 0.8;

// How rough a decoding is, summed over the windows measured.
struct Roughness {
    double step = 0;    // |difference| of consecutive samples of a channel
    double spread = 0;  // |deviation| of a sample from its channel's mean in the window
    double offset = 0;  // |channel mean in the window|, once per sample
    std::uint64_t pairs = 0;
    std::uint64_t samples = 0;
    std::uint64_t quiet = 0;  // samples below -80 dBFS

    double MeanStep() const { return step / static_cast<double>(pairs); }
    // Scale-free: a loud and a quiet decoding of the same audio are alike here.
    double Ratio() const { return MeanStep() * static_cast<double>(samples) / spread; }
    // A reading that puts a padding byte on top (16-bit audio in a 24-bit container, say) decodes small
    // and smooth but all on one side, with a jump at each zero crossing: no audio.
    bool IsCentred() const;
    bool IsSmoothAsAudio() const { return spread > 0 && Ratio() < kAudioLikeRatio; }
};

// Decodes windows of interleaved frames and adds each to a roughness.
class RoughnessMeter {
public:
    RoughnessMeter(SampleDecoder decode, unsigned bytesPerSample, unsigned channels);

    // The samples of data from byte `phase` on, as frames of the meter's channels.
    void Add(const std::uint8_t* data, std::size_t size, unsigned phase, Roughness& total);

private:
    void ChannelMeans();

    SampleDecoder m_decode;
    unsigned m_bytes;
    unsigned m_channels;
    std::vector<double> m_mean;
    std::vector<std::size_t> m_count;
    std::vector<double> m_samples;
};

}  // namespace kestrune
