// Recordings whose whole header is gone: the encoding and the channels come from the audio, exactly,
// and noise or silence leave the default format.
#include <gtest/gtest.h>

#include <map>

#include "AudioMaterial.h"
#include "EngineTestFixture.h"

namespace kstrn::test {
namespace {

constexpr std::size_t kFrames = 30000;  // 0.68 s at 44100 Hz
// Held in 16 bits so that kDetermine | n fits a channel or bit field; the low part n is the
// fallback used when the audio says nothing clearly.
constexpr std::uint16_t kDetermine = KSTRN_DETERMINE;

// Tag 1 is integer PCM and 3 is IEEE float, as in the WAVE format tag; bits and byte order
// describe each encoded sample.
struct Encoding {
    const char* name;
    std::uint16_t tag;
    std::uint16_t bits;
    bool bigEndian;
};

// u8 has no big-endian entry, since byte order does not apply to one-byte samples.
const Encoding kEncodings[] = {
    {"u8", 1, 8, false},    {"s16le", 1, 16, false}, {"s16be", 1, 16, true}, {"s24le", 1, 24, false},
    {"s24be", 1, 24, true}, {"s32le", 1, 32, false}, {"s32be", 1, 32, true}, {"f32le", 3, 32, false},
    {"f32be", 3, 32, true}, {"f64le", 3, 64, false}, {"f64be", 3, 64, true},
};

// Caches the samples per material and channel count in a static map, so each pair is generated
// once across all cases; the returned reference stays valid because map elements never move when
// others are added.
const std::vector<double>& Samples(Material material, unsigned channels)
{
    static std::map<std::pair<Material, unsigned>, std::vector<double>> made;
    auto& samples = made[{material, channels}];
    if (samples.empty())
        samples = MaterialSamples(material, kFrames, channels);
    return samples;
}

// Channels and bits left to the audio, with fallbacks that are neither of the answers.
RepairOptions Determining(std::uint16_t channels = kDetermine | 3, std::uint16_t bits = kDetermine | 16)
{
    // The rate is never determined from the audio, so every expected header below carries 22050;
    // the fallbacks of 3 channels and 16 bits show up only when the audio is unclear.
    return RepairOptions{0x0409, "", channels, 22050, bits, {}};
}

class HeaderGone : public EngineTest, public ::testing::WithParamInterface<std::tuple<Encoding, unsigned, Material>> {};

TEST_P(HeaderGone, ComesBackExactWithTheFormatTheAudioTells)
{
    const auto& [encoding, channels, material] = GetParam();
    const std::vector<double>& samples = Samples(material, channels);

    // The source is bare encoded samples, with no header bytes in front at all.
    const RepairRun run = Repair(Source(Encode(samples, encoding.bits, encoding.tag, encoding.bigEndian)), Determining());

    ASSERT_EQ(run.result, 1);
    // The expected data uses Encode's default byte order, so a big-endian source must come back
    // converted, not copied.
    const Bytes expected = CanonicalWav(FormatRecord(encoding.tag, static_cast<std::uint16_t>(channels), 22050, encoding.bits),
                                        Encode(samples, encoding.bits, encoding.tag));
    EXPECT_TRUE(ReadBytes(run.outputPath) == expected);
    const std::string line = "Format determined from the audio: " + std::string(encoding.name) + ", " + std::to_string(channels) +
                             " channels, 22050 Hz (the default rate); ";
    const std::vector<std::string> log = run.TextsOf(KSTRN_REPORT_LOG_LINE);
    // rfind at position 0 is a prefix test: only the text up to the semicolon is checked, and the
    // expected line is printed on failure.
    EXPECT_TRUE(std::any_of(log.begin(), log.end(), [&](const std::string& l) { return l.rfind(line, 0) == 0; })) << line;
}

std::string CaseName(const ::testing::TestParamInfo<std::tuple<Encoding, unsigned, Material>>& info)
{
    const auto& [encoding, channels, material] = info.param;
    // Gives names such as s24be_6ch_music; any material other than Speech is named music.
    return std::string(encoding.name) + "_" + std::to_string(channels) + "ch_" + (material == Material::Speech ? "speech" : "music");
}

// Range excludes its end, so channels run 1 to 8: 11 encodings × 8 counts × 2 materials make 176
// cases.
INSTANTIATE_TEST_SUITE_P(EveryEncodingAndChannelCount, HeaderGone,
                         ::testing::Combine(::testing::ValuesIn(kEncodings), ::testing::Range(1u, 9u),
                                            ::testing::Values(Material::Speech, Material::Music)),
                         CaseName);

// What the caller fixed stays fixed; bits given without the encoding still tell integer from float.
struct GivenCase {
    const char* name;
    RepairOptions options;
    Encoding encoding;
    unsigned channels;
    // The channel count expected in the output header.
    std::uint16_t expectedChannels;
};

class GivenPart : public EngineTest, public ::testing::WithParamInterface<GivenCase> {};

TEST_P(GivenPart, IsUsedAsGivenAndTheRestIsDetermined)
{
    const GivenCase& c = GetParam();
    const std::vector<double>& samples = Samples(Material::Music, c.channels);
    const Bytes audio = Encode(samples, c.encoding.bits, c.encoding.tag, c.encoding.bigEndian);

    const RepairRun run = Repair(Source(audio), c.options);

    ASSERT_EQ(run.result, 1);
    EXPECT_EQ(ReadBytes(run.outputPath), CanonicalWav(FormatRecord(c.encoding.tag, c.expectedChannels, 22050, c.encoding.bits),
                                                      Encode(samples, c.encoding.bits, c.encoding.tag)));
}

// 32 bits alone cannot tell s32le from f32le, so the audio picks the tag; in
// BigEndianFloatBitsGiven the fallback of 1 loses to the 6 channels the audio shows, and a channel
// count of 0 counts as determine.
INSTANTIATE_TEST_SUITE_P(Cases, GivenPart,
                         ::testing::Values(GivenCase{"FloatBitsGiven", Determining(kDetermine | 2, 32), {"f32le", 3, 32, false}, 2, 2},
                                           GivenCase{"IntegerBitsGiven", Determining(kDetermine | 2, 32), {"s32le", 1, 32, false}, 2, 2},
                                           GivenCase{
                                               "BigEndianFloatBitsGiven", Determining(kDetermine | 1, 32), {"f32be", 3, 32, true}, 6, 6},
                                           GivenCase{"ChannelsGiven", Determining(4, kDetermine | 16), {"s24le", 1, 24, false}, 4, 4},
                                           GivenCase{"NoChannelsAtAll", Determining(0, 16), {"f64le", 3, 64, false}, 3, 3}),
                         [](const auto& info) { return std::string(info.param.name); });

// A format given in full, as before, is taken as it is even when the audio says otherwise.
TEST_F(EngineTest, AFormatGivenInFullIsNotSecondGuessed)
{
    const Bytes audio = Encode(Samples(Material::Speech, 2), 32, 3);

    // Channels 2 and bits 32 carry no determine flag, so the format is taken as given, integer
    // PCM, although the samples are float.
    const RepairRun run = Repair(Source(audio), RepairOptions{0x0409, "", 2, 22050, 32, {}});

    // The data bytes come back unchanged, only wrapped in the given integer header.
    EXPECT_EQ(ReadBytes(run.outputPath), CanonicalWav(PcmRecord(2, 22050, 32), audio));
}

// A chunk's format is never second-guessed either: the audio only speaks when nothing else does.
TEST_F(EngineTest, AFormatChunkOutranksTheAudio)
{
    const Bytes audio = Encode(Samples(Material::Music, 2), 16, 1);
    // The chunk says mono at 48000 Hz while the samples are stereo; the expected output is the
    // source byte for byte.
    const Bytes source = CanonicalWav(PcmRecord(1, 48000, 16), audio);

    const RepairRun run = Repair(Source(source), Determining());

    EXPECT_EQ(ReadBytes(run.outputPath), source);
}

Bytes Head(Bytes bytes, std::size_t size)
{
    // Truncates, so Head(..., 600) keeps 600 bytes: 300 mono 16-bit samples.
    bytes.resize(size);
    return bytes;
}

struct Unclear {
    const char* name;
    Bytes source;
};

class UnclearAudio : public EngineTest, public ::testing::WithParamInterface<Unclear> {};

TEST_P(UnclearAudio, FallsBackToTheDefaultsAndSaysSo)
{
    const RepairRun run = Repair(Source(GetParam().source), Determining());

    ASSERT_EQ(run.result, 1);
    // The output uses the fallbacks of Determining(), 3 channels and 16 bits, at the 22050 Hz
    // default rate, with the data untouched.
    EXPECT_EQ(ReadBytes(run.outputPath), CanonicalWav(PcmRecord(3, 22050, 16), GetParam().source));
    const std::vector<std::string> log = run.TextsOf(KSTRN_REPORT_LOG_LINE);
    EXPECT_NE(std::find(log.begin(), log.end(), "The format could not be determined clearly from the audio; the default format is used."),
              log.end());
}

// 0x80 is the zero level of unsigned 8-bit samples, so that case is silence for u8 too; noise uses
// seed 7.
INSTANTIATE_TEST_SUITE_P(Cases, UnclearAudio,
                         ::testing::Values(Unclear{"Noise", RandomBytes(240000, 7)}, Unclear{"Silence", Bytes(240000, 0)},
                                           Unclear{"SilenceOf8Bits", Bytes(240000, 0x80)},
                                           Unclear{"TooLittleAudio", Head(Encode(Samples(Material::Music, 1), 16, 1), 600)}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace kstrn::test
