// Format from the audio: every encoding, byte phase and channel count decoded over a few windows and
// judged channel by channel by how smoothly each channel's samples follow one another.
#include "FormatFromAudio.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "CFileEx.h"

namespace kstrn {
namespace {

using kestrune::SampleEncoding;

// Up to 8 windows of 16 KiB spread over the audio: seconds of it, read and judged in milliseconds.
constexpr std::size_t kWindowBytes = 16 * 1024;
constexpr std::uint64_t kMaxWindows = 8;
constexpr unsigned kMaxChannels = 8;
// Sample classes: a sample's index modulo every channel count 1..8 at once.
constexpr unsigned kClasses = 840;
// Window offsets are multiples of every sample width, so sample indices run on across windows.
constexpr std::uint64_t kWindowGrid = 24;
// Fewer samples per channel than this prove nothing.
constexpr double kMinSamplesPerChannel = 512;
// A channel steps little against its standard deviation when it is audio: music and speech 0.05 to 0.5,
// white noise 1.1 and more, and so does a reading that splits samples or mixes channels.
constexpr double kAudioLike = 0.65;
// Clear evidence: every reading of another encoding at least this much rougher.
constexpr double kClearMargin = 1.5;
// One channel of a reading steps at least this much more on odd than on even frames (say): the frames
// hold more channels than the reading thinks.
constexpr double kSplitClass = 2.0;
// Spread of the sample magnitudes against their mean, squared: a sine has 0.23, speech and music more.
constexpr double kMinLevelSpread = 0.0625;
// The other byte order of the same samples must be at least this much rougher.
constexpr double kOrderMargin = 1.02;
// Floats that audio never holds: a reading with more of them than this is no audio.
constexpr double kMaxImplausible = 0.01;
// White noise curves about 1.9 times its deviation; no reading counts as rougher when the clarity is told.
constexpr double kNoiseRoughness = 1.9;

constexpr std::array<SampleEncoding, 11> kEncodings{{
    {kestrune::kTagInteger, 8, false},
    {kestrune::kTagInteger, 16, false},
    {kestrune::kTagInteger, 16, true},
    {kestrune::kTagInteger, 24, false},
    {kestrune::kTagInteger, 24, true},
    {kestrune::kTagInteger, 32, false},
    {kestrune::kTagInteger, 32, true},
    {kestrune::kTagFloat, 32, false},
    {kestrune::kTagFloat, 32, true},
    {kestrune::kTagFloat, 64, false},
    {kestrune::kTagFloat, 64, true},
}};

// Sums per sample class of one decoding: values, squares and steps to the sample `lag` before.
struct ClassSums {
    std::vector<double> sum = std::vector<double>(kClasses);
    std::vector<double> square = std::vector<double>(kClasses);
    std::vector<double> magnitude = std::vector<double>(kClasses);
    std::vector<double> count = std::vector<double>(kClasses);
    std::vector<double> step = std::vector<double>(kClasses * kMaxChannels);  // [lag - 1][class]
    std::vector<double> steps = std::vector<double>(kClasses * kMaxChannels);
    std::vector<double> curve = std::vector<double>(kClasses * kMaxChannels);  // |second difference| at the lag
    std::vector<double> curves = std::vector<double>(kClasses * kMaxChannels);
    std::uint64_t implausible = 0;
    std::uint64_t samples = 0;
};

// The windows of the audio, each with the index of its first byte counted from the start.
struct Windows {
    std::vector<std::vector<std::uint8_t>> data;
    std::vector<std::uint64_t> offset;
};

Windows ReadWindows(CFileEx& reader, std::uint64_t start, std::uint64_t end)
{
    Windows windows;
    const std::uint64_t length = end - start;
    const bool whole = length <= kWindowBytes * kMaxWindows;
    const std::uint64_t part = whole ? kWindowBytes : length / kMaxWindows;
    for (std::uint64_t at = whole ? 0 : (part - kWindowBytes) / 2; at < length && windows.data.size() < kMaxWindows; at += part) {
        const std::uint64_t from = at - at % kWindowGrid;
        std::vector<std::uint8_t> window(static_cast<std::size_t>(std::min<std::uint64_t>(kWindowBytes, length - from)));
        reader.Seek(static_cast<std::int64_t>(start + from), CFileEx::begin);
        window.resize(reader.Read(window.data(), window.size()));
        windows.data.push_back(std::move(window));
        windows.offset.push_back(from);
    }
    return windows;
}

ClassSums Decode(const Windows& windows, kestrune::SampleDecoder decode, unsigned bytes, unsigned phase)
{
    ClassSums sums;
    std::vector<double> x;
    std::vector<std::uint16_t> klass;
    for (std::size_t w = 0; w < windows.data.size(); ++w) {
        const std::vector<std::uint8_t>& data = windows.data[w];
        x.clear();
        klass.clear();
        auto k = static_cast<std::uint16_t>(windows.offset[w] / bytes % kClasses);
        for (std::size_t at = phase; at + bytes <= data.size(); at += bytes) {
            const double v = decode(data.data() + at);
            x.push_back(v);
            klass.push_back(k);
            k = static_cast<std::uint16_t>(k + 1 == kClasses ? 0 : k + 1);
            if (std::isnan(v)) {
                ++sums.implausible;
                continue;
            }
            sums.sum[klass.back()] += v;
            sums.square[klass.back()] += v * v;
            sums.magnitude[klass.back()] += std::fabs(v);
            ++sums.count[klass.back()];
        }
        sums.samples += x.size();
        // A difference with an implausible sample in it is NaN and fails the comparison: it is not counted.
        for (unsigned lag = 1; lag <= kMaxChannels; ++lag) {
            double* step = &sums.step[(lag - 1) * kClasses];
            double* steps = &sums.steps[(lag - 1) * kClasses];
            double* curve = &sums.curve[(lag - 1) * kClasses];
            double* curves = &sums.curves[(lag - 1) * kClasses];
            for (std::size_t j = lag; j < x.size(); ++j) {
                const double d = std::fabs(x[j] - x[j - lag]);
                if (d <= 2) {
                    step[klass[j]] += d;
                    ++steps[klass[j]];
                }
                if (j >= 2 * lag) {
                    const double d2 = std::fabs(x[j] - 2 * x[j - lag] + x[j - 2 * lag]);
                    if (d2 <= 4) {
                        curve[klass[j]] += d2;
                        ++curves[klass[j]];
                    }
                }
            }
        }
    }
    return sums;
}

// Mean of a per-class sum over the classes k with k % modulus == residue.
double ClassMean(const std::vector<double>& sum, const std::vector<double>& count, unsigned lag, unsigned modulus, unsigned residue)
{
    double s = 0, n = 0;
    for (unsigned k = residue; k < kClasses; k += modulus) {
        s += sum[(lag - 1) * kClasses + k];
        n += count[(lag - 1) * kClasses + k];
    }
    return n > 0 ? s / n : 0;
}

// Mean step to the same channel's previous sample over the classes k with k % modulus == residue.
double MeanStep(const ClassSums& sums, unsigned lag, unsigned modulus, unsigned residue)
{
    return ClassMean(sums.step, sums.steps, lag, modulus, residue);
}

struct Reading {
    SampleEncoding encoding;
    unsigned channels = 0;
    // Mean over channels of |second difference| / standard deviation: audio curves gently, and a
    // reading that pairs a sample's high byte with another's low bytes adds their noise here first.
    double roughness = 0;
    bool everyChannelAudio = false;  // no channel silent, each steps like audio on its own
};

// The decoding as `channels` interleaved channels; nothing when a channel is off centre, steps like
// noise, a channel of the reading holds samples of several, or no channel holds any audio.
std::optional<Reading> Judge(const ClassSums& sums, unsigned channels)
{
    Reading reading;
    reading.channels = channels;
    reading.everyChannelAudio = true;
    double total = 0, curve = 0;
    unsigned audible = 0;
    for (unsigned c = 0; c < channels; ++c) {
        double sum = 0, square = 0, magnitude = 0, count = 0;
        for (unsigned k = c; k < kClasses; k += channels) {
            sum += sums.sum[k];
            square += sums.square[k];
            magnitude += sums.magnitude[k];
            count += sums.count[k];
        }
        if (count < kMinSamplesPerChannel)
            return std::nullopt;
        const double mean = sum / count;
        const double deviation = std::sqrt(std::max(0.0, square / count - mean * mean));
        if (deviation < 1e-9) {
            total += kAudioLike;  // a silent channel says nothing either way
            curve += kAudioLike;
            reading.everyChannelAudio = false;
            continue;
        }
        // Audio spans its levels; floats read as integers (and high bytes read as unsigned ones) sit at
        // nearly one magnitude, jumping across zero.
        const double meanMagnitude = magnitude / count;
        if (std::fabs(mean) > deviation / 2 ||
            square / count - meanMagnitude * meanMagnitude < kMinLevelSpread * meanMagnitude * meanMagnitude)
            return std::nullopt;
        const double step = MeanStep(sums, channels, channels, c) / deviation;
        total += step;
        curve += ClassMean(sums.curve, sums.curves, channels, channels, c) / deviation;
        reading.everyChannelAudio = reading.everyChannelAudio && step < kAudioLike;
        ++audible;
    }
    // Samples of the same channel step alike on every frame; when they do not, the frames are wider.
    for (unsigned modulus = 2 * channels; modulus <= kMaxChannels; modulus += channels) {
        for (unsigned k = 0; k < modulus; ++k) {
            const double a = MeanStep(sums, channels, modulus, k);
            const double b = MeanStep(sums, channels, modulus, (k + channels) % modulus);
            if (std::max(a, b) > kSplitClass * std::min(a, b))
                return std::nullopt;
        }
    }
    if (audible == 0 || total / channels >= kAudioLike)
        return std::nullopt;
    reading.roughness = curve / channels;
    return reading;
}

unsigned SampleBytes(const SampleEncoding& e)
{
    return e.bits / 8u;
}

bool SameEncoding(const SampleEncoding& a, const SampleEncoding& b)
{
    return a.tag == b.tag && a.bits == b.bits && (a.bigEndian == b.bigEndian || a.bits == 8);
}

// Integer samples twice or four times as wide: they hold several of the chosen samples side by side,
// the high byte of one on top, and decode nearly as smoothly as them.
bool IsWider(const SampleEncoding& wider, const SampleEncoding& chosen)
{
    return wider.tag == kestrune::kTagInteger && chosen.tag == kestrune::kTagInteger && chosen.bits > 8 && wider.bits > chosen.bits &&
           wider.bits % chosen.bits == 0;
}

// Every reading that could be audio, the smoothest phase of each encoding and channel count.
std::vector<Reading> AudioLikeReadings(const Windows& windows, const FormatQuestion& question)
{
    std::vector<Reading> readings;
    for (const SampleEncoding& encoding : kEncodings) {
        if (question.bits && *question.bits != encoding.bits)
            continue;
        const kestrune::SampleDecoder decode = kestrune::DecoderFor(encoding);
        for (unsigned phase = 0; phase < SampleBytes(encoding); ++phase) {
            const ClassSums sums = Decode(windows, decode, SampleBytes(encoding), phase);
            if (sums.samples == 0 || static_cast<double>(sums.implausible) > kMaxImplausible * static_cast<double>(sums.samples))
                continue;
            for (unsigned channels = 1; channels <= kMaxChannels; ++channels) {
                if (question.channels && *question.channels != channels)
                    continue;
                std::optional<Reading> reading = Judge(sums, channels);
                if (!reading)
                    continue;
                reading->encoding = encoding;
                auto same = std::find_if(readings.begin(), readings.end(),
                                         [&](const Reading& r) { return SameEncoding(r.encoding, encoding) && r.channels == channels; });
                if (same == readings.end())
                    readings.push_back(*reading);
                else if (reading->roughness < same->roughness)
                    *same = *reading;
            }
        }
    }
    return readings;
}

// The smoothest reading, or a narrower one with proportionally more channels, every one of them audio.
Reading Smoothest(const std::vector<Reading>& readings)
{
    Reading best =
        *std::min_element(readings.begin(), readings.end(), [](const Reading& a, const Reading& b) { return a.roughness < b.roughness; });
    for (const Reading& r : readings) {
        if (IsWider(best.encoding, r.encoding) && best.encoding.bigEndian == r.encoding.bigEndian &&
            r.channels == best.channels * (best.encoding.bits / r.encoding.bits) && r.everyChannelAudio)
            best = r;
    }
    return best;
}

// The same samples in the other byte order, one byte further on: the high bytes are shared and only the
// low bytes belong to the neighbouring sample, which adds a little noise. Smoother at all is decisive.
bool IsOtherOrder(const SampleEncoding& a, const SampleEncoding& b)
{
    return a.tag == b.tag && a.bits == b.bits && a.bits > 8 && a.bigEndian != b.bigEndian;
}

// Floats read as integers of their width decode as a companded copy of the audio, a little rougher.
// Integer audio never reads as plausible floats, so a float reading that is audio outranks them.
bool IsFloatAsInteger(const SampleEncoding& integer, const SampleEncoding& chosen)
{
    return chosen.tag == kestrune::kTagFloat && integer.tag == kestrune::kTagInteger && integer.bits == chosen.bits;
}

}  // namespace

std::optional<AudioFormat> FormatFromAudio(CFileEx& reader, std::uint64_t start, std::uint64_t end, const FormatQuestion& question)
{
    if (end <= start)
        return std::nullopt;
    const std::vector<Reading> readings = AudioLikeReadings(ReadWindows(reader, start, end), question);
    if (readings.empty())
        return std::nullopt;
    const Reading best = Smoothest(readings);
    double next = kNoiseRoughness;
    for (const Reading& r : readings) {
        if (IsOtherOrder(r.encoding, best.encoding)) {
            if (r.roughness < best.roughness * kOrderMargin)
                return std::nullopt;
        } else if (!SameEncoding(r.encoding, best.encoding) && !IsWider(r.encoding, best.encoding) &&
                   !IsFloatAsInteger(r.encoding, best.encoding)) {
            next = std::min(next, r.roughness);
        }
    }
    if (next < best.roughness * kClearMargin)
        return std::nullopt;

    AudioFormat found{};
    const unsigned bytes = SampleBytes(best.encoding);
    found.format.wFormatTag = best.encoding.tag;
    found.format.nChannels = static_cast<std::uint16_t>(best.channels);
    found.format.nSamplesPerSec = question.sampleRate;
    found.format.wBitsPerSample = best.encoding.bits;
    found.format.nBlockAlign = static_cast<std::uint16_t>(bytes * best.channels);
    found.format.nAvgBytesPerSec = question.sampleRate * found.format.nBlockAlign;
    found.bigEndian = best.encoding.bigEndian && bytes > 1;
    found.clarity = next / best.roughness;
    return found;
}

std::u16string EncodingName(const kestrune::SampleEncoding& encoding)
{
    std::u16string name = encoding.tag == kestrune::kTagFloat ? u"f" : encoding.bits == 8 ? u"u" : u"s";
    for (const char digit : std::to_string(encoding.bits))
        name += static_cast<char16_t>(digit);
    if (encoding.bits > 8)
        name += encoding.bigEndian ? u"be" : u"le";
    return name;
}

}  // namespace kstrn
