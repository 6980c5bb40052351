// The format record: plausibility, defaults from the caller's options, and the canonical header.
#include <gtest/gtest.h>

#include <cstring>

#include "COptions.h"
#include "EngineText.h"
#include "PCMFormat.h"
#include "TestSupport.h"

namespace kstrn::test {
namespace {

// Goes through the byte record, the same path a format read from a file header takes.
PCMFormat Record(std::uint16_t tag, std::uint16_t channels, std::uint32_t rate, std::uint16_t bits)
{
    return PCMFormatFromBytes(FormatRecord(tag, channels, rate, bits).data());
}

struct PlausibilityCase {
    const char* name;
    PCMFormat format;
    bool plausible;
};

class Plausibility : public ::testing::TestWithParam<PlausibilityCase> {};

TEST_P(Plausibility, Decides)
{
    EXPECT_EQ(IsPlausibleFormat(GetParam().format), GetParam().plausible);
}

// Works on a copy, so the given format is left as it was; lambdas without captures convert to the
// function pointer.
PCMFormat With(PCMFormat f, void (*change)(PCMFormat&))
{
    change(f);
    return f;
}

// Each bound is tested on both sides: channels 1 to 8192, rate 4000 to 384000, bits up to 64, and
// tag 0 never passes.
INSTANTIATE_TEST_SUITE_P(
    Engine, Plausibility,
    ::testing::Values(
        PlausibilityCase{"BuiltInDefault", DefaultPCMFormat(), true}, PlausibilityCase{"Extensible", Record(0xFFFE, 2, 48000, 24), true},
        PlausibilityCase{"TagZero", Record(0, 2, 44100, 16), false}, PlausibilityCase{"Channels8192", Record(1, 8192, 8000, 8), true},
        PlausibilityCase{"Channels8193", Record(1, 8193, 8000, 8), false}, PlausibilityCase{"ChannelsZero", Record(1, 0, 44100, 16), false},
        PlausibilityCase{"Rate4000", Record(1, 1, 4000, 16), true}, PlausibilityCase{"Rate3999", Record(1, 1, 3999, 16), false},
        PlausibilityCase{"Rate384000", Record(1, 2, 384000, 32), true}, PlausibilityCase{"Rate384001", Record(1, 2, 384001, 32), false},
        PlausibilityCase{"Bits64", Record(3, 2, 44100, 64), true}, PlausibilityCase{"Bits65", Record(1, 2, 44100, 65), false},
        PlausibilityCase{"Bits12CountAsOneByte", Record(1, 2, 44100, 12), true},
        PlausibilityCase{"Bits4NeverPass", Record(1, 2, 44100, 4), false},
        PlausibilityCase{"AvgBytesWrong", With(DefaultPCMFormat(), [](PCMFormat& f) { f.nAvgBytesPerSec += 1; }), false},
        PlausibilityCase{"BlockAlignWrong", With(DefaultPCMFormat(), [](PCMFormat& f) { f.nBlockAlign = 2; }), false},
        // 8192 channels of 8 bytes make a block align of 65536, compared modulo 65536.
        PlausibilityCase{"BlockAlignWrapsToZero", Record(1, 8192, 4000, 64), true},
        PlausibilityCase{"BlockAlignUnwrapped", With(Record(1, 8192, 4000, 64), [](PCMFormat& f) { f.nBlockAlign = 0xFFFF; }), false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PCMFormat, DefaultIsTheSixteenBytesOfCdAudio)
{
    const Bytes expected = {0x01, 0x00, 0x02, 0x00, 0x44, 0xAC, 0x00, 0x00, 0x10, 0xB1, 0x02, 0x00, 0x04, 0x00, 0x10, 0x00};
    const PCMFormat f = DefaultPCMFormat();
    // memcmp compares raw memory, so this also holds PCMFormat to exactly these 16 bytes in
    // memory, with no padding.
    EXPECT_EQ(std::memcmp(&f, expected.data(), 16), 0);
}

struct OptionsCase {
    std::uint16_t channels;
    std::uint32_t rate;
    std::uint16_t bits;
    std::uint32_t avgBytes;
    std::uint16_t blockAlign;
    // With KSTRN_DETERMINE (or no channels at all) the value is a fallback and the audio is asked.
    std::uint16_t fallbackChannels = channels;
    std::uint16_t fallbackBits = bits;
    // Five-value cases keep these defaults: fallback equal to the given value, nothing determined.
    bool determineChannels = false;
    bool determineBits = false;
};

class DefaultFromOptions : public ::testing::TestWithParam<OptionsCase> {};

// The caller's three values are taken unchecked; the derived fields follow the record's arithmetic.
TEST_P(DefaultFromOptions, DerivesTheFormat)
{
    const OptionsCase& c = GetParam();
    const std::u16string sample = u"/x/sample.wav";
    // Value-initialised, so every field not set below is zero.
    TOptionsStruct options{};
    options.wLangID = 0x0411;
    options.lpszSampleFile = sample.c_str();
    options.wNumChannels = c.channels;
    options.dwSampleRate = c.rate;
    options.wBitsPerSample = c.bits;
    COptions o;
    o.SetOptions(&options);
    EXPECT_EQ(o.m_fmtDefault.wFormatTag, 1);
    EXPECT_EQ(o.m_fmtDefault.nChannels, c.fallbackChannels);
    EXPECT_EQ(o.m_fmtDefault.nSamplesPerSec, c.rate);
    EXPECT_EQ(o.m_fmtDefault.wBitsPerSample, c.fallbackBits);
    EXPECT_EQ(o.m_bDetermineChannels, c.determineChannels);
    EXPECT_EQ(o.m_bDetermineBits, c.determineBits);
    EXPECT_EQ(o.m_fmtDefault.nAvgBytesPerSec, c.avgBytes);
    EXPECT_EQ(o.m_fmtDefault.nBlockAlign, c.blockAlign);
    EXPECT_EQ(o.m_strSampleFile, sample);
    // SetOptions sets the engine language for the whole process; the next line resets it so later
    // tests do not inherit 0x0411.
    EXPECT_EQ(GetEngineLanguage(), 0x0411);
    SetEngineLanguage(0);
}

// Bytes per sample use integer division: 12 bits give 1 byte, so block align 2 and 88200 a second.
// A channel count of 0 falls back to 2 and also determines bits. 8192 × 8 = 65536 wraps to a block
// align of 0, while the average rate uses the unwrapped 65536 (4000 × 65536 = 262144000). In the
// last case, 32767 × 8 = 262136 gives 65528 in 16 bits, and 4294967295 × 262136 wraps to
// 0xFFFC0008 in 32 bits.
INSTANTIATE_TEST_SUITE_P(Engine, DefaultFromOptions,
                         ::testing::Values(OptionsCase{2, 44100, 16, 176400, 4}, OptionsCase{1, 8000, 8, 8000, 1},
                                           OptionsCase{6, 96000, 24, 1728000, 18}, OptionsCase{2, 44100, 12, 88200, 2},
                                           OptionsCase{0, 44100, 24, 264600, 6, 2, 24, true, true},
                                           OptionsCase{KSTRN_DETERMINE | 6, 48000, 32, 1152000, 24, 6, 32, true, false},
                                           OptionsCase{1, 22050, KSTRN_DETERMINE, 44100, 2, 1, 16, false, true},
                                           OptionsCase{KSTRN_DETERMINE, 8000, KSTRN_DETERMINE | 8, 16000, 2, 2, 8, true, true},
                                           OptionsCase{2, 44100, 0, 0, 0}, OptionsCase{8192, 4000, 64, 262144000, 0},
                                           // 32-bit arithmetic wraps the average rate
                                           OptionsCase{32767, 4294967295u, 64, 0xFFFC0008u, 65528}));

TEST(COptions, NullSampleIsEmptyAndNullRecordKeepsTheBuiltInDefault)
{
    TOptionsStruct options{};
    // A null path clears the value left from before.
    options.lpszSampleFile = nullptr;
    COptions o;
    o.m_strSampleFile = u"stale";
    o.SetOptions(&options);
    EXPECT_TRUE(o.m_strSampleFile.empty());

    COptions untouched;
    // A null record leaves m_fmtDefault at the built-in default.
    untouched.SetOptions(nullptr);
    const PCMFormat builtIn = DefaultPCMFormat();
    EXPECT_EQ(std::memcmp(&untouched.m_fmtDefault, &builtIn, 16), 0);
}

TEST(WAVHeader, IsTheCanonicalFortyFourBytes)
{
    // 10036 is the data size 10000 plus the 36 header bytes that follow the RIFF size field.
    const auto h = BuildWAVHeader(PCMFormatFromBytes(PcmRecord(1, 8000, 8).data()), 10000);
    EXPECT_EQ(Bytes(h.begin(), h.end()),
              Concat({Text("RIFF"), LE32(10036), Text("WAVEfmt "), LE32(16), PcmRecord(1, 8000, 8), Text("data"), LE32(10000)}));
}

struct SizeCase {
    std::uint32_t dataSize;
    std::uint32_t riffSize;
};

class HeaderSizes : public ::testing::TestWithParam<SizeCase> {};

TEST_P(HeaderSizes, RiffSizeIsDataSizePlus36Modulo32Bits)
{
    const auto h = BuildWAVHeader(DefaultPCMFormat(), GetParam().dataSize);
    const Bytes bytes(h.begin(), h.end());
    // Offset 4 holds the RIFF size and offset 40 the data size.
    EXPECT_EQ(GetLE32(bytes, 4), GetParam().riffSize);
    EXPECT_EQ(GetLE32(bytes, 40), GetParam().dataSize);
}

// 0xFFFFFFFF + 36 wraps to 35; 0xFFFFFFDB is the largest data size whose RIFF size (0xFFFFFFFF)
// does not wrap.
INSTANTIATE_TEST_SUITE_P(Engine, HeaderSizes,
                         ::testing::Values(SizeCase{0, 36}, SizeCase{10000, 10036}, SizeCase{0xFFFFFFFF, 35},
                                           SizeCase{0xFFFFFFDB, 0xFFFFFFFF}));

}  // namespace
}  // namespace kstrn::test
