// Short recordings whose header, and the first few frames behind it, were zeroed: the audio comes out
// in its own frames and channel order, with the format told by the audio.
#include <gtest/gtest.h>

#include "AudioMaterial.h"
#include "EngineTestFixture.h"

namespace kstrn::test {
namespace {

constexpr std::size_t kZeroed = 142;
constexpr std::uint32_t kRate = 11025;

struct ShortRecording {
    const char* name;
    std::uint16_t bits;
    Material material;
    bool extensible;  // what a recorder writes for samples wider than 16 bits
};

void PrintTo(const ShortRecording& r, std::ostream* os)
{
    *os << r.name;
}

// The list of information a recorder writes before the audio: the software that made the file.
Bytes InfoList()
{
    return Chunk("LIST", Concat({Text("INFO"), Chunk("ISFT", Concat({Text("Lavf60.3.100"), Bytes(1, 0)}))}));
}

class ZeroedHeader : public EngineTest, public ::testing::WithParamInterface<ShortRecording> {};

TEST_P(ZeroedHeader, ComesOutInWholeFramesInTheirChannelOrder)
{
    const ShortRecording& r = GetParam();
    const std::size_t frames = kRate * 3 / 10;
    const Bytes audio = Encode(MaterialSamples(r.material, frames, 2, kRate), r.bits, 1);
    const Bytes fmt = r.extensible ? ExtensibleFmt(1, 2, r.bits) : PcmRecord(2, kRate, r.bits);
    const Bytes intact = RiffWave(Concat({Chunk("fmt ", fmt), InfoList(), Chunk("data", audio)}));
    const std::size_t audioOffset = intact.size() - audio.size();
    ASSERT_LT(audioOffset, kZeroed);
    const Bytes source = Damaged(intact, 0, Bytes(kZeroed, 0));

    const RepairRun run = Repair(Source(source), RepairOptions{0x0409, "", KSTRN_DETERMINE | 2, kRate, KSTRN_DETERMINE | 16, {}});

    ASSERT_EQ(run.result, 1);
    const Bytes output = ReadBytes(run.outputPath);
    ASSERT_GE(output.size(), 44u);
    const Bytes expectedHeader = CanonicalWav(PcmRecord(2, kRate, r.bits), {});
    EXPECT_TRUE(std::equal(output.begin() + 8, output.begin() + 36, expectedHeader.begin() + 8)) << "fmt chunk of the output";
    const Bytes data(output.begin() + 44, output.end());
    const std::size_t blockAlign = 2u * r.bits / 8u;
    const std::size_t survived = source.size() - kZeroed;
    ASSERT_GE(data.size(), survived);
    // The data runs on the recording's own frame grid: whatever comes in front of the surviving audio
    // is whole frames of zeroed bytes.
    EXPECT_EQ(data.size() % blockAlign, 0u);
    EXPECT_TRUE(std::equal(data.end() - static_cast<std::ptrdiff_t>(survived), data.end(), source.begin() + kZeroed));
    EXPECT_TRUE(std::all_of(data.begin(), data.end() - static_cast<std::ptrdiff_t>(survived), [](std::uint8_t b) { return b == 0; }));
}

INSTANTIATE_TEST_SUITE_P(Cases, ZeroedHeader,
                         ::testing::Values(ShortRecording{"Speech16", 16, Material::Speech, false},
                                           ShortRecording{"Music16", 16, Material::Music, false},
                                           ShortRecording{"Speech32", 32, Material::Speech, true},
                                           ShortRecording{"Music32", 32, Material::Music, true},
                                           ShortRecording{"Music32PlainFmt", 32, Material::Music, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// A canonical header zeroed and nothing else: the 44 bytes are header, not silence, so the audio comes back
// exactly, in every encoding, with sound from its first frame (a recorder's noise floor) or, where the frame
// grid rules out a headerless file, with silence first (music that fades in from digital zero).
struct CanonicalCase {
    const char* name;
    std::uint16_t tag, channels, bits;
    bool noiseFloor;
};

void PrintTo(const CanonicalCase& c, std::ostream* os)
{
    *os << c.name;
}

class ZeroedCanonicalHeader : public EngineTest, public ::testing::WithParamInterface<CanonicalCase> {};

TEST_P(ZeroedCanonicalHeader, ComesBackExact)
{
    const CanonicalCase& c = GetParam();
    std::vector<double> samples = MaterialSamples(Material::Music, 44100 / 2, c.channels);
    if (c.noiseFloor)
        for (std::size_t i = 0; i < samples.size(); ++i)
            samples[i] += (i % 2 ? 3e-4 : -3e-4);
    const Bytes audio = Encode(samples, c.bits, c.tag);
    const Bytes record = FormatRecord(c.tag, c.channels, 44100, c.bits);
    const Bytes source = Damaged(CanonicalWav(record, audio), 0, Bytes(44, 0));

    const RepairRun run = Repair(Source(source), RepairOptions{0x0409, "", KSTRN_DETERMINE, 44100, KSTRN_DETERMINE | 16, {}});

    ASSERT_EQ(run.result, 1);
    EXPECT_EQ(ReadBytes(run.outputPath), CanonicalWav(record, audio));
}

INSTANTIATE_TEST_SUITE_P(Cases, ZeroedCanonicalHeader,
                         ::testing::Values(CanonicalCase{"U8Mono", 1, 1, 8, false}, CanonicalCase{"S16MonoNoiseFloor", 1, 1, 16, true},
                                           CanonicalCase{"S16StereoNoiseFloor", 1, 2, 16, true},
                                           CanonicalCase{"S24Stereo", 1, 2, 24, false},
                                           CanonicalCase{"S24StereoNoiseFloor", 1, 2, 24, true},
                                           CanonicalCase{"F32SixChannels", 3, 6, 32, false},
                                           CanonicalCase{"F64SixChannels", 3, 6, 64, false}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace kstrn::test
