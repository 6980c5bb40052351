// The frame phase test: each byte phase decoded over a few windows of the audio and judged by its roughness.
#include "FramePhase.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>
#include <vector>

#include "CFileEx.h"
#include "LittleEndian.h"

namespace kstrn {
namespace {

// Up to 16 windows of 128 KiB spread over the audio: 2 MiB at most, a few seconds of it in all.
constexpr std::size_t kWindowBytes = 128 * 1024;
constexpr std::uint64_t kMaxWindows = 16;
// Fewer pairs of consecutive samples than this prove nothing either way.
constexpr std::uint64_t kMinPairs = 256;
// "Clearly smoother": a mean step at most half of phase 0's. Noise decodes alike at every phase, within a
// few per cent over the fewest pairs measured; a phase that splits the samples of real audio is typically
// tens to thousands of times rougher than the right one.
constexpr double kStepMargin = 2.0;
// Audio steps little against its spread: speech 0.15 (48 kHz) to 0.65 (8 kHz), pink noise 0.6; white
// noise steps 1.33 (uniform) to 1.41 (Gaussian) times it, and so does a phase that splits samples.
constexpr double kAudioLikeRatio = 0.8;
// Audio swings around zero: its channel means stay well within half the spread around them.
constexpr double kMaxOffset = 0.5;
// Float audio lies within about full scale and, unless it is exact silence, far above 1e-20; a float
// read at a broken phase takes its exponent from another byte and mostly lands outside, or on no number.
constexpr double kFloatLimit = 2.0;
constexpr double kFloatFloor = 1e-20;

using Decoder = double (*)(const std::uint8_t*);

struct SampleLayout {
    unsigned bytes;  // per sample
    unsigned channels;
    unsigned blockAlign;
    Decoder decode;
};

// Samples are decoded to full scale [-1, 1]; a float that audio never holds comes out as NaN.
double Plausible(double value)
{
    const double magnitude = std::fabs(value);
    return value == 0 || (magnitude >= kFloatFloor && magnitude <= kFloatLimit) ? std::clamp(value, -1.0, 1.0) : NAN;
}

double DecodeU8(const std::uint8_t* p)
{
    return (p[0] - 128.0) / 128.0;
}
double DecodeS16(const std::uint8_t* p)
{
    return static_cast<std::int16_t>(kestrune::LoadLE16(p)) / 32768.0;
}
double DecodeS24(const std::uint8_t* p)
{
    const std::int32_t v = p[0] | (p[1] << 8) | (p[2] << 16);
    return ((v ^ 0x800000) - 0x800000) / 8388608.0;
}
double DecodeS32(const std::uint8_t* p)
{
    std::int32_t v;
    std::memcpy(&v, p, sizeof v);
    return v / 2147483648.0;
}
double DecodeF32(const std::uint8_t* p)
{
    float v;
    std::memcpy(&v, p, sizeof v);
    return Plausible(v);
}
double DecodeF64(const std::uint8_t* p)
{
    double v;
    std::memcpy(&v, p, sizeof v);
    return Plausible(v);
}

Decoder DecoderFor(std::uint16_t tag, unsigned bits)
{
    if (tag == kWaveFormatPcm) {
        switch (bits) {
        case 8:
            return DecodeU8;
        case 16:
            return DecodeS16;
        case 24:
            return DecodeS24;
        case 32:
            return DecodeS32;
        }
    }
    if (tag == kWaveFormatFloat) {
        switch (bits) {
        case 32:
            return DecodeF32;
        case 64:
            return DecodeF64;
        }
    }
    return nullptr;
}

std::optional<SampleLayout> LayoutOf(const PCMFormat& format)
{
    const unsigned bytes = format.wBitsPerSample / 8u;
    const Decoder decode = DecoderFor(format.wFormatTag, format.wBitsPerSample);
    if (!decode || format.nChannels == 0 || format.nBlockAlign != bytes * format.nChannels)
        return std::nullopt;
    return SampleLayout{bytes, format.nChannels, format.nBlockAlign, decode};
}

// How rough the decoding at one byte phase is, summed over the windows.
struct Roughness {
    double step = 0;    // |difference| of consecutive samples of a channel
    double spread = 0;  // |deviation| of a sample from its channel's mean in the window
    double offset = 0;  // |channel mean in the window|, once per sample
    std::uint64_t pairs = 0;
    std::uint64_t samples = 0;

    double MeanStep() const { return step / static_cast<double>(pairs); }
    // Scale-free: a loud and a quiet decoding of the same audio are alike here.
    double Ratio() const { return MeanStep() * static_cast<double>(samples) / spread; }
    // A phase that puts a padding byte on top (16-bit audio in a 24-bit container, say) decodes small
    // and smooth but all on one side, with a jump at each zero crossing: no audio.
    bool IsCentred() const { return offset < spread * kMaxOffset; }
    bool IsSmoothAsAudio() const { return spread > 0 && Ratio() < kAudioLikeRatio; }
};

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

// Decodes one window at a byte phase and adds it to that phase's roughness.
class PhaseMeter {
public:
    explicit PhaseMeter(const SampleLayout& layout) : m_layout(layout), m_mean(layout.channels), m_count(layout.channels) {}

