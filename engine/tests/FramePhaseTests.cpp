// The frame phase test on its own: which offset it picks for audio behind leads of every kind, and what it reads.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

#include "CFileEx.h"
#include "FramePhase.h"
#include "TestSupport.h"

namespace kstrn::test {
namespace {

PCMFormat Format(std::uint16_t tag, std::uint16_t channels, std::uint16_t bits)
{
    return PCMFormatFromBytes(FormatRecord(tag, channels, 48000, bits).data());
}

// 16-bit audio in a 24-bit container: a zero low byte under every sample.
Bytes SixteenBitsInTwentyFour(const Bytes& audio16)
{
    Bytes padded;
    for (std::size_t i = 0; i + 1 < audio16.size(); i += 2)
        padded.insert(padded.end(), {0, audio16[i], audio16[i + 1]});
    return padded;
}

// Float audio converted from samples of fewer bits: the low bytes of every mantissa are zero.
template <typename From, typename To> Bytes Widened(const Bytes& audio, double scale)
{
    Bytes wide;
    for (std::size_t i = 0; i + sizeof(From) <= audio.size(); i += sizeof(From)) {
        From sample;
        std::memcpy(&sample, audio.data() + i, sizeof sample);
        const To value = static_cast<To>(sample * scale);
        const auto* bytes = reinterpret_cast<const std::uint8_t*>(&value);
        wide.insert(wide.end(), bytes, bytes + sizeof value);
    }
    return wide;
}

// A pure tone, 16-bit mono at 48 kHz.
Bytes Tone(double frequency, int samples, double level)
{
    Bytes audio;
    for (int i = 0; i < samples; ++i) {
        const auto s = static_cast<std::int16_t>(std::lround(32767 * level * std::sin(2 * M_PI * frequency * i / 48000.0)));
        audio.insert(audio.end(), {static_cast<std::uint8_t>(s & 0xFF), static_cast<std::uint8_t>((s >> 8) & 0xFF)});
    }
    return audio;
}

// 16-bit audio shifted by a constant share of full scale.
Bytes WithDcOffset(Bytes audio16, double offset)
{
    for (std::size_t i = 0; i + 1 < audio16.size(); i += 2) {
        const int s = static_cast<std::int16_t>(audio16[i] | (audio16[i + 1] << 8)) + static_cast<int>(offset * 32768);
        audio16[i] = static_cast<std::uint8_t>(s & 0xFF);
        audio16[i + 1] = static_cast<std::uint8_t>((s >> 8) & 0xFF);
    }
    return audio16;
}

struct PhaseCase {
    const char* name;
    PCMFormat format;
    Bytes lead;   // what lies in front of the audio: header bytes, zeroed or not
    Bytes audio;  // the measured stretch ends with it
    std::uint64_t expected;
    bool startIsFound = false;
    Bytes tail = {};  // after the end of the audio, outside what is measured
};

void PrintTo(const PhaseCase& c, std::ostream* os)
{
    *os << c.name;
}

class FramePhase : public ::testing::TestWithParam<PhaseCase> {
protected:
    TempDir m_dir;
};

TEST_P(FramePhase, PicksTheOffsetWhereWholeFramesBegin)
{
    const PhaseCase& c = GetParam();
    const std::string path = m_dir.File("audio.bin");
    WriteBytes(path, Concat({c.lead, c.audio, c.tail}));
    CFileEx reader;
    ASSERT_TRUE(reader.Open(U16(path), CFile::modeRead, nullptr));
    EXPECT_EQ(AlignedAudioStart(reader, c.format, 0, c.lead.size() + c.audio.size(), c.startIsFound), c.expected);
}

const PCMFormat kPcm16Stereo = Format(1, 2, 16);
const PCMFormat kPcm24Stereo = Format(1, 2, 24);
const Bytes kTones16 = ToneFrames(20000, 2, 16);
const Bytes kTones24 = ToneFrames(20000, 2, 24);

PCMFormat WithBlockAlign(PCMFormat format, std::uint16_t blockAlign)
{
    format.nBlockAlign = blockAlign;
    return format;
}

// Expected offsets: the lead's length modulo the block align, where the first whole frame of the audio begins.
INSTANTIATE_TEST_SUITE_P(
    Engine, FramePhase,
    ::testing::Values(
        PhaseCase{"AlignedAudioKeepsItsStart", kPcm16Stereo, {}, kTones16, 0},
        PhaseCase{"Pcm16HalfASampleIn", kPcm16Stereo, Bytes(1, 0), kTones16, 1},
        // A header of 142 bytes (fmt and LIST chunks): whole samples, but the channels would swap.
        PhaseCase{"Pcm16StereoBehindAZeroedListHeader", kPcm16Stereo, Bytes(142, 0), kTones16, 2},
        PhaseCase{"Pcm16StereoBehindGarbage", kPcm16Stereo, RandomBytes(142, 4), kTones16, 2},
        PhaseCase{"Pcm24StereoBehindACanonicalHeader", kPcm24Stereo, Bytes(44, 0), kTones24, 2},
        PhaseCase{"Pcm24StereoBehindAnEighteenByteFmt", kPcm24Stereo, Bytes(46, 0), kTones24, 4},
        PhaseCase{"Pcm24SixChannels", Format(1, 6, 24), Bytes(44, 0), ToneFrames(8000, 6, 24), 8},
        PhaseCase{"Pcm24SixChannelsWholeSamplesIn", Format(1, 6, 24), Bytes(78, 0), ToneFrames(8000, 6, 24), 6},
        // Quiet audio read two bytes late decodes as itself 256 times louder: as smooth for its size.
        PhaseCase{"QuietPcm24", kPcm24Stereo, Bytes(44, 0), ToneFrames(20000, 2, 24, 1, 0.003), 2},
        PhaseCase{"QuietPcm24Aligned", kPcm24Stereo, {}, ToneFrames(20000, 2, 24, 1, 0.003), 0},
        PhaseCase{"QuietPcm24OneByteIn", kPcm24Stereo, Bytes(1, 0), ToneFrames(20000, 2, 24, 1, 0.003), 1},
        PhaseCase{"Pcm32Stereo", Format(1, 2, 32), Bytes(46, 0), ToneFrames(20000, 2, 32), 6},
        PhaseCase{"Pcm8Stereo", Format(1, 2, 8), Bytes(45, 0), ToneFrames(20000, 2, 8), 1},
        PhaseCase{"Float32Stereo", Format(3, 2, 32), Bytes(46, 0), ToneFrames(20000, 2, 32, 3), 6},
        PhaseCase{"Float32QuadBehindAnExtensibleHeader", Format(3, 4, 32), Bytes(68, 0), ToneFrames(10000, 4, 32, 3), 4},
        PhaseCase{"Float64Mono", Format(3, 1, 64), Bytes(44, 0), ToneFrames(20000, 1, 64, 3), 4},
        // Read at a broken phase, such floats take their exponent from a zero byte and come out near 1e-300.
        PhaseCase{"Float64FromSixteenBits", Format(3, 2, 64), Bytes(46, 0), Widened<std::int16_t, double>(kTones16, 1 / 32768.0), 14},
        PhaseCase{"Float32FromSixteenBits", Format(3, 2, 32), Bytes(46, 0), Widened<std::int16_t, float>(kTones16, 1 / 32768.0), 6},
        PhaseCase{"Float64FromFloat32", Format(3, 2, 64), Bytes(5, 0), Widened<float, double>(ToneFrames(20000, 2, 32, 3), 1), 5},
        // Read one byte off, such audio decodes small and smooth: its padding byte lands on top.
        PhaseCase{"Pcm16InA24BitContainerAligned", kPcm24Stereo, {}, SixteenBitsInTwentyFour(kTones16), 0},
        PhaseCase{"Pcm16InA24BitContainerBehindAHeader", kPcm24Stereo, Bytes(46, 0), SixteenBitsInTwentyFour(kTones16), 4},
        PhaseCase{"LongAudioBehindLongSilence", kPcm24Stereo, Bytes((3 << 20) + 44, 0), ToneFrames(200000, 2, 24), 2},
        // The frames end with the audio, not with the file.
        PhaseCase{"AudioFollowedByAChunk", kPcm24Stereo, Bytes(44, 0), kTones24, 2, false, Text("xyz")},
        // A start that came from a chunk header is trusted to be a frame start, unless part of a sample is off.
        PhaseCase{"FoundStartKeepsItsChannelOrder", kPcm16Stereo, Bytes(2, 0), kTones16, 0, true},
        PhaseCase{"FoundStartOffByPartOfASample", kPcm16Stereo, Bytes(3, 0), kTones16, 3, true},
        PhaseCase{"RandomPcm16", kPcm16Stereo, {}, RandomBytes(50002, 1), 0},
        PhaseCase{"RandomPcm24", kPcm24Stereo, {}, RandomBytes(50003, 2), 0},
        PhaseCase{"RandomPcm8", Format(1, 2, 8), {}, RandomBytes(50001, 3), 0},
        PhaseCase{"RandomFloat32", Format(3, 2, 32), {}, RandomBytes(50002, 4), 0},
        PhaseCase{"RandomFloat64", Format(3, 1, 64), {}, RandomBytes(50004, 5), 0},
        PhaseCase{"Silence", kPcm16Stereo, {}, Bytes(50002, 0), 0},
        PhaseCase{"SilenceBehindGarbage", kPcm24Stereo, RandomBytes(44, 6), Bytes(50000, 0), 0},
        PhaseCase{"TooLittleAudio", Format(1, 1, 16), Bytes(1, 0), Tone(1000, 250, 0.5), 0},
        PhaseCase{"JustEnoughAudio", Format(1, 1, 16), Bytes(1, 0), Tone(1000, 260, 0.5), 1},
        // A full-scale 5 kHz tone steps 60 % as far as noise: less than twice as smooth proves nothing.
        PhaseCase{"NotTwiceAsSmoothIsNoProof", Format(1, 1, 16), Bytes(1, 0), Tone(5000, 20000, 1), 0},
        PhaseCase{"AudioFarOffCentreKeepsItsStart", kPcm16Stereo, {}, WithDcOffset(ToneFrames(20000, 2, 16, 1, 0.05), 0.2), 0},
        PhaseCase{"CompressedFormatIsLeftAlone", Format(2, 2, 16), Bytes(1, 0), kTones16, 0},
        PhaseCase{"TwelveBitsAreLeftAlone", Format(1, 2, 12), Bytes(1, 0), kTones16, 0},
        PhaseCase{"BlockAlignThatDisagreesIsLeftAlone", WithBlockAlign(kPcm16Stereo, 6), Bytes(1, 0), kTones16, 0}),
    [](const auto& info) { return std::string(info.param.name); });

std::string g_measuredPath;
std::uint64_t g_bytesRead = 0;
bool CountRead(const std::string& path, std::uint64_t, std::size_t count)
{
    if (path == g_measuredPath)
        g_bytesRead += count;
    return false;
}

TEST(FramePhaseCost, ReadsAtMostTwoMebibytesOfAnyFile)
{
    TempDir dir;
    g_measuredPath = dir.File("large.bin");
    const Bytes tones = ToneFrames(20000, 2, 24);
    WriteBytes(g_measuredPath, Concat({Bytes(44, 0), tones}));
    const int fd = open(g_measuredPath.c_str(), O_WRONLY);
    ASSERT_EQ(ftruncate(fd, 1ll << 30), 0);  // a sparse GiB
    close(fd);

    CFileEx reader;
    ASSERT_TRUE(reader.Open(U16(g_measuredPath), CFile::modeRead, nullptr));
    g_bytesRead = 0;
    CFile::SetReadFaultHook(CountRead);
    AlignedAudioStart(reader, kPcm24Stereo, 0, reader.GetLength(), false);
    CFile::SetReadFaultHook(nullptr);
    EXPECT_GT(g_bytesRead, 0u);
    EXPECT_LE(g_bytesRead, 2u << 20);
}

}  // namespace
}  // namespace kstrn::test
