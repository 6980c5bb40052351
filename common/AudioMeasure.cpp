// Sample decoders of every plain encoding and the roughness of a decoding.
#include "AudioMeasure.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace kestrune {
namespace {

// Audio channels swing around zero: their means stay well within half the spread around them.
constexpr double kMaxOffset = 0.5;
// Float audio lies within about full scale and, unless it is exact silence, far above 1e-20; a float
// read at a broken phase takes its exponent from another byte and mostly lands outside, or on no number.
constexpr double kFloatLimit = 2.0;
constexpr double kFloatFloor = 1e-20;
constexpr double kQuietLevel = 1e-4;

double Plausible(double value)
{
    const double magnitude = std::fabs(value);
    return value == 0 || (magnitude >= kFloatFloor && magnitude <= kFloatLimit) ? std::clamp(value, -1.0, 1.0) : NAN;
}

// The sample's bytes in little-endian order, whatever order they are stored in.
template <unsigned N, bool BigEndian> std::uint64_t Bits(const std::uint8_t* p)
{
    std::uint64_t v = 0;
    for (unsigned i = 0; i < N; ++i)
        v |= static_cast<std::uint64_t>(p[BigEndian ? N - 1 - i : i]) << (8 * i);
    return v;
}

double DecodeU8(const std::uint8_t* p)
{
    return (p[0] - 128.0) / 128.0;
}
template <bool BE> double DecodeS16(const std::uint8_t* p)
{
    return static_cast<std::int16_t>(Bits<2, BE>(p)) / 32768.0;
}
template <bool BE> double DecodeS24(const std::uint8_t* p)
{
    const auto v = static_cast<std::int32_t>(Bits<3, BE>(p));
    return ((v ^ 0x800000) - 0x800000) / 8388608.0;
}
template <bool BE> double DecodeS32(const std::uint8_t* p)
{
    return static_cast<std::int32_t>(Bits<4, BE>(p)) / 2147483648.0;
}
template <bool BE> double DecodeF32(const std::uint8_t* p)
{
    const auto bits = static_cast<std::uint32_t>(Bits<4, BE>(p));
    float v;
    std::memcpy(&v, &bits, sizeof v);
    return Plausible(v);
}
template <bool BE> double DecodeF64(const std::uint8_t* p)
{
    const std::uint64_t bits = Bits<8, BE>(p);
    double v;
    std::memcpy(&v, &bits, sizeof v);
    return Plausible(v);
}

template <bool BE> SampleDecoder DecoderInOrder(std::uint16_t tag, std::uint16_t bits)
{
    if (tag == kTagInteger) {
        switch (bits) {
        case 8:
            return DecodeU8;
        case 16:
            return DecodeS16<BE>;
        case 24:
            return DecodeS24<BE>;
        case 32:
            return DecodeS32<BE>;
        }
    }
    if (tag == kTagFloat) {
        switch (bits) {
        case 32:
            return DecodeF32<BE>;
        case 64:
            return DecodeF64<BE>;
        }
    }
    return nullptr;
}

// A sample that audio never holds counts as a full-scale swing against its neighbour and a full deviation.
double Step(double a, double b)
{
    const double d = std::fabs(a - b);
    return std::isnan(d) ? 2.0 : d;
}
double Deviation(double sample, double mean)
{
    const double d = std::fabs(sample - mean);
    return std::isnan(d) ? 1.0 : d;
}

}  // namespace

SampleDecoder DecoderFor(const SampleEncoding& encoding)
{
    return encoding.bigEndian ? DecoderInOrder<true>(encoding.tag, encoding.bits) : DecoderInOrder<false>(encoding.tag, encoding.bits);
}

bool Roughness::IsCentred() const
{
    return offset < spread * kMaxOffset;
}

RoughnessMeter::RoughnessMeter(SampleDecoder decode, unsigned bytesPerSample, unsigned channels)
    : m_decode(decode), m_bytes(bytesPerSample), m_channels(channels), m_mean(channels), m_count(channels)
{
}

void RoughnessMeter::Add(const std::uint8_t* data, std::size_t size, unsigned phase, Roughness& total)
{
    const std::size_t channels = m_channels;
    m_samples.clear();
    for (std::size_t at = phase; at + m_bytes <= size; at += m_bytes)
        m_samples.push_back(m_decode(data + at));
    const std::size_t n = m_samples.size();
    if (n <= channels)
        return;
    ChannelMeans();
    double step = 0, spread = 0;
    std::uint64_t quiet = 0;
    for (std::size_t i = 0; i < n; ++i) {
        spread += Deviation(m_samples[i], m_mean[i % channels]);
        quiet += std::fabs(m_samples[i]) < kQuietLevel;
        if (i >= channels)
            step += Step(m_samples[i], m_samples[i - channels]);
    }
    for (std::size_t c = 0; c < channels; ++c)
        total.offset += std::fabs(m_mean[c]) * static_cast<double>(m_count[c]);
    total.step += step;
    total.spread += spread;
    total.pairs += n - channels;
    total.samples += n;
    total.quiet += quiet;
}

void RoughnessMeter::ChannelMeans()
{
    std::fill(m_mean.begin(), m_mean.end(), 0.0);
    std::fill(m_count.begin(), m_count.end(), 0);
    for (std::size_t i = 0; i < m_samples.size(); ++i) {
        if (!std::isnan(m_samples[i])) {
            m_mean[i % m_channels] += m_samples[i];
            ++m_count[i % m_channels];
        }
    }
    for (std::size_t c = 0; c < m_mean.size(); ++c)
        m_mean[c] = m_count[c] ? m_mean[c] / static_cast<double>(m_count[c]) : 0.0;
}

}  // namespace kestrune
