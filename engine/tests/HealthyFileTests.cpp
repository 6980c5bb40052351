// Healthy files that hold the bytes "fmt " or "data" (or a format record) outside their real chunks come out as they are.
#include <gtest/gtest.h>

#include "EngineTestFixture.h"

namespace kstrn::test {
namespace {

const Bytes kRecord = FormatRecord(1, 2, 48000, 16);
const Bytes kAudio = ToneFrames(12000, 2, 16);

// A LIST INFO chunk holding one comment.
Bytes Comment(std::string_view text)
{
    return Chunk("LIST", Concat({Text("INFO"), Chunk("ICMT", Concat({Text(text), Bytes(1, 0)}))}));
}

// A Broadcast WAV extension whose description (the first 256 bytes) says something.
Bytes Bext(std::string_view description)
{
    Bytes body = Text(description);
    body.resize(602, 0);
    return Chunk("bext", body);
}

Bytes RF64(const Bytes& fmtAndData, const Bytes& after)
{
    const std::uint64_t riffSize = 4 + 36 + fmtAndData.size() + after.size();
    const Bytes ds64 = Concat({LE32(static_cast<std::uint32_t>(riffSize)), LE32(0), LE32(static_cast<std::uint32_t>(kAudio.size())),
                               LE32(0), LE32(static_cast<std::uint32_t>(kAudio.size() / 4)), LE32(0), LE32(0)});
    return Concat({Text("RF64"), LE32(0xFFFFFFFF), Text("WAVE"), Chunk("ds64", ds64), fmtAndData, after});
}

struct HealthyCase {
    const char* name;
    Bytes source;
};

void PrintTo(const HealthyCase& c, std::ostream* os)
{
    *os << c.name;
}

class HealthyFile : public EngineTest, public ::testing::WithParamInterface<HealthyCase> {};

// Every sample as the file holds it, behind a canonical header, in a file the tools people use open.
TEST_P(HealthyFile, ComesOutSampleExact)
{
    const RepairRun run = Repair(Source(GetParam().source));
    ASSERT_EQ(run.result, 1);
    EXPECT_EQ(ReadBytes(run.outputPath), CanonicalWav(kRecord, kAudio));
    EXPECT_EQ(run.written, kAudio.size());

    const std::string out = "'" + run.outputPath + "'";
    EXPECT_EQ(CommandOutput("ffprobe -v error -show_entries stream=codec_name,channels -of default=nw=1 " + out),
              "codec_name=pcm_s16le\nchannels=2\n");
    EXPECT_EQ(CommandOutput("sox --i -c " + out + " 2>/dev/null"), "2\n");
    const std::string info = CommandOutput("sndfile-info " + out + " 2>&1");
    EXPECT_EQ(info.find("Error"), std::string::npos) << info;
}

const Bytes kFmt = Chunk("fmt ", kRecord);
const Bytes kData = Chunk("data", kAudio);

INSTANTIATE_TEST_SUITE_P(
    Engine, HealthyFile,
    ::testing::Values(HealthyCase{"BextDescriptionSaysData", RiffWave(Concat({Bext("Interview data, take 3"), kFmt, kData}))},
                      HealthyCase{"CommentSaysDataBetweenFmtAndData", RiffWave(Concat({kFmt, Comment("raw data from rig B"), kData}))},
                      HealthyCase{"CommentSaysFmtBeforeTheFmtChunk", RiffWave(Concat({Comment("fmt changed; data ok"), kFmt, kData}))},
                      HealthyCase{"JunkHoldsAnOldFormatRecord",
                                  RiffWave(Concat({Chunk("JUNK", Concat({FormatRecord(1, 1, 8000, 8), Bytes(12, 0)})), kFmt, kData}))},
                      HealthyCase{"TrailingChunkAfterTheData", RiffWave(Concat({kFmt, kData, Comment("fmt and data")}))},
                      HealthyCase{"RF64WithATrailingChunk", RF64(Concat({kFmt, Text("data"), LE32(0xFFFFFFFF), kAudio}), Comment("x"))},
                      HealthyCase{"Wave64", Wave64(Concat({Wave64Chunk("fmt ", kRecord), Wave64Chunk("data", kAudio)}))},
                      HealthyCase{
                          "Wave64WithAChunkBeforeTheFormat",
                          Wave64(Concat({Wave64Chunk("levl", Bytes(13, 7)), Wave64Chunk("fmt ", kRecord), Wave64Chunk("data", kAudio)}))},
                      // The riff GUID lost: the scan still knows the chunk GUIDs and their 24-byte headers.
                      HealthyCase{"Wave64WithItsRiffGuidDestroyed",
                                  Damaged(Wave64(Concat({Wave64Chunk("fmt ", kRecord), Wave64Chunk("data", kAudio)})), 0, Bytes(16, 0))}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace kstrn::test
