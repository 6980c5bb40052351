// The verdict: the output's audio decoded over a few windows and measured like the engine's phase test.
#include "AudioVerdict.h"

#include <algorithm>
#include <fstream>
#include <vector>

#include "AudioMeasure.h"

namespace kestrune {
namespace {

constexpr std::size_t kWindowBytes = 64 * 1024;
constexpr std::uint64_t kWindows = 16;
constexpr double kSilentShare = 0.99;

}  // namespace

std::optional<AudioVerdict> JudgeAudio(const std::string& path, const AudioSpan& span)
{
    // Bytes per sample. Any encoding whose bits are not 8, 16, 24, 32 or 64 gets no decoder below.
    const unsigned bytes = span.encoding.bits / 8u;
    const SampleDecoder decode = DecoderFor(span.encoding);
    // Zero channels would make frameBytes zero, and the frame rounding in the loop would then
    // divide by zero.
    if (!decode || span.channels == 0)
        return std::nullopt;
    std::ifstream in(path, std::ios::binary);
    std::vector<std::uint8_t> window(kWindowBytes);
    const std::uint64_t frameBytes = std::uint64_t{bytes} * span.channels;
    const std::uint64_t part = std::max<std::uint64_t>(span.bytes / kWindows, 1);
    RoughnessMeter meter(decode, bytes, span.channels);
    Roughness total;
    // Windows start a sixteenth of the span apart, but at least 64 KiB apart, so they never
    // overlap. A 35443800-byte span steps 2215237 bytes; a 100000-byte span reads two windows, the
    // second one 34464 bytes long.
    for (std::uint64_t at = 0; at < span.bytes; at += std::max<std::uint64_t>(part, kWindowBytes)) {
        // Rounding down to a whole frame keeps each window's first sample on the first channel:
        // with 4-byte frames, 2215237 becomes 2215236.
        const std::uint64_t from = at - at % frameBytes;
        // A short read sets failbit, which would make the next seekg fail.
        in.clear();
        in.seekg(static_cast<std::streamoff>(span.offset + from));
        // Reads never go past the span into chunks that follow the data.
        in.read(reinterpret_cast<char*>(window.data()),
                static_cast<std::streamsize>(std::min<std::uint64_t>(kWindowBytes, span.bytes - from)));
        // A file that cannot be opened gives zero bytes, so the sample count stays zero and no
        // verdict is returned.
        meter.Add(window.data(), static_cast<std::size_t>(std::max<std::streamsize>(in.gcount(), 0)), 0, total);
    }
    if (total.samples == 0)
        return std::nullopt;
    AudioVerdict verdict;
    verdict.almostSilent = static_cast<double>(total.quiet) >= kSilentShare * static_cast<double>(total.samples);
    // Exact silence has no spread, and Ratio would divide by it.
    verdict.roughness = total.spread > 0 && total.pairs > 0 ? total.Ratio() : 0;
    verdict.soundsLikeAudio = !verdict.almostSilent && total.IsSmoothAsAudio();
    return verdict;
}

AudioSpan SpanOf(const WavLayout& layout)
{
    // The encoding keeps its default little-endian byte order.
    return AudioSpan{{layout.tag, layout.bits}, layout.channels, layout.dataOffset, layout.dataBytes};
}

std::optional<AudioSpan> WavFileAudio(const std::string& path)
{
    const std::optional<WavLayout> layout = ReadWavFileLayout(path);
    if (!layout)
        return std::nullopt;
    return SpanOf(*layout);
}

std::optional<AudioVerdict> JudgeWavFile(const std::string& path)
{
    const std::optional<AudioSpan> audio = WavFileAudio(path);
    if (!audio)
        return std::nullopt;
    return JudgeAudio(path, *audio);
}

}  // namespace kestrune
