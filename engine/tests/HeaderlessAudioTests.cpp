// Whole repairs of recordings whose "data" header is gone: the audio comes out in whole frames, byte for byte.
#include <gtest/gtest.h>

#include "EngineTestFixture.h"

namespace kstrn::test {
namespace {

constexpr std::uint32_t kRate = 48000;

enum class Damage {
    DataId,         // the "data" id zeroed: the rest of the header is there
    FmtAndDataIds,  // both ids zeroed: the format comes from the bare record
    WholeHeader,    // everything in front of the audio zeroed: the format comes from the options
};

struct Recording {
    const char* name;
    std::uint16_t tag;
    std::uint16_t channels;
    std::uint16_t bits;
    Bytes fmtBody;
    Bytes chunksBeforeData;
    Damage damage;
};

void PrintTo(const Recording& r, std::ostream* os)
{
    *os << r.name;
}

class HeaderlessAudio : public EngineTest, public ::testing::WithParamInterface<Recording> {
protected:
    static std::string RawFormat(const Recording& r) { return (r.tag == 3 ? "f" : "s") + std::to_string(r.bits) + "le"; }
};

// What the repair must give: every sample of the original; in front of it nothing where the chunk chain
// still told where, else only whole frames of what is left of the header, and of a zeroed header never
// more than one longer than the smallest (44 bytes) can leave: a zeroed canonical header goes whole.
TEST_P(HeaderlessAudio, ComesOutInWholeFramesThatPeersDecodeToTheOriginalSamples)
{
    const Recording& r = GetParam();
    const Bytes audio = ToneFrames(24000, r.channels, r.bits, r.tag);
    const Bytes intact = RiffWave(Concat({Chunk("fmt ", r.fmtBody), r.chunksBeforeData, Chunk("data", audio)}));
    const std::size_t audioOffset = intact.size() - audio.size();
    const std::size_t blockAlign = r.channels * r.bits / 8u;
    Bytes source = Damaged(intact, audioOffset - 8, Bytes(4, 0));
    RepairOptions options;
    if (r.damage == Damage::FmtAndDataIds)
        source = Damaged(source, 12, Bytes(4, 0));
    if (r.damage == Damage::WholeHeader) {
        source = Damaged(source, 0, Bytes(audioOffset, 0));
        options = RepairOptions{0x0409, "", r.channels, kRate, r.bits, {}};
    }

    const RepairRun run = Repair(Source(source), options);
    ASSERT_EQ(run.result, 1);
    const Bytes output = ReadBytes(run.outputPath);
    ASSERT_GE(output.size(), 44 + audio.size());
    const Bytes data(output.begin() + 44, output.end());
    const std::size_t front = data.size() - audio.size();
    EXPECT_EQ(output, CanonicalWav(FormatRecord(r.tag, r.channels, kRate, r.bits), data));
    EXPECT_EQ(run.written, data.size());
    EXPECT_TRUE(std::equal(audio.begin(), audio.end(), data.begin() + static_cast<std::ptrdiff_t>(front))) << "the audio itself";
    EXPECT_EQ(front % blockAlign, 0u);
    // In front: what is left of the header just before the audio, in whole frames.
    EXPECT_TRUE(std::equal(data.begin(), data.begin() + static_cast<std::ptrdiff_t>(front),
                           source.begin() + static_cast<std::ptrdiff_t>(audioOffset - front)));
    const std::size_t mostInFront = r.damage == Damage::DataId ? 0 : r.damage == Damage::WholeHeader ? audioOffset - 44 : audioOffset;
    EXPECT_LE(front, mostInFront);

    const std::string out = "'" + run.outputPath + "'";
    const std::string probe = CommandOutput("ffprobe -v error -show_entries stream=codec_name,channels -of default=nw=1 " + out);
    EXPECT_EQ(probe, "codec_name=pcm_" + RawFormat(r) + "\nchannels=" + std::to_string(r.channels) + "\n");
    const std::string decoded(data.begin(), data.end());
    EXPECT_TRUE(CommandOutput("ffmpeg -v error -i " + out + " -f " + RawFormat(r) + " -") == decoded) << "ffmpeg decodes other samples";
    // sox works on 32-bit integers inside, so floats would not come back bit for bit: it must see the same frames.
    EXPECT_EQ(CommandOutput("sox --i -c " + out + " 2>/dev/null"), std::to_string(r.channels) + "\n");
    EXPECT_EQ(CommandOutput("sox --i -s " + out + " 2>/dev/null"), std::to_string(data.size() / blockAlign) + "\n");
}

const Bytes kList = Chunk("LIST", Concat({Text("INFOISFT"), LE32(78), Bytes(78, 'x')}));  // 98 bytes: a header of 142
const Bytes kBext = Chunk("bext", Bytes(602, 0x20));                                      // as broadcast recorders write it
const Bytes kFmt18Tail = {0, 0};                                                          // cbSize 0

INSTANTIATE_TEST_SUITE_P(
    Engine, HeaderlessAudio,
    ::testing::Values(
        Recording{"Pcm16StereoListDataIdZeroed", 1, 2, 16, PcmRecord(2, kRate, 16), kList, Damage::DataId},
        Recording{"Pcm16StereoListHeaderZeroed", 1, 2, 16, PcmRecord(2, kRate, 16), kList, Damage::WholeHeader},
        Recording{"Pcm24StereoBextDataIdZeroed", 1, 2, 24, Concat({PcmRecord(2, kRate, 24), kFmt18Tail}), kBext, Damage::DataId},
        Recording{"Pcm24StereoBextHeaderZeroed", 1, 2, 24, Concat({PcmRecord(2, kRate, 24), kFmt18Tail}), kBext, Damage::WholeHeader},
        Recording{"Pcm24StereoHeaderZeroed", 1, 2, 24, PcmRecord(2, kRate, 24), {}, Damage::WholeHeader},
        Recording{"Pcm24StereoBextFmtAndDataIdsZeroed", 1, 2, 24, Concat({PcmRecord(2, kRate, 24), kFmt18Tail}), kBext,
                  Damage::FmtAndDataIds},
        Recording{"Pcm24SixChannelsHeaderZeroed", 1, 6, 24, ExtensibleFmt(1, 6, 24), {}, Damage::WholeHeader},
        Recording{"Pcm24SixChannelsListHeaderZeroed", 1, 6, 24, PcmRecord(6, kRate, 24), kList, Damage::WholeHeader},
        Recording{"Float32QuadDataIdZeroed", 3, 4, 32, ExtensibleFmt(3, 4, 32), kList, Damage::DataId}),
    [](const auto& info) { return std::string(info.param.name); });

using HeaderlessRepair = EngineTest;

// Finding the audio adds no report: from the copy on, the reports are those of the intact file.
TEST_F(HeaderlessRepair, ReportsAsTheIntactFileDoesFromTheCopyOn)
{
    const Bytes intact = RiffWave(Concat({Chunk("fmt ", PcmRecord()), kList, Chunk("data", ToneAudio(80000))}));
    auto copyReports = [](const RepairRun& run) {
        const std::vector<std::string> lines = run.Rendered();
        const auto copy = std::find_if(lines.begin(), lines.end(), [](const std::string& l) { return l.starts_with("1568:Total"); });
        return std::vector<std::string>(copy - 1, lines.end());
    };
    const RepairRun intactRun = Repair(Source(intact, "intact.wav"));
    std::filesystem::remove(intactRun.outputPath);
    Bytes damaged = intact;
    std::fill(damaged.begin() + 134, damaged.begin() + 138, 0);
    const RepairRun damagedRun = Repair(Source(damaged));

    EXPECT_EQ(copyReports(damagedRun), copyReports(intactRun));
    const std::vector<std::string> lines = damagedRun.Rendered();
    const std::vector<std::string> scan(lines.begin() + 3, lines.end() - static_cast<std::ptrdiff_t>(copyReports(damagedRun).size()));
    EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + 3),
              (std::vector<std::string>{"1524:0", "1535:" + m_dir.File("source.wav"), "1568:Analyzing the source file ..."}));
    EXPECT_TRUE(std::all_of(scan.begin(), scan.end(), [](const std::string& l) { return l == "1575" || l.starts_with("1524:"); }));
}

// A chunk whose body does not begin on a frame: the copy moves in by part of a sample, and still ends
// where the chunk ends, short of its pad byte and the chunk behind it.
TEST_F(HeaderlessRepair, StartMovedInsideAChunkOfKnownSizeKeepsItsEnd)
{
    const Bytes audio = ToneFrames(20000, 1, 16);
    const Bytes file = RiffWave(Concat({Chunk("fmt ", PcmRecord(1, kRate, 16)), Chunk("data", Concat({Bytes(1, 0), audio})), kList}));
    const RepairRun run = Repair(Source(Damaged(file, 36, Bytes(4, 0))));
    EXPECT_EQ(ReadBytes(run.outputPath), CanonicalWav(PcmRecord(1, kRate, 16), audio));
}

}  // namespace
}  // namespace kstrn::test
