// kestrune-cli's pieces: output names, the summary and JSON texts, the header read-back.
#include <gtest/gtest.h>

#include <filesystem>

#include "FileResult.h"
#include "LanguageTable.h"
#include "OutputFiles.h"
#include "OutputName.h"
#include "TestSupport.h"
#include "WrittenFormat.h"

namespace kestrune::cli {
namespace {

using kstrn::test::Bytes;
using kstrn::test::TempDir;

// One row of the naming table: a source path and the output path the default naming must give for
// it.
struct NameCase {
    std::string source;
    std::string output;
};

class DefaultOutputName : public ::testing::TestWithParam<NameCase> {};

TEST_P(DefaultOutputName, PutsFixedBeforeTheExtension)
{
    EXPECT_EQ(kestrune::DefaultOutputPath(GetParam().source), GetParam().output);
}

// Only the last dot of the file name starts the extension: "a.b.wav" keeps "a.b", a dot in a
// folder name is ignored, the extension keeps its case, and a name that is only ".wav" becomes
// "_fixed.wav".
INSTANTIATE_TEST_SUITE_P(Cli, DefaultOutputName,
                         ::testing::Values(NameCase{"take1.wav", "take1_fixed.wav"}, NameCase{"/rec/take1.wav", "/rec/take1_fixed.wav"},
                                           NameCase{"take1.WAV", "take1_fixed.WAV"}, NameCase{"/rec.old/take1", "/rec.old/take1_fixed"},
                                           NameCase{"a.b.wav", "a.b_fixed.wav"}, NameCase{"dir/.wav", "dir/_fixed.wav"}));

// An explicit output path wins. Without one, the default name goes beside the source, or into the
// output folder when one is given.
TEST(OutputPathFor, TakesTheGivenOutputOrTheDefaultNameInTheOutputFolder)
{
    EXPECT_EQ(OutputPathFor("/rec/a.wav", "/x/y.wav", ""), "/x/y.wav");
    EXPECT_EQ(OutputPathFor("/rec/a.wav", "", ""), "/rec/a_fixed.wav");
    EXPECT_EQ(OutputPathFor("/rec/a.wav", "", "/out"), "/out/a_fixed.wav");
}

struct DurationCase {
    double seconds;
    std::string text;
};

class Duration : public ::testing::TestWithParam<DurationCase> {};

TEST_P(Duration, ReadsAtAGlance)
{
    EXPECT_EQ(FormatDuration(GetParam().seconds), GetParam().text);
}

// Durations show as m:ss.t under an hour and h:mm:ss.t above it. Rounding to tenths carries, so
// 59.96 s gives "1:00.0", and 3723.44 s (1 h 2 min 3.44 s) gives "1:02:03.4".
INSTANTIATE_TEST_SUITE_P(Cli, Duration,
                         ::testing::Values(DurationCase{0, "0:00.0"}, DurationCase{201.5, "3:21.5"}, DurationCase{59.96, "1:00.0"},
                                           DurationCase{3723.44, "1:02:03.4"}, DurationCase{24351.33, "6:45:51.3"}));

struct SizeCase {
    std::uint64_t bytes;
    std::string text;
};

class Size : public ::testing::TestWithParam<SizeCase> {};

TEST_P(Size, UsesDecimalUnits)
{
    EXPECT_EQ(FormatSize(GetParam().bytes), GetParam().text);
}

// Units step by 1000 with one decimal, and rounding carries into the next unit: 999960 bytes give
// "1.0 MB", not "1000.0 kB".
INSTANTIATE_TEST_SUITE_P(Cli, Size,
                         ::testing::Values(SizeCase{0, "0 B"}, SizeCase{999, "999 B"}, SizeCase{1000, "1.0 kB"},
                                           SizeCase{35400000, "35.4 MB"}, SizeCase{999960, "1.0 MB"}, SizeCase{4295032912ull, "4.3 GB"}));

TEST(ResultTexts, SummaryFailureAndJson)
{
    FileResult ok;
    ok.source = "take1.wav";
    ok.output = "take1_fixed.wav";
    ok.repaired = true;
    ok.bytesWritten = 35443800;
    // The data size of 35443800 bytes over the byte rate of 176400 gives 200.929 s. That shows as
    // "3:20.9" in the summary and as 200.929 in JSON, and the same size reads as 35.4 MB.
    ok.format = WrittenFormat{{1, 2, 44100, 16, 176400, 44, 35443800, false}, 35443844};
    ok.formatSource = "chunk";
    ok.verdict = AudioVerdict{true, false, 0.2134};
    // The summary rounds roughness to two decimals (0.2134 to 0.21), while the JSON text keeps
    // three (0.213).
    EXPECT_EQ(SummaryLine(ok),
              "take1.wav -> take1_fixed.wav: PCM 2 ch 44100 Hz 16 bit, 3:20.9, 35.4 MB, sounds like audio (roughness 0.21)");
    EXPECT_EQ(JsonLine(ok), "{\"source\":\"take1.wav\",\"output\":\"take1_fixed.wav\",\"result\":1,\"bytes_written\":35443800,"
                            "\"format\":{\"container\":\"WAVE\",\"tag\":1,\"tag_name\":\"PCM\",\"channels\":2,\"rate\":44100,\"bits\":16,"
                            "\"duration\":200.929},\"format_source\":\"chunk\",\"sounds_like_audio\":true,\"roughness\":0.213,"
                            "\"almost_silent\":false,\"errors\":[]}");
    ok.verdict = AudioVerdict{false, false, 1.387};
    EXPECT_NE(SummaryLine(ok).find(", sounds like noise (roughness 1.39)"), std::string::npos);
    EXPECT_NE(JsonLine(ok).find("\"sounds_like_audio\":false,\"roughness\":1.387,\"almost_silent\":false"), std::string::npos);
    ok.verdict = AudioVerdict{false, true, 0};
    EXPECT_NE(SummaryLine(ok).find(", almost all silence"), std::string::npos);

    FileResult bad;
    bad.source = "q\"uote\\d\x01.wav";
    bad.output = "\xff\xed\xa0\x80\xc3\xa9.wav";  // not UTF-8, a surrogate spelled in UTF-8, then real UTF-8
    bad.errors = {"Share violation when opening the file 'x'.\nPlease close it."};
    // The failure line joins the error's lines with a space, while JSON keeps the newline, escaped
    // as \n.
    EXPECT_EQ(FailureLine(bad), "q\"uote\\d\\x01.wav: not repaired: Share violation when opening the file 'x'. Please close it.");
    EXPECT_EQ(JsonLine(bad), "{\"source\":\"q\\\"uote\\\\d\\u0001.wav\",\"output\":\"\\udcff\\udced\\udca0\\udc80\xc3\xa9.wav\","
                             "\"result\":0,\"bytes_written\":0,\"format\":null,\"format_source\":null,\"sounds_like_audio\":null,"
                             "\"errors\":[\"Share violation when "
                             "opening the file 'x'.\\nPlease close it.\"]}");
}

TEST(WrittenFormatReadBack, ReadsCanonicalAndRF64HeadersAndNothingElse)
{
    TempDir dir;
    kstrn::test::WriteBytes(dir.File("c.wav"), kstrn::test::CanonicalWav(kstrn::test::PcmRecord(1, 8000, 8), Bytes(8000)));
    const auto canonical = ReadWrittenFormat(dir.File("c.wav"));
    ASSERT_TRUE(canonical);
    EXPECT_EQ(canonical->channels, 1);
    EXPECT_EQ(canonical->rate, 8000u);
    EXPECT_EQ(canonical->bits, 8);
    EXPECT_DOUBLE_EQ(canonical->Seconds(), 1.0);
    EXPECT_FALSE(canonical->rf64);

    using kstrn::test::Concat;
    using kstrn::test::LE32;
    using kstrn::test::Text;
    // Both 32-bit sizes hold 0xFFFFFFFF, and the real data size of 176400 bytes is only in the
    // ds64 chunk, so reading it must give one second.
    const Bytes rf64 =
        Concat({Text("RF64"), LE32(0xFFFFFFFF), Text("WAVEds64"), LE32(28), LE32(176400 + 72), LE32(0), LE32(176400), LE32(0), LE32(44100),
                LE32(0), LE32(0), Text("fmt "), LE32(16), kstrn::test::PcmRecord(), Text("data"), LE32(0xFFFFFFFF)});
    kstrn::test::WriteBytes(dir.File("r.wav"), rf64);
    const auto big = ReadWrittenFormat(dir.File("r.wav"));
    ASSERT_TRUE(big);
    EXPECT_TRUE(big->rf64);
    EXPECT_EQ(big->dataBytes, 176400u);
    EXPECT_DOUBLE_EQ(big->Seconds(), 1.0);

    // A codec keeps its whole format chunk (IMA ADPCM: 20 bytes), so the data header comes later.
    const Bytes adpcm =
        Concat({Text("RIFF"), LE32(4 + 28 + 8 + 1024), Text("WAVEfmt "), LE32(20), kstrn::test::FormatRecord(0x11, 1, 8000, 4),
                Bytes{2, 0, 0xF9, 0x01}, Text("data"), LE32(1024), Bytes(1024)});
    kstrn::test::WriteBytes(dir.File("a.wav"), adpcm);
    // The codec's tag comes back unchanged, and the data size is found after the longer format
    // chunk.
    const auto codec = ReadWrittenFormat(dir.File("a.wav"));
    ASSERT_TRUE(codec);
    EXPECT_EQ(codec->tag, 0x11);
    EXPECT_EQ(codec->dataBytes, 1024u);

    // 100 bytes without a RIFF header and a file that does not exist both give nothing.
    kstrn::test::WriteBytes(dir.File("junk.wav"), Bytes(100, 7));
    EXPECT_FALSE(ReadWrittenFormat(dir.File("junk.wav")));
    EXPECT_FALSE(ReadWrittenFormat(dir.File("missing.wav")));
}

TEST(LanguageTable, HasTheNinetyFiveCodesAndFindsThemInAnyCase)
{
    // The table must hold 95 rows with ENU first. Lookup ignores case, and an unlisted or empty
    // code gives nothing.
    EXPECT_EQ(LanguageRows().size(), 95u);
    EXPECT_STREQ(LanguageRows()[0].code, "ENU");
    EXPECT_EQ(LangIdFromCode("deu"), 0x0007);
    EXPECT_EQ(LangIdFromCode("PIG"), 0x0016);
    EXPECT_EQ(LangIdFromCode("JPN"), 0x0411);
    EXPECT_EQ(LangIdFromCode("PTB"), std::nullopt);
    EXPECT_EQ(LangIdFromCode(""), std::nullopt);
}

}  // namespace
}  // namespace kestrune::cli
