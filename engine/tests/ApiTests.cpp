// The engine as callers see it: the built library, its one export, the call block and the reports.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <sstream>

#include "EngineTestFixture.h"

namespace kstrn::test {
namespace {

using Lines = std::vector<std::string>;

// Concatenates the groups in order, so the expected reports can be written one stage per line.
Lines Join(std::initializer_list<Lines> parts)
{
    Lines all;
    for (const Lines& part : parts)
        all.insert(all.end(), part.begin(), part.end());
    return all;
}

TEST(EngineLibrary, ExportsTheEntryAndNothingElse)
{
    // Lists the symbols the built library defines in its dynamic table.
    const std::string symbols = CommandOutput("nm -D --defined-only '" KSTRN_LIBRARY_PATH "'");
    std::istringstream lines(symbols);
    std::vector<std::string> names;
    // The name is the last space-separated field; a line without a space stays whole, since npos +
    // 1 is 0.
    for (std::string line; std::getline(lines, line);)
        names.push_back(line.substr(line.rfind(' ') + 1));
    // Exactly one defined symbol, the entry point, may remain.
    EXPECT_EQ(names, std::vector<std::string>{"KSTRN_Repair"}) << symbols;
}

using EngineApi = EngineTest;

TEST_F(EngineApi, GoodRunRepairsCanonicalFileByteForByteWithTheFullReportSequence)
{
    const Bytes original = CanonicalWav(PcmRecord(), ToneAudio(10000));
    const std::string src = Source(original);
    const RepairRun run = Repair(src);

    EXPECT_EQ(run.result, 1);
    const std::string out = OutputDir() + "/KSTRN0.WAV";
    // A canonical source comes out unchanged: the header written for its declared size equals its
    // own, and with all bytes copied nothing is rewritten.
    EXPECT_EQ(ReadBytes(out), original);
    // The scan finds "fmt " at 12 and "data" at 36 within its first stretch of offsets, which
    // takes one stop query; the copy runs in blocks of 4096 bytes, percentages of the 10000 declared.
    const Lines expected = Join({
        {"1524:0", "1535:" + src, "1568:Analyzing the source file ...", "1575"},
        {"1575", "1568:Total processed data in bytes: 4096.", "1524:40"},
        {"1575", "1568:Total processed data in bytes: 8192.", "1524:81"},
        {"1575", "1568:Total processed data in bytes: 10000.", "1524:100"},
        {"1575", "1569:" + out, "1581:10000"},
    });
    // 4096 of 10000 bytes shows as 40 and 8192 as 81, so the percentage is rounded down; the last
    // block of 1808 bytes reaches 100.
    EXPECT_EQ(run.Rendered(), expected);
}

TEST_F(EngineApi, SourceThatCannotBeOpenedGivesErrorOneAndNoOutput)
{
    // A name in the test folder that was never created.
    const std::string src = m_dir.File("missing.wav");
    const RepairRun run = Repair(src);

    EXPECT_EQ(run.result, 0);
    const std::string error = "Error 1: Cannot open the file. " + src + " was not found.";
    // The one open error goes out twice with the same text, and the run still ends with its
    // closing reports.
    EXPECT_EQ(run.Rendered(), (Lines{"1524:0", "1535:" + src, "1577:" + error, "1724:" + error, "1581:0", "1524:100"}));
    // Opening fails before the temporary output is created, so the output folder stays empty.
    EXPECT_TRUE(std::filesystem::is_empty(OutputDir()));
}

TEST_F(EngineApi, StopAtTheFirstQueryLeavesABareHeaderAndResultZero)
{
    const std::string src = Source(CanonicalWav(PcmRecord(), ToneAudio(10000)));
    // With 0 the first stop query already asks to stop.
    const RepairRun run = Repair(src, {}, 0);

    // The result is 1 only when audio bytes were written, and none were.
    EXPECT_EQ(run.result, 0);
    const std::string out = OutputDir() + "/KSTRN0.WAV";
    // Scan stops at its first query, the copy at its own; the header is rewritten for 0 bytes.
    EXPECT_EQ(run.Rendered(),
              (Lines{"1524:0", "1535:" + src, "1568:Analyzing the source file ...", "1575", "1575", "1569:" + out, "1581:0", "1524:100"}));
    // Since 0 copied bytes differ from the declared 10000, the header is rewritten, leaving a
    // valid file with no audio.
    EXPECT_EQ(ReadBytes(out), CanonicalWav(PcmRecord(), {}));
}

TEST_F(EngineApi, StopDuringTheCopyKeepsTheBlocksCopied)
{
    const std::string src = Source(CanonicalWav(PcmRecord(), ToneAudio(10000)));
    const RepairRun run = Repair(src, {}, 3);  // one scan query, then two blocks

    EXPECT_EQ(run.result, 1);
    // One scan query plus two 4096-byte blocks before the stop: 8192 bytes.
    EXPECT_EQ(run.written, 8192u);
    // The header is rewritten to the 8192 bytes copied, so the output equals a canonical file of
    // just that audio.
    EXPECT_EQ(ReadBytes(run.outputPath), CanonicalWav(PcmRecord(), ToneAudio(8192)));
}

TEST_F(EngineApi, NullCallbackRepairsSilently)
{
    const Bytes original = CanonicalWav(PcmRecord(), ToneAudio(10000));
    // Without a callback no reports go out, but the result and the output are as usual.
    EXPECT_EQ(RepairWithoutCallback(Source(original)), 1);
    EXPECT_EQ(ReadBytes(OutputDir() + "/KSTRN0.WAV"), original);
    EXPECT_EQ(RepairWithoutCallback(m_dir.File("missing.wav")), 0);
}

TEST_F(EngineApi, RepairsInARowTakeTheFirstFreeName)
{
    const std::string src = Source(CanonicalWav(PcmRecord(), ToneAudio(1000)));
    EXPECT_EQ(Repair(src).outputPath, OutputDir() + "/KSTRN0.WAV");
    EXPECT_EQ(Repair(src).outputPath, OutputDir() + "/KSTRN1.WAV");
    // Removing KSTRN0 makes it the first free name again, although KSTRN1 exists.
    std::filesystem::remove(OutputDir() + "/KSTRN0.WAV");
    EXPECT_EQ(Repair(src).outputPath, OutputDir() + "/KSTRN0.WAV");
    std::filesystem::create_directory(OutputDir() + "/KSTRN2.WAV");  // a folder takes the name too
    // KSTRN0 and KSTRN1 are taken and lstat finds the folder at KSTRN2, so the search goes on to
    // 3.
    EXPECT_EQ(Repair(src).outputPath, OutputDir() + "/KSTRN3.WAV");
}

// The caller's destination path changes nothing.
TEST_F(EngineApi, DestinationIsIgnored)
{
    const Bytes original = CanonicalWav(PcmRecord(), ToneAudio(3000));
    const std::u16string src = U16(Source(original));
    const std::u16string dst = u"/no/such/folder/out.wav";
    TOptionsStruct options{};
    options.wLangID = 0x0409;
    // The destination names a folder that does not exist; RepairWAVFile leaves its destination
    // parameter unused, so the repair still succeeds in the temporary folder.
    TRepairCallBlock block{src.c_str(), &options, 0, dst.c_str(), nullptr, nullptr};
    // The block goes to the entry masked; the mask test below shows that masking twice restores
    // it.
    KSTRN_MaskCallBlock(&block);
    EXPECT_EQ(KSTRN_Repair(&block), 1);
    EXPECT_EQ(ReadBytes(OutputDir() + "/KSTRN0.WAV"), original);
}

// ---- the result record in the reserved slot ---------------------------------------------------

struct ResultCase {
    const char* name;
    Bytes source;
    std::uint32_t formatSource;
    std::uint32_t audioSource;
    std::uint32_t container;
    std::uint64_t audioOffset;
    bool withSample = false;
};

// Lets gtest print a case by its name rather than by its bytes.
void PrintTo(const ResultCase& c, std::ostream* os)
{
    *os << c.name;
}

class RepairResultRecord : public EngineTest, public ::testing::WithParamInterface<ResultCase> {};

// What the record says tells a repair from a guess, while the reports stay those of every repair.
TEST_P(RepairResultRecord, SaysWhereFormatAndAudioCameFrom)
{
    const ResultCase& c = GetParam();
    RepairOptions options;
    if (c.withSample)
        options.sampleFile = Source(CanonicalWav(PcmRecord(1, 48000, 24), ToneAudio(300)), "sample.wav");
    TRepairResult result{};
    result.cbSize = sizeof result;
    // The same source is repaired once with the record and once, below, without it.
    const RepairRun withRecord = Repair(Source(c.source), options, -1, &result);
    EXPECT_EQ(result.cbSize, sizeof result);
    EXPECT_EQ(result.dwFormatSource, c.formatSource);
    EXPECT_EQ(result.dwAudioSource, c.audioSource);
    EXPECT_EQ(result.dwContainer, c.container);
    EXPECT_EQ(result.qwAudioOffset, c.audioOffset);

    std::filesystem::remove(withRecord.outputPath);
    const RepairRun without = Repair(Source(c.source), options);
    // Asking for the record changes none of the reports.
    EXPECT_EQ(without.Rendered(), withRecord.Rendered());
}

// A dry run finds what the repair finds and says how much it would write, and writes nothing: no
// output, no output path; its chunk reports are the chain from byte 12.
TEST_P(RepairResultRecord, DryRunFindsTheSameAndWritesNothing)
{
    const ResultCase& c = GetParam();
    RepairOptions options;
    if (c.withSample)
        options.sampleFile = Source(CanonicalWav(PcmRecord(1, 48000, 24), ToneAudio(300)), "sample.wav");
    TRepairResult repaired{}, looked{};
    repaired.cbSize = looked.cbSize = sizeof repaired;
    const RepairRun repair = Repair(Source(c.source), options, -1, &repaired);
    // The repair's output is removed so that the dry run's empty-folder check below means
    // something.
    std::filesystem::remove(repair.outputPath);
    options.bits |= KSTRN_DRY_RUN;
    const RepairRun dryRun = Repair(Source(c.source), options, -1, &looked);
    EXPECT_EQ(dryRun.result, repair.result);
    EXPECT_EQ(dryRun.written, repair.written);
    EXPECT_TRUE(dryRun.outputPath.empty());
    EXPECT_TRUE(std::filesystem::is_empty(OutputDir()));
    // Both records must match byte for byte, every field included.
    EXPECT_EQ(std::memcmp(&looked, &repaired, sizeof looked), 0);
    // InspectSource returns the bytes it read through the audio a repair would copy, which equals
    // what the repair wrote.
    EXPECT_EQ(looked.qwAudioSize, repair.written);
    // Chunk chain reports come only from a dry run, and never for Wave64, whose chunks
    // InspectSource does not walk.
    EXPECT_EQ(dryRun.Count(KSTRN_REPORT_CHUNK) != 0, c.container != KSTRN_CONTAINER_W64);
    EXPECT_EQ(repair.Count(KSTRN_REPORT_CHUNK), 0u);
}

// 20000 bytes behind a 44-byte canonical header, which is why the intact cases expect audio at 44.
const Bytes kResultAudio = ToneAudio(20000);
const Bytes kIntact = CanonicalWav(PcmRecord(), kResultAudio);

// Each case damages or replaces the intact file: zeroing the first 12 bytes still lets the fmt
// chunk be found, a garbled fmt id leaves only the record, and a zeroed data id leaves audio found
// through the chain; 60 zero bytes hold no format, which the sample then supplies.
INSTANTIATE_TEST_SUITE_P(
    Engine, RepairResultRecord,
    ::testing::Values(ResultCase{"IntactRiff", kIntact, KSTRN_FORMAT_FROM_CHUNK, KSTRN_AUDIO_FROM_DATA_HEADER, KSTRN_CONTAINER_RIFF, 44},
                      ResultCase{"RiffHeaderDestroyed", Damaged(kIntact, 0, Bytes(12, 0)), KSTRN_FORMAT_FROM_CHUNK,
                                 KSTRN_AUDIO_FROM_DATA_HEADER, KSTRN_CONTAINER_SCANNED, 44},
                      ResultCase{"FmtIdDamaged", Damaged(kIntact, 12, Text("f#t?")), KSTRN_FORMAT_FROM_RECORD, KSTRN_AUDIO_FROM_DATA_HEADER,
                                 KSTRN_CONTAINER_SCANNED, 44},
                      ResultCase{"DataIdZeroed", Damaged(kIntact, 36, Bytes(4, 0)), KSTRN_FORMAT_FROM_CHUNK, KSTRN_AUDIO_FROM_CHAIN,
                                 KSTRN_CONTAINER_SCANNED, 44},
                      ResultCase{"NoFormatWithASample", Concat({Bytes(60, 0), kResultAudio}), KSTRN_FORMAT_FROM_SAMPLE,
                                 KSTRN_AUDIO_FROM_NOTHING, KSTRN_CONTAINER_SCANNED, 0, true},
                      ResultCase{"RandomBytes", RandomBytes(5000, 7), KSTRN_FORMAT_FROM_DEFAULTS, KSTRN_AUDIO_FROM_NOTHING,
                                 KSTRN_CONTAINER_SCANNED, 0},
                      ResultCase{"Wave64", Wave64(Concat({Wave64Chunk("fmt ", PcmRecord()), Wave64Chunk("data", kResultAudio)})),
                                 KSTRN_FORMAT_FROM_W64, KSTRN_AUDIO_FROM_DATA_HEADER, KSTRN_CONTAINER_W64, 104}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(EngineApi, ResultRecordIsFilledOnlyAsFarAsItsStatedSize)
{
    TRepairResult result;
    // 0xAA in every byte marks what the engine must leave untouched.
    std::memset(&result, 0xAA, sizeof result);
    result.cbSize = offsetof(TRepairResult, dwAudioSource);  // a caller that knows the first field only
    Repair(Source(kIntact), {}, -1, &result);
    EXPECT_EQ(result.dwFormatSource, KSTRN_FORMAT_FROM_CHUNK);
    // Fields from cbSize onward keep the fill.
    EXPECT_EQ(result.dwAudioSource, 0xAAAAAAAAu);
    EXPECT_EQ(result.qwAudioOffset, 0xAAAAAAAAAAAAAAAAull);

    // A caller built before the record told the format and the audio's size.
    std::memset(&result, 0xAA, sizeof result);
    // The stated size ends before qwAudioSize: qwAudioOffset is filled, while qwAudioSize and
    // nChannels are not.
    result.cbSize = offsetof(TRepairResult, qwAudioSize);
    Repair(Source(kIntact), {}, -1, &result);
    EXPECT_EQ(result.qwAudioOffset, 44u);
    EXPECT_EQ(result.qwAudioSize, 0xAAAAAAAAAAAAAAAAull);
    EXPECT_EQ(result.nChannels, 0xAAAAu);
}

TEST_F(EngineApi, ResultRecordOfASourceThatCannotBeOpenedKnowsNothing)
{
    TRepairResult result{};
    result.cbSize = sizeof result;
    // A nonzero preset shows that the engine writes the unknown values rather than leaving the
    // field as it was.
    result.dwFormatSource = 99;
    Repair(m_dir.File("missing.wav"), {}, -1, &result);
    EXPECT_EQ(result.dwFormatSource, KSTRN_FORMAT_UNKNOWN);
    EXPECT_EQ(result.dwAudioSource, KSTRN_AUDIO_UNKNOWN);
}

TEST(CallBlock, MaskCoversEveryByteAndIsItsOwnInverse)
{
    // From zero, masking turns each byte into KSTRN_MASK_BYTE; a second masking brings back zeros.
    TRepairCallBlock block{};
    KSTRN_MaskCallBlock(&block);
    const auto* bytes = reinterpret_cast<const unsigned char*>(&block);
    for (std::size_t i = 0; i < sizeof block; ++i)
        ASSERT_EQ(bytes[i], KSTRN_MASK_BYTE) << "byte " << i;
    KSTRN_MaskCallBlock(&block);
    for (std::size_t i = 0; i < sizeof block; ++i)
        ASSERT_EQ(bytes[i], 0) << "byte " << i;
}

}  // namespace
}  // namespace kstrn::test
