// Reading and drawing the picture of the audio.
#include "Waveform.h"

#include <algorithm>
#include <cmath>
#include <fstream>

namespace kestrune {

std::optional<Waveform> ReadWaveform(const std::string& path, const AudioSpan& span, unsigned columns)
{
    const unsigned bytes = span.encoding.bits / 8u;
    const SampleDecoder decode = DecoderFor(span.encoding);
    std::ifstream in(path, std::ios::binary);
    if (!decode || span.channels == 0 || columns == 0 || !in)
        return std::nullopt;
    // Any trailing partial frame is left out of `frames` by the integer division.
    const std::uint64_t frameBytes = std::uint64_t{bytes} * span.channels;
    const std::uint64_t frames = span.bytes / frameBytes;
    // Frames read per column: all of them while the budget lasts, else an equal share of it.
    const std::uint64_t perColumn = (frames + columns - 1) / columns;
    // Example: 2 channels of 16 bits give frameBytes 4, so the budget allows 4 MiB / 4 / 600 =
    // 1747 frames per column; ten minutes at 48 kHz (28,800,000 frames) has 48,000 per column, so
    // only 1747 are read. The max keeps at least one frame even when one frame per column would
    // exceed the budget.
    const std::uint64_t readPerColumn = std::max<std::uint64_t>(1, std::min(perColumn, kWaveformReadBudget / frameBytes / columns));

    Waveform waveform;
    waveform.lanes.assign(span.channels, std::vector<WaveformColumn>(columns));
    // The window is sized once for the longest read and reused for every column.
    std::vector<std::uint8_t> window(static_cast<std::size_t>(readPerColumn * frameBytes));
    for (unsigned column = 0; column < columns; ++column) {
        // Column boundaries come from integer division; with fewer frames than columns some
        // columns are empty and keep their {0, 0}.
        const std::uint64_t first = frames * column / columns;
        const std::uint64_t last = frames * (column + 1) / columns;
        if (first >= last)
            continue;
        const std::uint64_t count = std::min(readPerColumn, last - first);
        // A short read at the end of the file sets failbit, which would make every later seek fail
        // unless it is cleared.
        in.clear();
        in.seekg(static_cast<std::streamoff>(span.offset + first * frameBytes));
        in.read(reinterpret_cast<char*>(window.data()), static_cast<std::streamsize>(count * frameBytes));
        // Only whole frames of what was actually read are decoded.
        const std::uint64_t got = static_cast<std::uint64_t>(std::max<std::streamsize>(in.gcount(), 0)) / frameBytes;
        for (std::size_t channel = 0; channel < span.channels; ++channel) {
            // The start values are inverted so that low <= high holds only after at least one
            // non-NaN sample; an all-NaN column keeps {0, 0}.
            float low = 1, high = -1;
            for (std::uint64_t frame = 0; frame < got; ++frame) {
                const double value = decode(window.data() + frame * frameBytes + channel * bytes);
                if (std::isnan(value))
                    continue;
                low = std::min(low, static_cast<float>(std::clamp(value, -1.0, 1.0)));
                high = std::max(high, static_cast<float>(std::clamp(value, -1.0, 1.0)));
            }
            if (low <= high)
                waveform.lanes[channel][column] = {low, high};
        }
    }
    return waveform;
}

std::optional<Waveform> ReadWavFileWaveform(const std::string& path, unsigned columns)
{
    const std::optional<AudioSpan> audio = WavFileAudio(path);
    if (!audio)
        return std::nullopt;
    return ReadWaveform(path, *audio, columns);
}

std::vector<std::uint8_t> DrawWaveform(const Waveform& waveform, unsigned laneHeight)
{
    const std::size_t width = waveform.lanes.empty() ? 0 : waveform.lanes.front().size();
    std::vector<std::uint8_t> pixels(width * laneHeight * waveform.lanes.size(), kInkBackground);
    if (laneHeight < 3)
        return pixels;
    // +1 at the top of a lane, -1 at its bottom; the lane's last row divides it from the next.
    const double half = (laneHeight - 2) / 2.0;
    // Example with laneHeight 48: half is 23, so +1 maps to row 0, 0 to row 23 and -1 to row 46,
    // leaving row 47 for the divider.
    const auto Row = [&](double value) { return static_cast<unsigned>(std::lround(half - value * half)); };
    for (std::size_t lane = 0; lane < waveform.lanes.size(); ++lane) {
        std::uint8_t* top = pixels.data() + lane * laneHeight * width;
        // The centre line is drawn before the audio, which paints over it where they meet.
        std::fill_n(top + Row(0) * width, width, kInkCentre);
        // The bottom lane gets no divider.
        if (lane + 1 < waveform.lanes.size())
            std::fill_n(top + (laneHeight - 1) * width, width, kInkDivider);
        for (std::size_t x = 0; x < width; ++x) {
            const WaveformColumn& c = waveform.lanes[lane][x];
            // High maps to the smaller row number; an empty {0, 0} column still paints the single
            // centre pixel.
            for (unsigned y = Row(c.high); y <= Row(c.low); ++y)
                top[y * width + x] = kInkAudio;
        }
    }
    return pixels;
}

}  // namespace kestrune
