// Repairs of damaged sources: what is found, what is written, and what is reported when things go wrong.
#include <gtest/gtest.h>

#include <atomic>
#include <csignal>
#include <fcntl.h>
#include <functional>
#include <sys/file.h>
#include <sys/resource.h>
#include <unistd.h>

#include "CFile.h"
#include "EngineTestFixture.h"

namespace kstrn::test {
namespace {

// 10000 bytes of tone behind the 44-byte canonical header; most damage cases must give kCanonical
// back exactly.
const Bytes kAudio = ToneAudio(10000);
const Bytes kCanonical = CanonicalWav(PcmRecord(), kAudio);

// Offset 40 is the size field that follows the "data" id at 36 in the canonical header.
Bytes WithDataSize(std::uint32_t size)
{
    Bytes b = kCanonical;
    PutLE32(b, 40, size);
    return b;
}

// source is a function, so each case's bytes are built when the test runs; options default to an
// empty RepairOptions.
struct DamageCase {
    const char* name;
    std::function<Bytes()> source;
    Bytes expectedOutput;
    RepairOptions options = {};
};

class DamagedSource : public EngineTest, public ::testing::WithParamInterface<DamageCase> {};

TEST_P(DamagedSource, IsRepairedIntoACleanCanonicalFile)
{
    const DamageCase& c = GetParam();
    const RepairRun run = Repair(Source(c.source()), c.options);
    EXPECT_EQ(run.result, 1);
    EXPECT_EQ(ReadBytes(run.outputPath), c.expectedOutput);
    // Only the audio counts as written: the output less its 44-byte header.
    EXPECT_EQ(run.written, c.expectedOutput.size() - 44);
}

const Bytes kMonoRecord = PcmRecord(1, 22050, 8);
// The 24 zero bytes take the place of a fmt chunk (an 8-byte header and a 16-byte record), so no
// format can be found and the options or a sample file must supply it.
const Bytes kNoFormat = Concat({Text("RIFF"), LE32(0), Text("WAVE"), Bytes(24, 0), Chunk("data", kAudio)});

INSTANTIATE_TEST_SUITE_P(
    Engine, DamagedSource,
    ::testing::Values(
        DamageCase{"RiffHeaderDestroyed", [] { return Damaged(kCanonical, 0, Bytes(12, 0)); }, kCanonical},
        DamageCase{"FmtIdDamaged_RecordFoundByPlausibility", [] { return Damaged(kCanonical, 12, Text("f#t?")); }, kCanonical},
        DamageCase{"LeadingGarbage",
                   [] {
                       // Three stray bytes shift every chunk off its expected offset; the output
                       // must still be kCanonical.
                       return Concat({Text("xyz"), kCanonical});
                   },
                   kCanonical},
        DamageCase{
            "ChunksBeforeData",
            [] {
                // A LIST chunk between fmt and data is left out of the canonical output.
                return RiffWave(Concat({Chunk("fmt ", PcmRecord()), Chunk("LIST", Text("INFOISFT\5\0\0\0Lavf\0")), Chunk("data", kAudio)}));
            },
            kCanonical},
        DamageCase{"DataBeforeFmt",
                   [] {
                       // The data chunk comes first: the order in which the chunks are found must
                       // not matter.
                       return RiffWave(Concat({Chunk("data", kAudio), Chunk("fmt ", PcmRecord())}));
                   },
                   kCanonical},
        DamageCase{"NoFormatFallsBackToDefaults", [] { return kNoFormat; }, CanonicalWav(kMonoRecord, kAudio),
                   RepairOptions{0x0409, "", 1, 22050, 8, {}}},
        // The chunk chain from "fmt " breaks where the "data" id was: the audio starts 8 bytes later.
        DamageCase{"DataIdDamagedLeavesTheHeaderOutOfTheAudio", [] { return Damaged(kCanonical, 36, Bytes(4, 0)); }, kCanonical},
        DamageCase{"DataSizeBeyondTheEnd", [] { return WithDataSize(1000000); }, kCanonical},
        DamageCase{"DataSizeShorterThanTheAudio", [] { return WithDataSize(6000); },
                   CanonicalWav(PcmRecord(), Bytes(kAudio.begin(), kAudio.begin() + 6000))},
        // A recorder that lost power before finalising its header leaves the data size at 0.
        DamageCase{"DataSizeZeroWithAudioBehind", [] { return WithDataSize(0); }, kCanonical},
        DamageCase{"StreamingSizesUnknown", [] { return Damaged(WithDataSize(0xFFFFFFFF), 4, LE32(0xFFFFFFFF)); }, kCanonical},
        DamageCase{"ExtensiblePcmTakesTheSubFormatTag",
                   [] {
                       // An extensible record with subformat 1 and 24 bits comes out as a plain
                       // record with tag 1, at 48000 Hz.
                       return RiffWave(Concat({Chunk("fmt ", ExtensibleFmt(1, 2, 24)), Chunk("data", kAudio)}));
                   },
                   CanonicalWav(FormatRecord(1, 2, 48000, 24), kAudio)},
        DamageCase{"ExtensibleFloatTakesTheSubFormatTag",
                   [] {
                       return RiffWave(Concat({Chunk("fmt ", ExtensibleFmt(3, 2, 32)), Chunk("data", kAudio)}));
                   },
                   CanonicalWav(FormatRecord(3, 2, 48000, 32), kAudio)},
        DamageCase{"ExtensibleWithBareRecordTakesTheSubFormatTag",
                   [] {
                       // Overwriting the "fmt " id at 12 forces the record to be found bare, and
                       // the subformat tag 3 must still win over 0xFFFE.
                       return Damaged(RiffWave(Concat({Chunk("fmt ", ExtensibleFmt(3, 4, 32)), Chunk("data", kAudio)})), 12, Text("junk"));
                   },
                   CanonicalWav(FormatRecord(3, 4, 48000, 32), kAudio)},
        DamageCase{"ExtensibleWithoutExtensionIsPcm",
                   [] {
                       // Tag 0xFFFE with only a 16-byte record has no subformat to read; the
                       // output is written as PCM, tag 1.
                       return RiffWave(Concat({Chunk("fmt ", FormatRecord(0xFFFE, 2, 48000, 16)), Chunk("data", kAudio)}));
                   },
                   CanonicalWav(FormatRecord(1, 2, 48000, 16), kAudio)},
        DamageCase{"SevenByteFileIsTakenAsAudio", [] { return Text("0123456"); }, CanonicalWav(PcmRecord(), Text("0123456"))},
        DamageCase{"RandomBytesAreTakenAsAudio", [] { return RandomBytes(5000, 7); }, CanonicalWav(PcmRecord(), RandomBytes(5000, 7))},
        // Neither ends on a frame boundary, and neither gives a reason to start anywhere but at 0.
        DamageCase{"RandomBytesEndingMidFrameKeepTheirStart", [] { return RandomBytes(50002, 11); },
                   CanonicalWav(PcmRecord(), RandomBytes(50002, 11))},
        DamageCase{"SilenceKeepsItsStart", [] { return Bytes(100002, 0); }, CanonicalWav(PcmRecord(), Bytes(100002, 0))}),
    [](const auto& info) { return std::string(info.param.name); });

using Repair_ = EngineTest;

TEST_F(Repair_, SampleFileGivesTheFormatWhenTheSourceHasNone)
{
    // The sample's record (mono, 48000 Hz, 24-bit) is the one the output must carry.
    const std::string sample = Source(CanonicalWav(PcmRecord(1, 48000, 24), ToneAudio(300)), "sample.wav");
    RepairOptions options;
    options.sampleFile = sample;
    const RepairRun run = Repair(Source(kNoFormat), options);
    EXPECT_EQ(ReadBytes(run.outputPath), CanonicalWav(PcmRecord(1, 48000, 24), kAudio));
    // Index 1: the sample is analysed after the source's own analysis line.
    EXPECT_EQ(run.TextsOf(KSTRN_REPORT_LOG_LINE)[1], "Analyzing the sample file ...");
}

TEST_F(Repair_, SampleFileIsNotConsultedWhenTheSourceHasAFormat)
{
    RepairOptions options;
    // The path does not exist; a repair that never opens it reports no error.
    options.sampleFile = m_dir.File("no-such-sample.wav");
    const RepairRun run = Repair(Source(kCanonical), options);
    EXPECT_EQ(ReadBytes(run.outputPath), kCanonical);
    EXPECT_EQ(run.Count(KSTRN_REPORT_LOG_ERROR), 0u);
}

TEST_F(Repair_, MissingSampleFileIsReportedAndTheDefaultsServe)
{
    // Fields in order: language, sample file, channels, rate, bits. The missing sample is reported
    // once as a log error and once as a user error, and the defaults give mono 22050 Hz 8-bit.
    RepairOptions options{0x0409, m_dir.File("gone.wav"), 1, 22050, 8, {}};
    const RepairRun run = Repair(Source(kNoFormat), options);
    const std::string error = "Error 1: Cannot open the file. " + options.sampleFile + " was not found.";
    EXPECT_EQ(run.TextsOf(KSTRN_REPORT_LOG_ERROR), std::vector<std::string>{error});
    EXPECT_EQ(run.TextsOf(KSTRN_REPORT_USER_ERROR), std::vector<std::string>{error});
    // A missing sample still lets the repair succeed.
    EXPECT_EQ(run.result, 1);
    EXPECT_EQ(ReadBytes(run.outputPath), CanonicalWav(kMonoRecord, kAudio));
}

TEST_F(Repair_, DataSizeZeroAtTheEndIsABareHeader)
{
    const RepairRun run = Repair(Source(CanonicalWav(PcmRecord(), {})));
    // A header with no audio behind it ends with result 0, yet the bare header is still written.
    EXPECT_EQ(run.result, 0);
    EXPECT_EQ(ReadBytes(run.outputPath), CanonicalWav(PcmRecord(), {}));
    // The copy asks once whether to stop and reads nothing.
    const auto lines = run.Rendered();
    const auto copyStart = std::find(lines.begin(), lines.end(), "1569:" + run.outputPath);
    EXPECT_EQ(*(copyStart - 1), "1575");
    // Only the analysis line is logged and no total follows, unlike the empty source, whose last
    // line is a total of 0.
    EXPECT_EQ(run.Count(KSTRN_REPORT_LOG_LINE), 1u);
}

TEST_F(Repair_, CopyToTheEndEndingOnABlockBoundaryReadsOnceMore)
{
    const Bytes audio = ToneAudio(8192);
    Bytes source = CanonicalWav(PcmRecord(), audio);
    // An all-ones size says nothing, so the copy runs to the end of the file.
    PutLE32(source, 40, 0xFFFFFFFF);
    const RepairRun run = Repair(Source(source));
    // The copy reads 4096-byte blocks: 4096, then 8192, then one more read that finds the end and
    // repeats 8192.
    EXPECT_EQ(run.TextsOf(KSTRN_REPORT_LOG_LINE),
              (std::vector<std::string>{"Analyzing the source file ...", "Total processed data in bytes: 4096.",
                                        "Total processed data in bytes: 8192.", "Total processed data in bytes: 8192."}));
    // Percentages of the 8192 bytes there are, not of an unknown size.
    EXPECT_EQ(run.Percents(), (std::vector<int>{0, 50, 100}));
    EXPECT_EQ(ReadBytes(run.outputPath), CanonicalWav(PcmRecord(), audio));
}

// A data size that says nothing, or more than the source holds: the gauge moves with the audio there is,
// as it does for the intact file.
TEST_F(Repair_, ProgressOfACopyFollowsTheAudioThereIs)
{
    // 4096 of 10000 bytes is 40.96% and 8192 is 81.92%; both are truncated, to 40 and 81.
    const std::vector<int> intact = Repair(Source(kCanonical, "intact.wav")).Percents();
    EXPECT_EQ(intact, (std::vector<int>{0, 40, 81, 100}));
    // Both an all-ones size and 1000000, which runs past the 10000 bytes there are, must give the
    // intact file's percentages.
    for (const std::uint32_t size : {0xFFFFFFFFu, 1000000u})
        EXPECT_EQ(Repair(Source(WithDataSize(size))).Percents(), intact) << "data size " << size;
}

TEST_F(Repair_, HeaderlessSourceReportsScanProgressInOrder)
{
    // 3000 random bytes with no header: the scan walks them offset by offset.
    const RepairRun run = Repair(Source(RandomBytes(3000, 3)));
    const std::vector<int> percents = run.Percents();
    // At least 90 reports, strictly rising (no value repeated) and ending at 100.
    ASSERT_GE(percents.size(), 90u);
    EXPECT_TRUE(std::is_sorted(percents.begin(), percents.end()));
    EXPECT_EQ(std::adjacent_find(percents.begin(), percents.end()), percents.end()) << "a percentage repeated";
    EXPECT_EQ(percents.back(), 100);
}

struct PeerCase {
    const char* name;
    Bytes source;
    std::string codec;  // as ffprobe names it
    int channels;
};

class PeerTools : public EngineTest, public ::testing::WithParamInterface<PeerCase> {};

// What the engine writes must open in the tools people use.
TEST_P(PeerTools, OpenTheRepairedFile)
{
    // Each case must be repaired with result 1 before the tools are asked anything.
    const RepairRun run = Repair(Source(GetParam().source));
    ASSERT_EQ(run.result, 1);
    const std::string probe =
        CommandOutput("ffprobe -v error -show_entries stream=codec_name,channels,sample_rate -of default=nw=1 '" + run.outputPath + "'");
    EXPECT_NE(probe.find("codec_name=" + GetParam().codec + "\n"), std::string::npos) << probe;
    EXPECT_NE(probe.find("channels=" + std::to_string(GetParam().channels) + "\n"), std::string::npos) << probe;
    EXPECT_EQ(CommandOutput("sox --i -c '" + run.outputPath + "'"), std::to_string(GetParam().channels) + "\n");
    // Only the exit status of sndfile-info is checked.
    EXPECT_TRUE(CommandSucceeds("sndfile-info '" + run.outputPath + "'"));
}

// A 16-bit file with its RIFF header zeroed, extensible 24-bit PCM, and extensible 32-bit float in
// four channels of silence.
INSTANTIATE_TEST_SUITE_P(
    Engine, PeerTools,
    ::testing::Values(PeerCase{"Pcm16", Damaged(kCanonical, 0, Bytes(12, 0)), "pcm_s16le", 2},
                      PeerCase{"ExtensiblePcm24",
                               RiffWave(Concat({Chunk("fmt ", ExtensibleFmt(1, 2, 24)), Chunk("data", ToneAudio(12000))})), "pcm_s24le", 2},
                      PeerCase{"ExtensibleFloat32",
                               RiffWave(Concat({Chunk("fmt ", ExtensibleFmt(3, 4, 32)), Chunk("data", Bytes(16000, 0))})), "pcm_f32le", 4}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- bad input and failures -------------------------------------------------------------------

TEST_F(Repair_, EmptySourceGivesABareHeaderAndResultZero)
{
    // An empty source still gets a header and a final total of 0, but result 0.
    const RepairRun run = Repair(Source({}));
    EXPECT_EQ(run.result, 0);
    EXPECT_EQ(ReadBytes(run.outputPath), CanonicalWav(PcmRecord(), {}));
    EXPECT_EQ(run.TextsOf(KSTRN_REPORT_LOG_LINE).back(), "Total processed data in bytes: 0.");
}

TEST_F(Repair_, DirectoryNamedAsSourceIsRefused)
{
    // A directory gives an "Access ... was denied" error and no output path report.
    const RepairRun run = Repair(m_dir.Path());
    EXPECT_EQ(run.result, 0);
    const std::string error = "Error 1: Cannot open the file. Access to " + m_dir.Path() + " was denied.";
    EXPECT_EQ(run.TextsOf(KSTRN_REPORT_USER_ERROR), std::vector<std::string>{error});
    EXPECT_EQ(run.Count(KSTRN_REPORT_OUTPUT_PATH), 0u);
}

TEST_F(Repair_, FifoNamedAsSourceIsRefusedWithoutHanging)
{
    const std::string fifo = m_dir.File("pipe.wav");
    // Nothing ever opens the FIFO for writing, so a blocking open of it for reading would wait for
    // good; the test expects a refusal instead.
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const RepairRun run = Repair(fifo);
    EXPECT_EQ(run.result, 0);
    EXPECT_EQ(run.Count(KSTRN_REPORT_USER_ERROR), 1u);
}

struct TempFolderCase {
    const char* name;
    // Builds, under the test folder, a path that cannot serve as a folder.
    std::function<std::string(const TempDir&)> tmpdir;
};

class UnusableTempFolder : public EngineTest, public ::testing::WithParamInterface<TempFolderCase> {};

// The output cannot be created: no text at all, the name tried, nothing written.
TEST_P(UnusableTempFolder, EndsWithResultZeroAndTheNameTried)
{
    const std::string src = Source(kCanonical);
    const std::string tmp = GetParam().tmpdir(m_dir);
    // The third argument, 1, overwrites any TMPDIR already set.
    setenv("TMPDIR", tmp.c_str(), 1);
    const RepairRun run = Repair(src);
    EXPECT_EQ(run.result, 0);
    // The output name tried is still reported under 1569, then 1581 with 0, and the gauge is
    // brought to 100.
    EXPECT_EQ(run.Rendered(), (std::vector<std::string>{"1524:0", "1535:" + src, "1569:" + tmp + "/KSTRN0.WAV", "1581:0", "1524:100"}));
}

INSTANTIATE_TEST_SUITE_P(Engine, UnusableTempFolder,
                         ::testing::Values(TempFolderCase{"Missing", [](const TempDir& d) { return d.File("no/such/dir"); }},
                                           TempFolderCase{"IsAFile",
                                                          [](const TempDir& d) {
                                                              // A plain file stands where a folder is expected.
                                                              WriteBytes(d.File("plain"), Text("x"));
                                                              return d.File("plain");
                                                          }}),
                         [](const auto& info) { return std::string(info.param.name); });

// The caller's temporary folder takes the output; an empty one leaves it to the system's.
TEST_F(Repair_, CallersTemporaryFolderTakesTheOutput)
{
    const std::string src = Source(kCanonical);
    const std::string mine = m_dir.File("mine");
    std::filesystem::create_directory(mine);
    RepairOptions options;
    // With a trailing slash, the output path has no doubled slash.
    options.tempDir = mine + "/";
    EXPECT_EQ(Repair(src, options).outputPath, mine + "/KSTRN0.WAV");
    options.tempDir = "";
    // An empty tempDir lets the output go to the fixture's OutputDir().
    EXPECT_EQ(Repair(src, options).outputPath, OutputDir() + "/KSTRN0.WAV");
}

// Under POSIX, unlinking a file that is open removes only its name, so reads through the engine's
// handle still see every byte.
TEST_F(Repair_, SourceDeletedDuringTheRepairIsStillRepairedWhole)
{
    const std::string src = Source(kCanonical);
    struct Ctx {
        std::string src;
    } ctx{src};
    // Callbacks get the report code, its parameter and the user pointer; this one deletes the
    // source at each log line.
    auto callback = [](std::uint32_t code, void*, void* user) -> std::int32_t {
        if (code == KSTRN_REPORT_LOG_LINE)
            unlink(static_cast<Ctx*>(user)->src.c_str());
        return 0;
    };
    const std::u16string src16 = U16(src);
    TOptionsStruct options{};
    TRepairCallBlock block{src16.c_str(), &options, 0, nullptr, callback, &ctx};
    // Each direct KSTRN_Repair call in this file runs KSTRN_MaskCallBlock on the block first.
    KSTRN_MaskCallBlock(&block);
    EXPECT_EQ(KSTRN_Repair(&block), 1);
    EXPECT_FALSE(Exists(src));
    EXPECT_EQ(ReadBytes(OutputDir() + "/KSTRN0.WAV"), kCanonical);
}

TEST_F(Repair_, SourceHeldExclusivelyByAnotherProgramIsASharingViolation)
{
    const std::string src = Source(kCanonical);
    const int holder = open(src.c_str(), O_RDWR);
    // An exclusive flock on the source makes the repair fail with a sharing violation.
    ASSERT_EQ(flock(holder, LOCK_EX), 0);
    const RepairRun run = Repair(src);
    close(holder);

    EXPECT_EQ(run.result, 0);
    // The log error and the user error word the same failure differently.
    EXPECT_EQ(run.TextsOf(KSTRN_REPORT_LOG_ERROR),
              std::vector<std::string>{"Error 1: Cannot open the file. Encountered a sharing violation while accessing " + src + "."});
    EXPECT_EQ(run.TextsOf(KSTRN_REPORT_USER_ERROR),
              std::vector<std::string>{
                  "Share violation when opening the file '" + src +
                  "'.\nPlease close any other applications accessing the file and try again.\n"
                  "If this still cannot work, then please make a copy of the file, then re-repair or use the copy instead."});
}

TEST_F(Repair_, SourceHeldForReadingByAnotherProgramStillOpens)
{
    const std::string src = Source(kCanonical);
    const int reader = open(src.c_str(), O_RDONLY);
    // A shared lock held elsewhere does not keep the repair out.
    ASSERT_EQ(flock(reader, LOCK_SH), 0);
    EXPECT_EQ(Repair(src).result, 1);
    close(reader);
}

// A write that fails (here: the file-size limit standing in for a full disk) takes the
// "Error 2" path: the failure is reported twice, no output path or count follows, and the
// partial output, whose name nobody was told, is gone.
TEST_F(Repair_, OutputWriteFailureIsErrorTwoAndRemovesThePartialOutput)
{
    // 100000 bytes of audio, far past the 20000-byte limit set below.
    const std::string src = Source(CanonicalWav(PcmRecord(), ToneAudio(100000)));
    rlimit old{};
    getrlimit(RLIMIT_FSIZE, &old);
    // With SIGXFSZ ignored, a write past the size limit fails with an error instead of ending the
    // process.
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = old;
    small.rlim_cur = 20000;
    setrlimit(RLIMIT_FSIZE, &small);
    const RepairRun run = Repair(src);
    // The limit and the handler are restored before the checks, so later writes in this process
    // are not cut short.
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldHandler);

    const std::string out = OutputDir() + "/KSTRN0.WAV";
    const std::string error = "Error 2: General error. Disk full while accessing " + out + ".";
    EXPECT_EQ(run.result, 0);
    EXPECT_EQ(run.TextsOf(KSTRN_REPORT_LOG_ERROR), std::vector<std::string>{error});
    EXPECT_EQ(run.TextsOf(KSTRN_REPORT_USER_ERROR), std::vector<std::string>{error});
    EXPECT_EQ(run.Count(KSTRN_REPORT_OUTPUT_PATH), 0u);
    EXPECT_EQ(run.written, 0u);
    // Even on failure, the last report brings the gauge to 100.
    EXPECT_EQ(run.Rendered().back(), "1524:100");
    EXPECT_FALSE(Exists(out));
}

TEST_F(Repair_, AnyOtherFailureIsErrorThree)
{
    const std::string src = Source(kCanonical);
    struct Ctx {
        // Throws only once, so the error reports that follow still reach errors.
        bool thrown = false;
        std::vector<std::string> errors;
    } ctx;
    auto callback = [](std::uint32_t code, void* param, void* user) -> std::int32_t {
        auto& c = *static_cast<Ctx*>(user);
        if (code == KSTRN_REPORT_LOG_LINE && !c.thrown) {
            c.thrown = true;
            throw std::logic_error("caller failed");
        }
        if (code == KSTRN_REPORT_LOG_ERROR || code == KSTRN_REPORT_USER_ERROR)
            c.errors.push_back(U8(static_cast<const char16_t*>(param)));
        return 0;
    };
    const std::u16string src16 = U16(src);
    TOptionsStruct options{};
    options.wLangID = 0x0409;
    TRepairCallBlock block{src16.c_str(), &options, 0, nullptr, callback, &ctx};
    KSTRN_MaskCallBlock(&block);
    // The exception from the callback is caught inside the engine, which returns 0 and reports
    // Error 3 twice.
    EXPECT_EQ(KSTRN_Repair(&block), 0);
    const std::string error = "Error 3: Unknown error in whole recovery process.";
    EXPECT_EQ(ctx.errors, (std::vector<std::string>{error, error}));
    // The output created before the throw must be removed, leaving the folder empty.
    EXPECT_TRUE(std::filesystem::is_empty(OutputDir())) << "the output created before the failure is left behind";
}

// A failed repair removes the output it created, never a file that has taken that name since.
TEST_F(Repair_, FailureLeavesAFileThatTookTheOutputNameAlone)
{
    const std::string src = Source(kCanonical);
    struct Ctx {
        std::string out;
    } ctx{OutputDir() + "/KSTRN0.WAV"};
    auto callback = [](std::uint32_t code, void*, void* user) -> std::int32_t {
        // The engine's output is moved aside and a new file takes its name before the throw, so
        // its cleanup must tell the two apart.
        if (code == KSTRN_REPORT_LOG_LINE) {
            const std::string& out = static_cast<Ctx*>(user)->out;
            std::filesystem::rename(out, out + ".moved");
            WriteBytes(out, Text("someone else's"));
            throw std::logic_error("caller failed");
        }
        return 0;
    };
    const std::u16string src16 = U16(src);
    TOptionsStruct options{};
    TRepairCallBlock block{src16.c_str(), &options, 0, nullptr, callback, &ctx};
    KSTRN_MaskCallBlock(&block);
    EXPECT_EQ(KSTRN_Repair(&block), 0);
    // The stranger file keeps its contents.
    EXPECT_EQ(ReadBytes(ctx.out), Text("someone else's"));
}

// ---- texts in the caller's language -----------------------------------------------------------

struct LanguageCase {
    std::uint16_t langId;
    std::string prefix;  // the translated "Error 1" text up to its placeholder
};

class ErrorLanguage : public EngineTest, public ::testing::WithParamInterface<LanguageCase> {};

// The engine's own words come in the caller's language; the file-error description stays English.
TEST_P(ErrorLanguage, ErrorOneIsTranslatedAroundAnEnglishDescription)
{
    // a.wav is never created, so opening it fails with "was not found".
    const std::string src = m_dir.File("a.wav");
    RepairOptions options;
    options.langId = GetParam().langId;
    const RepairRun run = Repair(src, options);
    const std::string expected = GetParam().prefix + src + " was not found.";
    EXPECT_EQ(run.TextsOf(KSTRN_REPORT_LOG_ERROR), std::vector<std::string>{expected});
    EXPECT_EQ(run.TextsOf(KSTRN_REPORT_USER_ERROR), std::vector<std::string>{expected});
}

// 0x0007 carries only German's primary language and gets the same text as 0x0407; 0x0809 and
// 0x0000 get English.
INSTANTIATE_TEST_SUITE_P(Engine, ErrorLanguage,
                         ::testing::Values(LanguageCase{0x0409, "Error 1: Cannot open the file. "},
                                           LanguageCase{0x0407, "Fehler 1: Die Datei kann nicht geöffnet werden. "},
                                           LanguageCase{0x0007, "Fehler 1: Die Datei kann nicht geöffnet werden. "},
                                           LanguageCase{0x0809, "Error 1: Cannot open the file. "},
                                           LanguageCase{0x0000, "Error 1: Cannot open the file. "}));

TEST_F(Repair_, JapaneseLogLinesAndErrors)
{
    RepairOptions options;
    options.langId = 0x0411;
    const RepairRun good = Repair(Source(kCanonical), options);
    const auto lines = good.TextsOf(KSTRN_REPORT_LOG_LINE);
    ASSERT_GE(lines.size(), 2u);
    EXPECT_NE(lines[0], "Analyzing the source file ...");
    const std::u16string first = U16(lines[0]);
    // U+3040 to U+9FFF covers hiragana, katakana and CJK ideographs.
    EXPECT_TRUE(std::any_of(first.begin(), first.end(), [](char16_t c) { return c >= 0x3040 && c <= 0x9FFF; }))
        << "no Japanese script in: " << lines[0];
    // The total line still carries the 10000 bytes, but not the English word.
    EXPECT_NE(lines.back().find("10000"), std::string::npos);
    EXPECT_EQ(lines.back().find("Total"), std::string::npos);

    const std::string src = m_dir.File("a.wav");
    const RepairRun bad = Repair(src, options);
    const std::string error = bad.TextsOf(KSTRN_REPORT_USER_ERROR).at(0);
    // The engine's own words are translated, while the description of the file error stays
    // English.
    EXPECT_EQ(error.find("Error 1"), std::string::npos);
    EXPECT_NE(error.find(src + " was not found."), std::string::npos) << error;
}

// ---- damaged media ----------------------------------------------------------------------------

std::string g_faultyPath;
// Fails every read of the faulty file that overlaps bytes 1024 to 1535, the third 512-byte sector.
// A read of 4096 bytes at 0 overlaps it, as does one of 512 bytes at 1024; one at 1536 does not.
bool FailSectorTwo(const std::string& path, std::uint64_t offset, std::size_t count)
{
    return path == g_faultyPath && offset < 1536 && offset + count > 1024;
}

TEST_F(Repair_, UnreadableSectorsOfTheSourceBecomeSilenceInPlace)
{
    g_faultyPath = Source(kCanonical);
    // The hook is global to CFile, so it is cleared right after the run, before any check.
    CFile::SetReadFaultHook(FailSectorTwo);
    const RepairRun run = Repair(g_faultyPath);
    CFile::SetReadFaultHook(nullptr);

    Bytes expected = kCanonical;
    // The output's header is as long as the source's, so the zeroed range has the same offsets in
    // both.
    std::fill(expected.begin() + 1024, expected.begin() + 1536, 0);
    EXPECT_EQ(run.result, 1);
    EXPECT_EQ(ReadBytes(run.outputPath), expected);
    EXPECT_EQ(run.Count(KSTRN_REPORT_USER_ERROR), 0u);
}

// A dying disk: every read of a headerless recording fails, slowly. A stop asked for while it fails must
// not wait for the rest of them: at most 64 KiB of sector reads (128 sectors) follow the answer.
struct DyingDisk {
    std::string path;
    // Atomic: the hook counts failed reads while the callback reads the count.
    std::atomic<int> failedReads{0};
    // Stays -1 until the first stop query that is answered with 1.
    int failedAtStop = -1;
};
// The hook takes no user data, so it finds the disk through this global.
DyingDisk* g_dying = nullptr;

bool FailSlowly(const std::string& path, std::uint64_t, std::size_t)
{
    if (!g_dying || path != g_dying->path)
        return false;
    ++g_dying->failedReads;
    // Every failed read takes 100 microseconds.
    usleep(100);
    return true;
}

TEST_F(Repair_, StopWhileSectorsFailEndsTheRepairWithoutReadingThemAll)
{
    DyingDisk disk;
    disk.path = Source(ToneAudio(4 << 20));
    g_dying = &disk;
    CFile::SetReadFaultHook(FailSlowly);
    auto callback = [](std::uint32_t code, void*, void* user) -> std::int32_t {
        auto& d = *static_cast<DyingDisk*>(user);
        // Stop queries are answered with 0 until 200 reads have failed, then with 1 every time.
        if (code != KSTRN_REPORT_STOP_QUERY || d.failedReads < 200)
            return 0;
        if (d.failedAtStop < 0)
            d.failedAtStop = d.failedReads;
        return 1;
    };
    const std::u16string src16 = U16(disk.path);
    TOptionsStruct options{0x0409, nullptr, nullptr, 2, 44100, 16};  // a format whose frame phase is read for
    TRepairCallBlock block{src16.c_str(), &options, 0, nullptr, callback, &disk};
    KSTRN_MaskCallBlock(&block);
    KSTRN_Repair(&block);
    CFile::SetReadFaultHook(nullptr);
    g_dying = nullptr;

    // Reaching 200 shows the stop was asked for while reads were still failing.
    ASSERT_GE(disk.failedAtStop, 200);
    // No more than 129 failed reads may follow the first answer of 1.
    EXPECT_LE(disk.failedReads - disk.failedAtStop, 128 + 1);
}

}  // namespace
}  // namespace kstrn::test
