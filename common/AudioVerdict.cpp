// The verdict: the output's audio decoded over a few windows and measured like the engine's phase test.
#include "AudioVerdict.h"

#include <algorithm>
#include <fstream>
#include <vector>

#include "AudioMeasure.h"
#include "WavHeader.h"

namespace kestrune {
namespace {

constexpr std::size_t kWindowBytes = 64 * 1024;
constexpr std::uint64_t kWindows = 16;
constexpr double kSilentShare = 0.99;

}  // namespace

std::optional<AudioVerdict> JudgeWavFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::vector<std::uint8_t> window(std::max(kWavHeaderRoom, kWindowBytes));
    in.read(reinterpret_cast<char*>(window.data()), static_cast<std::streamsize>(kWavHeaderRoom));
    const std::optional<WavLayout> layout = ReadWavLayout(window.data(), static_cast<std::size_t>(in.gcount()));
    const unsigned bytes = layout ? layout->bits / 8u : 0;
    const SampleDecoder decode = layout ? DecoderFor({layout->tag, layout->bits}) : nullptr;
    if (!decode || layout->channels == 0)
        return std::nullopt;

    const std::uint64_t frameBytes = std::uint64_t{bytes} * layout->channels;
    const std::uint64_t part = std::max<std::uint64_t>(layout->dataBytes / kWindows, 1);
    RoughnessMeter meter(decode, bytes, layout->channels);
    Roughness total;
    for (std::uint64_t at = 0; at < layout->dataBytes; at += std::max<std::uint64_t>(part, kWindowBytes)) {
        const std::uint64_t from = at - at % frameBytes;
        in.clear();
        in.seekg(static_cast<std::streamoff>(layout->dataOffset + from));
        in.read(reinterpret_cast<char*>(window.data()),
                static_cast<std::streamsize>(std::min<std::uint64_t>(kWindowBytes, layout->dataBytes - from)));
        meter.Add(window.data(), static_cast<std::size_t>(in.gcount()), 0, total);
    }
    if (total.samples == 0)
        return std::nullopt;
    AudioVerdict verdict;
    verdict.almostSilent = static_cast<double>(total.quiet) >= kSilentShare * static_cast<double>(total.samples);
    verdict.roughness = total.spread > 0 && total.pairs > 0 ? total.Ratio() : 0;
    verdict.soundsLikeAudio = !verdict.almostSilent && total.IsSmoothAsAudio();
    return verdict;
}

}  // namespace kestrune