    void Add(const std::uint8_t* data, std::size_t size, unsigned phase, Roughness& total)
    {
        const std::size_t channels = m_layout.channels;
        m_samples.clear();
        for (std::size_t at = phase; at + m_layout.bytes <= size; at += m_layout.bytes)
            m_samples.push_back(m_layout.decode(data + at));
        const std::size_t n = m_samples.size();
        if (n <= channels)
            return;
        ChannelMeans();
        double step = 0, spread = 0;
        for (std::size_t i = 0; i < n; ++i) {
            spread += Deviation(m_samples[i], m_mean[i % channels]);
            if (i >= channels)
                step += Step(m_samples[i], m_samples[i - channels]);
        }
        for (std::size_t c = 0; c < channels; ++c)
            total.offset += std::fabs(m_mean[c]) * static_cast<double>(m_count[c]);
        total.step += step;
        total.spread += spread;
        total.pairs += n - channels;
        total.samples += n;
    }

private:
    void ChannelMeans()
    {
        std::fill(m_mean.begin(), m_mean.end(), 0.0);
        std::fill(m_count.begin(), m_count.end(), 0);
        for (std::size_t i = 0; i < m_samples.size(); ++i) {
            if (!std::isnan(m_samples[i])) {
                m_mean[i % m_layout.channels] += m_samples[i];
                ++m_count[i % m_layout.channels];
            }
        }
        for (std::size_t c = 0; c < m_mean.size(); ++c)
            m_mean[c] = m_count[c] ? m_mean[c] / static_cast<double>(m_count[c]) : 0.0;
    }

    SampleLayout m_layout;
    std::vector<double> m_mean;
    std::vector<std::size_t> m_count;
    std::vector<double> m_samples;
};

// Window offsets on the frame grid of the start: short audio is read whole, in consecutive windows;
// longer audio in one window from the middle of each of 16 equal parts, spread over the recording and
// clear of the header bytes a damaged start may still hold.
std::vector<std::uint64_t> WindowOffsets(std::uint64_t start, std::uint64_t length, unsigned blockAlign)
{
    const bool whole = length <= kWindowBytes * kMaxWindows;
    const std::uint64_t part = whole ? kWindowBytes : length / kMaxWindows;
    const std::uint64_t lead = whole ? 0 : (part - kWindowBytes) / 2;
    std::vector<std::uint64_t> offsets;
    for (std::uint64_t at = lead; at < length && offsets.size() < kMaxWindows; at += part)
        offsets.push_back(start + at - at % blockAlign);
    return offsets;
}

// The roughness of every byte phase that splits a sample differently: 0 .. bytes per sample - 1.
// Phases a whole sample apart pair the same consecutive samples of each channel, so they measure alike.
std::vector<Roughness> MeasurePhases(CFileEx& reader, const SampleLayout& layout, std::uint64_t start, std::uint64_t end)
{
    std::vector<Roughness> phases(layout.bytes);
    PhaseMeter meter(layout);
    std::vector<std::uint8_t> window(kWindowBytes);
    for (const std::uint64_t at : WindowOffsets(start, end - start, layout.blockAlign)) {
        reader.Seek(static_cast<std::int64_t>(at), CFileEx::begin);
        const std::size_t got = reader.Read(window.data(), static_cast<std::size_t>(std::min<std::uint64_t>(kWindowBytes, end - at)));
        for (unsigned phase = 0; phase < layout.bytes; ++phase)
            meter.Add(window.data(), got, phase, phases[phase]);
    }
    return phases;
}

// Whether a phase is clearly smoother than phase 0 and can be audio at all.
bool IsClearlySmoother(const Roughness& candidate, const Roughness& phase0)
{
    return candidate.IsCentred() && candidate.MeanStep() * kStepMargin <= phase0.MeanStep();
}

// The smoothest of the phases clearly smoother than phase 0; phase 0 when there is none.
unsigned SampleSplitPhase(const std::vector<Roughness>& phases)
{
    unsigned best = 0;
    for (unsigned phase = 1; phase < phases.size(); ++phase)
        if (IsClearlySmoother(phases[phase], phases[0]) && (best == 0 || phases[phase].MeanStep() < phases[best].MeanStep()))
            best = phase;
    return best;
}

// The byte phase, 0 .. block align - 1, at which the frames of audio `length` bytes long begin.
unsigned ChoosePhase(const std::vector<Roughness>& phases, const SampleLayout& layout, std::uint64_t length, bool startIsFound)
{
    if (std::any_of(phases.begin(), phases.end(), [](const Roughness& r) { return r.pairs < kMinPairs; }))
        return 0;
    const unsigned phase = SampleSplitPhase(phases);
    if ((phase == 0 && startIsFound) || !phases[phase].IsSmoothAsAudio())
        return phase;
    const auto endsWithTheAudio = static_cast<unsigned>(length % layout.blockAlign);
    return endsWithTheAudio % layout.bytes == phase ? endsWithTheAudio : phase;
}

}  // namespace

std::uint64_t AlignedAudioStart(CFileEx& reader, const PCMFormat& format, std::uint64_t start, std::uint64_t end, bool startIsFound)
{
    const std::optional<SampleLayout> layout = LayoutOf(format);
    if (!layout || end <= start)
        return start;
    return start + ChoosePhase(MeasurePhases(reader, *layout, start, end), *layout, end - start, startIsFound);
}

}  // namespace kstrn
