// The waveform: the lowest and highest sample per column per channel, from a bounded read.
#include <gtest/gtest.h>

#include <fstream>
#include <unistd.h>

#include "TestSupport.h"
#include "Waveform.h"

namespace kestrune {
namespace {

using namespace kstrn::test;

// Bytes this process has read so far, as the kernel counts them.
std::uint64_t BytesRead()
{
    std::ifstream io("/proc/self/io");
    std::string key;
    std::uint64_t value = 0;
    while (io >> key >> value)
        if (key == "rchar:")
            return value;
    return 0;
}

Bytes Samples16(const std::vector<std::int16_t>& samples)
{
    Bytes out;
    for (const std::int16_t s : samples) {
        out.push_back(static_cast<std::uint8_t>(s));
        out.push_back(static_cast<std::uint8_t>(static_cast<std::uint16_t>(s) >> 8));
    }
    return out;
}

// Stereo: the left channel silent for the first half, then swinging between -0.5 and +0.25; the right always silent.
TEST(Waveform, EachColumnSpansItsSamplesPerChannel)
{
    std::vector<std::int16_t> samples;
    for (int frame = 0; frame < 4000; ++frame) {
        samples.push_back(frame < 2000 ? 0 : (frame % 2 ? 8192 : -16384));
        samples.push_back(0);
    }
    TempDir dir;
    WriteBytes(dir.File("a.wav"), CanonicalWav(PcmRecord(2, 8000, 16), Samples16(samples)));
    const auto waveform = ReadWavFileWaveform(dir.File("a.wav"), 4);
    ASSERT_TRUE(waveform);
    ASSERT_EQ(waveform->lanes.size(), 2u);
    const std::vector<std::pair<float, float>> left = {{0, 0}, {0, 0}, {-0.5f, 0.25f}, {-0.5f, 0.25f}};
    for (unsigned column = 0; column < 4; ++column) {
        EXPECT_FLOAT_EQ(waveform->lanes[0][column].low, left[column].first) << column;
        EXPECT_FLOAT_EQ(waveform->lanes[0][column].high, left[column].second) << column;
        EXPECT_FLOAT_EQ(waveform->lanes[1][column].low, 0) << column;
        EXPECT_FLOAT_EQ(waveform->lanes[1][column].high, 0) << column;
    }

    // Drawn: the silent columns are the centre line, the loud ones fill from -0.5 to +0.25 of the lane.
    const unsigned height = 12;  // rows 0..9 for the audio, the centre at row 5, the divider at row 11
    const std::vector<std::uint8_t> pixels = DrawWaveform(*waveform, height);
    ASSERT_EQ(pixels.size(), 4u * height * 2);
    const auto At = [&](unsigned x, unsigned y) { return pixels[y * 4 + x]; };
    EXPECT_EQ(At(0, 5), kInkAudio);
    EXPECT_EQ(At(0, 4), kInkBackground);
    EXPECT_EQ(At(0, 11), kInkDivider);
    for (unsigned y = 0; y < 10; ++y)
        EXPECT_EQ(At(3, y), y >= 4 && y <= 8 ? kInkAudio : kInkBackground) << y;
    EXPECT_EQ(At(3, height + 5), kInkAudio);           // the silent right lane
    EXPECT_EQ(At(3, 2 * height - 1), kInkBackground);  // no divider below the last lane
}

TEST(Waveform, NothingForWhatItCannotDecode)
{
    TempDir dir;
    WriteBytes(dir.File("noise.bin"), RandomBytes(1000, 1));
    EXPECT_FALSE(ReadWavFileWaveform(dir.File("noise.bin"), 100));
    EXPECT_FALSE(ReadWaveform(dir.File("missing.wav"), AudioSpan{{1, 16}, 2, 0, 1000}, 100));
    EXPECT_FALSE(ReadWaveform(dir.File("noise.bin"), AudioSpan{{1, 12}, 2, 0, 1000}, 100));
}

// A picture of hours of audio reads a few MiB of it, never the whole file.
TEST(Waveform, ReadsAFewMebibytesOfALongFile)
{
    TempDir dir;
    const std::string path = dir.File("long.raw");
    WriteBytes(path, ToneFrames(1000, 2, 16));
    ASSERT_EQ(truncate(path.c_str(), std::int64_t{2} << 30), 0);  // 2 GiB, a hole past the tone
    const std::uint64_t before = BytesRead();
    const auto waveform = ReadWaveform(path, AudioSpan{{1, 16}, 2, 0, std::uint64_t{2} << 30}, kWaveformWidth);
    const std::uint64_t read = BytesRead() - before;
    ASSERT_TRUE(waveform);
    EXPECT_LT(read, kWaveformReadBudget + (1u << 20)) << read;
    EXPECT_GT(waveform->lanes[0][0].high, 0.1f);  // the tone at the start
    EXPECT_FLOAT_EQ(waveform->lanes[0][kWaveformWidth - 1].high, 0);
}

}  // namespace
}  // namespace kestrune
