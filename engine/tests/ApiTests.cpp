// The engine as callers see it: the built library, its one export, the call block and the reports.
#include <gtest/gtest.h>

#include <sstream>

#include "EngineTestFixture.h"

namespace kstrn::test {
namespace {

using Lines = std::vector<std::string>;

Lines Join(std::initializer_list<Lines> parts)
{
    Lines all;
    for (const Lines& part : parts)
        all.insert(all.end(), part.begin(), part.end());
    return all;
}

TEST(EngineLibrary, ExportsTheEntryAndNothingElse)
{
    const std::string symbols = CommandOutput("nm -D --defined-only '" KSTRN_LIBRARY_PATH "'");
    std::istringstream lines(symbols);
    std::vector<std::string> names;
    for (std::string line; std::getline(lines, line);)
        names.push_back(line.substr(line.rfind(' ') + 1));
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
    EXPECT_EQ(run.Rendered(), expected);
}

TEST_F(EngineApi, SourceThatCannotBeOpenedGivesErrorOneAndNoOutput)
{
    const std::string src = m_dir.File("missing.wav");
    const RepairRun run = Repair(src);

    EXPECT_EQ(run.result, 0);
    const std::string error = "Error 1: Cannot open the file. " + src + " was not found.";
    EXPECT_EQ(run.Rendered(), (Lines{"1524:0", "1535:" + src, "1577:" + error, "1724:" + error, "1581:0", "1524:100"}));
    EXPECT_TRUE(std::filesystem::is_empty(OutputDir()));
}

TEST_F(EngineApi, StopAtTheFirstQueryLeavesABareHeaderAndResultZero)
{
    const std::string src = Source(CanonicalWav(PcmRecord(), ToneAudio(10000)));
    const RepairRun run = Repair(src, {}, 0);

    EXPECT_EQ(run.result, 0);
    const std::string out = OutputDir() + "/KSTRN0.WAV";
    // Scan stops at its first query, the copy at its own; the header is rewritten for 0 bytes.
    EXPECT_EQ(run.Rendered(),
              (Lines{"1524:0", "1535:" + src, "1568:Analyzing the source file ...", "1575", "1575", "1569:" + out, "1581:0", "1524:100"}));
    EXPECT_EQ(ReadBytes(out), CanonicalWav(PcmRecord(), {}));
}

TEST_F(EngineApi, StopDuringTheCopyKeepsTheBlocksCopied)
{
    const std::string src = Source(CanonicalWav(PcmRecord(), ToneAudio(10000)));
    const RepairRun run = Repair(src, {}, 3);  // one scan query, then two blocks

    EXPECT_EQ(run.result, 1);
    EXPECT_EQ(run.written, 8192u);
    EXPECT_EQ(ReadBytes(run.outputPath), CanonicalWav(PcmRecord(), ToneAudio(8192)));
}

TEST_F(EngineApi, NullCallbackRepairsSilently)
{
    const Bytes original = CanonicalWav(PcmRecord(), ToneAudio(10000));
    EXPECT_EQ(RepairWithoutCallback(Source(original)), 1);
    EXPECT_EQ(ReadBytes(OutputDir() + "/KSTRN0.WAV"), original);
    EXPECT_EQ(RepairWithoutCallback(m_dir.File("missing.wav")), 0);
}

TEST_F(EngineApi, RepairsInARowTakeTheFirstFreeName)
{
    const std::string src = Source(CanonicalWav(PcmRecord(), ToneAudio(1000)));
    EXPECT_EQ(Repair(src).outputPath, OutputDir() + "/KSTRN0.WAV");
    EXPECT_EQ(Repair(src).outputPath, OutputDir() + "/KSTRN1.WAV");
    std::filesystem::remove(OutputDir() + "/KSTRN0.WAV");
    EXPECT_EQ(Repair(src).outputPath, OutputDir() + "/KSTRN0.WAV");
    std::filesystem::create_directory(OutputDir() + "/KSTRN2.WAV");  // a folder takes the name too
    EXPECT_EQ(Repair(src).outputPath, OutputDir() + "/KSTRN3.WAV");
}

// The caller's reserved slot and destination path change nothing.
TEST_F(EngineApi, ReservedSlotAndDestinationAreIgnored)
{
    const Bytes original = CanonicalWav(PcmRecord(), ToneAudio(3000));
    const std::u16string src = U16(Source(original));
    TOptionsStruct options{};
    options.wLangID = 0x0409;
    TRepairCallBlock block{src.c_str(), &options, 0xDEADBEEF, nullptr, nullptr, nullptr};
    KSTRN_MaskCallBlock(&block);
    EXPECT_EQ(KSTRN_Repair(&block), 1);
    EXPECT_EQ(ReadBytes(OutputDir() + "/KSTRN0.WAV"), original);
}

TEST(CallBlock, MaskCoversEveryByteAndIsItsOwnInverse)
{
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
