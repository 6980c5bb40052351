// Keeping the source's intact metadata chunks behind the repaired audio.
#include <gtest/gtest.h>

#include "EngineTestFixture.h"

namespace kstrn::test {
namespace {

const Bytes kRecord = FormatRecord(1, 1, 22050, 8);
// Odd, so the data chunk needs its pad byte before a kept chunk.
const Bytes kAudio = ToneFrames(4001, 1, 8);

Bytes Info(std::string_view id, std::string_view text)
{
    return Chunk(id, Concat({Text(text), Bytes(1, 0)}));
}

// LIST INFO with a title and a comment.
const Bytes kList = Chunk("LIST", Concat({Text("INFO"), Info("INAM", "Kept title"), Info("ICMT", "Kept comment")}));

// A Broadcast WAV extension: description, originator, date, time, a time reference of 48000 samples,
// version 1 and a coding history of odd length.
Bytes BextChunk()
{
    Bytes body(602, 0);
    const std::string description = "Kept description";
    std::copy(description.begin(), description.end(), body.begin());
    const std::string originator = "Kestrune";
    std::copy(originator.begin(), originator.end(), body.begin() + 256);
    const std::string date = "2024-05-06";
    std::copy(date.begin(), date.end(), body.begin() + 320);
    PutLE32(body, 338, 48000);
    body[346] = 1;
    return Chunk("bext", Concat({body, Text("A=PCM,F=22050\r\n")}));
}

const Bytes kBext = BextChunk();
const Bytes kIxml = Chunk("iXML", Text("<BWFXML><PROJECT>kept</PROJECT></BWFXML>"));
const Bytes kCue = Chunk("cue ", Concat({LE32(1), LE32(1), LE32(100), Text("data"), LE32(0), LE32(0), LE32(100)}));
const Bytes kSmpl = Chunk("smpl", Bytes(36, 0));
const Bytes kOddId = Chunk("abc1", Text("odd"));  // any printable id, a body of odd size
const Bytes kFmt = Chunk("fmt ", kRecord);
const Bytes kData = Chunk("data", kAudio);

// The canonical output with `kept` behind the audio's pad byte, sizes to match.
Bytes OutputKeeping(const Bytes& kept)
{
    Bytes out = Concat({CanonicalWav(kRecord, kAudio), Bytes(kAudio.size() % 2, 0), kept});
    PutLE32(out, 4, static_cast<std::uint32_t>(out.size() - 8));
    return out;
}

struct KeepCase {
    const char* name;
    Bytes source;
    Bytes kept;  // the chunks expected behind the audio, in their order
};

void PrintTo(const KeepCase& c, std::ostream* os)
{
    *os << c.name;
}

class KeepMetadata : public EngineTest, public ::testing::WithParamInterface<KeepCase> {
protected:
    RepairRun RepairKeeping(const Bytes& source, bool keep)
    {
        RepairOptions options;
        options.bits = static_cast<std::uint16_t>(16 | (keep ? KSTRN_KEEP_METADATA : 0));
        return Repair(Source(source), options);
    }
};

TEST_P(KeepMetadata, CarriesTheIntactChunksBehindTheAudio)
{
    const RepairRun run = RepairKeeping(GetParam().source, true);
    ASSERT_EQ(run.result, 1);
    EXPECT_EQ(ReadBytes(run.outputPath), OutputKeeping(GetParam().kept));
}

TEST_P(KeepMetadata, WithoutTheOptionTheOutputIsCanonical)
{
    const RepairRun run = RepairKeeping(GetParam().source, false);
    ASSERT_EQ(run.result, 1);
    EXPECT_EQ(ReadBytes(run.outputPath), CanonicalWav(kRecord, kAudio));
}

INSTANTIATE_TEST_SUITE_P(
    Sources, KeepMetadata,
    ::testing::
        Values(
            KeepCase{"IntactAroundTheData", RiffWave(Concat({kBext, kFmt, kList, kData, kIxml, kCue, kSmpl, kOddId})),
                     Concat({kBext, kList, kIxml, kCue, kSmpl, kOddId})},
            // Padding and the chunks the output's header states itself stay behind.
            KeepCase{
                "FillerAndFactDropped",
                RiffWave(Concat({Chunk("JUNK", Bytes(28, 0)), kFmt, Chunk("fact", LE32(4001)), kList, kData, Chunk("PAD ", Bytes(6, 0))})),
                kList},
            KeepCase{"RiffIdLost", Damaged(RiffWave(Concat({kBext, kFmt, kList, kData, kIxml})), 0, Bytes(12, 0)),
                     Concat({kBext, kList, kIxml})},
            // A chunk that runs past the end of the file is cut off, so it and whatever follows it are not kept.
            KeepCase{
                "TruncatedLastChunk",
                [] {
                    const Bytes whole = RiffWave(Concat({kFmt, kList, kData, kIxml, kCue}));
                    return Bytes(whole.begin(), whole.end() - 4);
                }(),
                Concat({kList, kIxml})}));

// Never finalised: the data size is 0 and the audio runs to the end, so only the chunks before it are
// kept; audio that begins with bytes reading as a chunk header is audio, not a chunk to copy again.
TEST_F(KeepMetadata, NeverFinalisedDataKeepsOnlyTheChunksBeforeIt)
{
    Bytes source = RiffWave(Concat({kBext, kFmt, kData}));
    const std::size_t data = source.size() - kData.size();
    PutLE32(source, data + 4, 0);
    const Bytes fake = Chunk("LIST", Bytes(8, 'x'));
    std::copy(fake.begin(), fake.end(), source.begin() + static_cast<std::ptrdiff_t>(data + 8));
    const RepairRun run = RepairKeeping(source, true);
    ASSERT_EQ(run.result, 1);
    const Bytes audio(source.begin() + static_cast<std::ptrdiff_t>(data + 8), source.end());  // with the old pad byte
    Bytes expected = Concat({CanonicalWav(kRecord, audio), kBext});
    PutLE32(expected, 4, static_cast<std::uint32_t>(expected.size() - 8));
    EXPECT_EQ(ReadBytes(run.outputPath), expected);
}

// What the tools people use make of an output that kept its chunks: the audio as it was, and the
// description, title and time reference read from the kept chunks.
TEST_F(KeepMetadata, ToolsReadTheKeptChunks)
{
    if (!CommandSucceeds("command -v ffprobe") || !CommandSucceeds("command -v sndfile-info") || !CommandSucceeds("command -v sox"))
        GTEST_SKIP() << "ffprobe, sndfile-info or sox is missing";
    const RepairRun run = RepairKeeping(RiffWave(Concat({kBext, kFmt, kList, kData, kIxml})), true);
    ASSERT_EQ(run.result, 1);
    const std::string out = run.outputPath;

    const std::string format = CommandOutput("ffprobe -v error -show_format '" + out + "'");
    EXPECT_NE(format.find("TAG:title=Kept title"), std::string::npos) << format;
    EXPECT_NE(format.find("TAG:comment=Kept comment"), std::string::npos) << format;
    EXPECT_NE(format.find("TAG:encoded_by=Kestrune"), std::string::npos) << format;  // the bext originator
    EXPECT_NE(format.find("TAG:time_reference=48000"), std::string::npos) << format;

    const std::string info = CommandOutput("sndfile-info '" + out + "'");
    EXPECT_NE(info.find("INAM : Kept title"), std::string::npos) << info;
    EXPECT_NE(info.find("iXML : "), std::string::npos) << info;
    EXPECT_NE(info.find("Frames      : 4001"), std::string::npos) << info;
    const std::string broadcast = CommandOutput("sndfile-info --broadcast '" + out + "'");
    EXPECT_NE(broadcast.find("Description              : Kept description"), std::string::npos) << broadcast;
    EXPECT_NE(broadcast.find("Coding history           : A=PCM,F=22050"), std::string::npos) << broadcast;

    const std::string raw = m_dir.File("sox.raw");
    ASSERT_TRUE(CommandSucceeds("sox '" + out + "' -t raw '" + raw + "'"));
    EXPECT_EQ(ReadBytes(raw), kAudio);
    const std::string ffRaw = m_dir.File("ffmpeg.raw");
    ASSERT_TRUE(CommandSucceeds("ffmpeg -v error -i '" + out + "' -f u8 -c:a pcm_u8 '" + ffRaw + "'"));
    EXPECT_EQ(ReadBytes(ffRaw), kAudio);
}

}  // namespace
}  // namespace kstrn::test
