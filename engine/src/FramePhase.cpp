// The frame phase test: each byte phase decoded over a few windows of the audio and judged by its roughness.
#include "FramePhase.h"

#include <algorithm>
#include <optional>
#include <vector>

#include "AudioMeasure.h"
#include "CFileEx.h"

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

using kestrune::Roughness;

struct SampleLayout {
    unsigned bytes;  // per sample
    unsigned channels;
    unsigned blockAlign;
    kestrune::SampleDecoder decode;
};

std::optional<SampleLayout> LayoutOf(const PCMFormat& format, bool bigEndian)
{
    const unsigned bytes = format.wBitsPerSample / 8u;
    const kestrune::SampleDecoder decode = kestrune::DecoderFor({format.wFormatTag, format.wBitsPerSample, bigEndian});
    if (!decode || format.nChannels == 0 || format.nBlockAlign != bytes * format.nChannels)
        return std::nullopt;
    return SampleLayout{bytes, format.nChannels, format.nBlockAlign, decode};
}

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
    kestrune::RoughnessMeter meter(layout.decode, layout.bytes, layout.channels);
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

std::uint64_t StartBehindZeroedHeader(CFileEx& reader, std::uint64_t alignedStart, unsigned blockAlign)
{
    constexpr std::uint64_t kSmallestHeader = 44;
    if (blockAlign == 0 || alignedStart >= kSmallestHeader)
        return alignedStart;
    // The first offset of the frame grid that a header could end at.
    const std::uint64_t behind = alignedStart + (kSmallestHeader - alignedStart + blockAlign - 1) / blockAlign * blockAlign;
    std::vector<std::uint8_t> head(static_cast<std::size_t>(behind + blockAlign));
    reader.Seek(0, CFileEx::begin);
    const std::size_t got = reader.Read(head.data(), head.size());
    const auto zeros = static_cast<std::uint64_t>(
        std::find_if(head.begin(), head.begin() + static_cast<std::ptrdiff_t>(got), [](std::uint8_t b) { return b != 0; }) - head.begin());
    if (zeros < behind)
        return alignedStart;
    // A grid that leaves no frame at offset 0 says something else stood in front of the audio. Where it
    // does, the zeros may be the silence a headerless recording began with: they are taken as a canonical
    // header only when they end at 44 exactly, sound following in the very first frame behind them.
    const bool soundRightBehind = behind == kSmallestHeader && zeros < got && zeros < behind + blockAlign;
    return alignedStart != 0 || soundRightBehind ? behind : alignedStart;
}

std::uint64_t AlignedAudioStart(CFileEx& reader, const PCMFormat& format, std::uint64_t start, std::uint64_t end, bool startIsFound,
                                bool bigEndian)
{
    const std::optional<SampleLayout> layout = LayoutOf(format, bigEndian);
    if (!layout || end <= start)
        return start;
    return start + ChoosePhase(MeasurePhases(reader, *layout, start, end), *layout, end - start, startIsFound);
}

}  // namespace kstrn
