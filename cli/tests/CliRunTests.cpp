// kestrune-cli run as a user runs it: exit statuses, messages, outputs, and what it never touches.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include "AudioMaterial.h"
#include "FaultyMount.h"
#include "TestSupport.h"
#include "Waveform.h"

namespace kestrune::cli {
namespace {

using namespace kstrn::test;
namespace fs = std::filesystem;

// Exit code of the child, or 128 plus the signal number when a signal ended it; -1 only until Wait
// fills it in.
struct CliResult {
    int exitStatus = -1;
    std::string out;
    std::string err;
};

// Each test gets a fresh folder of its own; sources and outputs are named relative to it, because
// the child process starts there.
class CliRun : public ::testing::Test {
protected:
    void SetUp() override
    {
        // EngineLeftovers reads this folder, so it must exist and start empty before any run.
        fs::create_directory(m_engineTmp);
        fs::create_directory(m_dir.File("rec"));
    }

    // The child's pid and the files that take its standard output and standard error.
    struct Running {
        pid_t pid;
        std::string outFile, errFile;
    };

    // Starts kestrune-cli in the test folder with the engine's TMPDIR of its own.
    Running Start(std::vector<std::string> args, const std::string& tmpdir = "", const std::string& name = "")
    {
        // The name suffix keeps the capture files of two runs started side by side apart; their
        // leading dot also keeps them out of the CliInspect folder listing.
        const Running running{0, m_dir.File(".stdout" + name), m_dir.File(".stderr" + name)};
        const pid_t pid = fork();
        if (pid == 0) {
            // Relative arguments such as "rec/take1.wav" resolve against the test folder only
            // because the child changes into it before execv.
            chdir(m_dir.Path().c_str());
            // An empty tmpdir means the test's own engine-tmp, so leftovers of the engine can be
            // checked there afterwards.
            setenv("TMPDIR", (tmpdir.empty() ? m_engineTmp : tmpdir).c_str(), 1);
            dup2(open(running.outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600), 1);
            dup2(open(running.errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600), 2);
            // argv points into the child's copy of args, which stays alive until execv replaces
            // the process image.
            std::vector<char*> argv{const_cast<char*>(KESTRUNE_CLI_PATH)};
            for (std::string& a : args)
                argv.push_back(a.data());
            argv.push_back(nullptr);
            execv(argv[0], argv.data());
            // Reached only when execv fails; _exit ends the forked child without running the
            // atexit handlers or flushing the stdio buffers it inherited from the test process.
            _exit(127);
        }
        return Running{pid, running.outFile, running.errFile};
    }

    static CliResult Wait(const Running& running)
    {
        int status = 0;
        // The capture files are read only after the child has ended, so they hold everything it
        // wrote.
        waitpid(running.pid, &status, 0);
        const Bytes out = ReadBytes(running.outFile), err = ReadBytes(running.errFile);
        // A child ended by SIGINT (signal 2), for example, reports 130, the way a shell would show
        // it.
        return CliResult{WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status), std::string(out.begin(), out.end()),
                         std::string(err.begin(), err.end())};
    }

    // Runs kestrune-cli to its end; `during` runs meanwhile.
    CliResult Cli(std::vector<std::string> args, const std::function<void(pid_t)>& during = {}, const std::string& tmpdir = "")
    {
        const Running running = Start(std::move(args), tmpdir);
        // Runs after the child has started and before the wait, with its pid, so a test can signal
        // the process while it is working.
        if (during)
            during(running.pid);
        return Wait(running);
    }

    // A recording whose data size was never written: the common damage.
    std::string Damaged(const std::string& name, const Bytes& audio = ToneAudio(176400))
    {
        Bytes wav = CanonicalWav(PcmRecord(), audio);
        // In the canonical 44-byte header the data chunk's size sits at byte 40; zeroing it leaves
        // a header that claims no audio.
        PutLE32(wav, 40, 0);
        WriteBytes(m_dir.File(name), wav);
        return name;
    }

    bool EngineLeftovers() const { return !fs::is_empty(m_engineTmp); }

    TempDir m_dir;
    // Initialized from m_dir, which works only because m_dir is declared above it and is therefore
    // constructed first.
    std::string m_engineTmp = m_dir.File("engine-tmp");
};

TEST_F(CliRun, RepairsBesideTheSourceAndSaysWhatItWrote)
{
    // The default 176400 bytes of tone make exactly one second at 2 ch × 44100 Hz × 2 bytes, hence
    // "0:01.0, 176.4 kB" in the summary.
    Damaged("rec/take1.wav");
    const CliResult run = Cli({"repair", "rec/take1.wav"});
    EXPECT_EQ(run.exitStatus, 0) << run.err;
    EXPECT_EQ(run.out,
              "rec/take1.wav -> rec/take1_fixed.wav: PCM 2 ch 44100 Hz 16 bit, 0:01.0, 176.4 kB, sounds like audio (roughness 0.07)\n");
    // A repair that restores the data size gives back byte for byte the WAV that was damaged.
    EXPECT_EQ(ReadBytes(m_dir.File("rec/take1_fixed.wav")), CanonicalWav(PcmRecord(), ToneAudio(176400)));
    EXPECT_FALSE(EngineLeftovers());
}

struct UsageCase {
    const char* name;
    std::vector<std::string> args;
    int exitStatus;
    std::string says;  // on standard output for 0, standard error otherwise
};

class CliUsage : public CliRun, public ::testing::WithParamInterface<UsageCase> {};

TEST_P(CliUsage, ExitsWithItsStatusAndSaysWhy)
{
    // a.wav exists, so every failure here comes from the arguments and never from a missing
    // source.
    Damaged("a.wav");
    const CliResult run = Cli(GetParam().args);
    EXPECT_EQ(run.exitStatus, GetParam().exitStatus) << run.out << run.err;
    EXPECT_NE((GetParam().exitStatus == 0 ? run.out : run.err).find(GetParam().says), std::string::npos) << run.out << run.err;
    // Neither help nor a usage error writes an output.
    EXPECT_FALSE(Exists(m_dir.File("a_fixed.wav")));
}

// Each case's name becomes the suffix of its test name.
INSTANTIATE_TEST_SUITE_P(
    Cli, CliUsage,
    ::testing::Values(UsageCase{"Help", {"--help"}, 0, "repair"}, UsageCase{"RepairHelp", {"repair", "--help"}, 0, "--output-dir"},
                      UsageCase{"Version", {"--version"}, 0, "kestrune-cli " KESTRUNE_VERSION},
                      UsageCase{"NothingToDo", {}, 2, "subcommand"}, UsageCase{"NoSource", {"repair"}, 2, "SRC"},
                      UsageCase{"RateNotANumber", {"repair", "a.wav", "--rate", "fast"}, 2, "--rate"},
                      UsageCase{"ChannelsZero", {"repair", "a.wav", "--channels", "0"}, 2, "--channels"},
                      UsageCase{"BitsTooMany", {"repair", "a.wav", "--bits", "65536"}, 2, "--bits"},
                      UsageCase{"BitsNotASampleSize", {"repair", "a.wav", "--bits", "12"}, 2, "--bits"},
                      UsageCase{"ChannelsTooMany", {"repair", "a.wav", "--channels", "65"}, 2, "--channels"},
                      UsageCase{"UnknownLanguage", {"repair", "a.wav", "--lang", "XYZ"}, 2, "unknown language 'XYZ'"},
                      UsageCase{"OneOutputForTwoSources", {"repair", "a.wav", "a.wav", "-o", "x.wav"}, 2, "one output file"},
                      UsageCase{"OutputAndOutputDir", {"repair", "a.wav", "-o", "x.wav", "--output-dir", "d"}, 2, "excludes"},
                      UsageCase{"MissingSample", {"repair", "a.wav", "--sample", "nope.wav"}, 2, "nope.wav"},
                      UsageCase{"QuietAndVerbose", {"repair", "a.wav", "-q", "-v"}, 2, "excludes"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(CliRun, AFileThatFailsIsNamedAndTheOthersAreStillRepaired)
{
    Damaged("a.wav");
    Damaged("c.wav");
    WriteBytes(m_dir.File("empty.wav"), {});
    fs::create_directory(m_dir.File("folder.wav"));
    // Two jobs let the failing files interleave with the good ones across threads; a.wav and c.wav
    // must still be repaired.
    const CliResult run = Cli({"repair", "a.wav", "missing.wav", "empty.wav", "folder.wav", "c.wav", "--jobs", "2"});
    // Status 1 means at least one file was not repaired, as opposed to 2 for a usage error.
    EXPECT_EQ(run.exitStatus, 1);
    EXPECT_NE(run.err.find("kestrune-cli: missing.wav: not repaired: no such file\n"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("kestrune-cli: empty.wav: not repaired: no audio data found\n"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("kestrune-cli: folder.wav: not repaired: is a folder, not a file\n"), std::string::npos) << run.err;
    EXPECT_TRUE(Exists(m_dir.File("a_fixed.wav")));
    EXPECT_TRUE(Exists(m_dir.File("c_fixed.wav")));
    // A file that fails leaves no output behind.
    EXPECT_FALSE(Exists(m_dir.File("empty_fixed.wav")));
    EXPECT_FALSE(EngineLeftovers());
}

TEST_F(CliRun, AnExistingOutputIsKeptUnlessOverwriteIsGiven)
{
    Damaged("a.wav");
    WriteBytes(m_dir.File("a_fixed.wav"), Text("precious"));
    const CliResult refused = Cli({"repair", "a.wav"});
    // The refusal happens before anything is written, so the existing output keeps its contents.
    EXPECT_EQ(refused.exitStatus, 1);
    EXPECT_NE(refused.err.find("a_fixed.wav exists (use --overwrite to replace it)"), std::string::npos) << refused.err;
    EXPECT_EQ(ReadBytes(m_dir.File("a_fixed.wav")), Text("precious"));

    // With --overwrite the same run replaces the existing output with the repaired WAV.
    EXPECT_EQ(Cli({"repair", "a.wav", "--overwrite"}).exitStatus, 0);
    EXPECT_EQ(ReadBytes(m_dir.File("a_fixed.wav")), CanonicalWav(PcmRecord(), ToneAudio(176400)));
}

TEST_F(CliRun, TheSourceIsNeverOverwritten)
{
    Damaged("a.wav");
    const Bytes before = ReadBytes(m_dir.File("a.wav"));
    for (const char* target : {"a.wav", "./a.wav"}) {
        // --overwrite is given on purpose: it must not let the output replace the source, however
        // the path is spelled.
        const CliResult run = Cli({"repair", "a.wav", "-o", target, "--overwrite"});
        EXPECT_EQ(run.exitStatus, 1);
        EXPECT_NE(run.err.find("is the source itself"), std::string::npos) << run.err;
    }
    EXPECT_EQ(ReadBytes(m_dir.File("a.wav")), before);
}

TEST_F(CliRun, OutputFolderIsCreatedOrItsProblemNamed)
{
    Damaged("a.wav");
    Damaged("b.wav");
    // Both levels of out/nested are missing before the run and are created for it.
    EXPECT_EQ(Cli({"repair", "a.wav", "b.wav", "--output-dir", "out/nested"}).exitStatus, 0);
    EXPECT_TRUE(Exists(m_dir.File("out/nested/a_fixed.wav")));
    EXPECT_TRUE(Exists(m_dir.File("out/nested/b_fixed.wav")));

    // plain is a regular file, so the folder plain/sub can never be created beneath it.
    WriteBytes(m_dir.File("plain"), Text("x"));
    const CliResult run = Cli({"repair", "a.wav", "-o", "plain/sub/a.wav"});
    EXPECT_EQ(run.exitStatus, 1);
    EXPECT_NE(run.err.find("cannot create the folder plain/sub"), std::string::npos) << run.err;
}

TEST_F(CliRun, JsonGivesOneObjectPerFile)
{
    Damaged("a.wav");
    // One job keeps the JSON objects in the order the sources were given.
    const CliResult run = Cli({"repair", "a.wav", "gone.wav", "--json", "--jobs", "1"});
    EXPECT_EQ(run.exitStatus, 1);
    // bytes_written is 176400, the audio alone without the 44-byte header; roughness shows three
    // decimals here, while the text summary rounds the same value to 0.07; a failed file still
    // gets an object, with null fields and its error.
    EXPECT_EQ(run.out,
              "{\"source\":\"a.wav\",\"output\":\"a_fixed.wav\",\"result\":1,\"bytes_written\":176400,\"format\":{\"container\":\"WAVE\","
              "\"tag\":1,\"tag_name\":\"PCM\",\"channels\":2,\"rate\":44100,\"bits\":16,\"duration\":1.000},\"format_source\":\"chunk\","
              "\"sounds_like_audio\":true,\"roughness\":0.069,\"almost_silent\":false,\"errors\":[]}\n"
              "{\"source\":\"gone.wav\",\"output\":\"gone_fixed.wav\",\"result\":0,\"bytes_written\":0,\"format\":null,"
              "\"format_source\":null,\"sounds_like_audio\":null,\"errors\":[\"no such file\"]}\n");
}

TEST_F(CliRun, ManyJobsGiveTheSameFilesAsOne)
{
    std::vector<std::string> args{"repair"};
    // Six sources of different sizes, 50000 to 70000 bytes in steps of 4000, each with its own
    // second ToneAudio argument.
    for (int i = 0; i < 6; ++i)
        args.push_back(Damaged("f" + std::to_string(i) + ".wav", ToneAudio(50000 + 4000 * i, i + 1)));
    args.push_back("--output-dir");
    args.push_back("one");
    EXPECT_EQ(Cli(args).exitStatus, 0);
    // The last argument is still the value of --output-dir, so this only redirects the second run
    // to the folder four.
    args.back() = "four";
    args.push_back("--jobs");
    args.push_back("4");
    EXPECT_EQ(Cli(args).exitStatus, 0);
    for (int i = 0; i < 6; ++i) {
        const std::string name = "f" + std::to_string(i) + "_fixed.wav";
        // Four jobs must give outputs identical to one job's, and those must be the undamaged
        // WAVs.
        EXPECT_EQ(ReadBytes(m_dir.File("four/" + name)), ReadBytes(m_dir.File("one/" + name))) << name;
        EXPECT_EQ(ReadBytes(m_dir.File("one/" + name)), CanonicalWav(PcmRecord(), ToneAudio(50000 + 4000 * i, i + 1)));
    }
    EXPECT_FALSE(EngineLeftovers());
}

// Repairs running side by side, in one process and in two sharing one temporary folder, must each
// end with their own audio: the engine's temporary names are reused as soon as they are free.
TEST_F(CliRun, ParallelRepairsEachPlaceTheirOwnAudio)
{
    std::vector<std::string> first{"repair", "--json", "--jobs", "8", "--output-dir", "out1"};
    std::vector<std::string> second{"repair", "--json", "--jobs", "2", "--output-dir", "out2"};
    // Sizes repeat every 50 files, from 2000 to 2196 bytes, so files of one size differ only by
    // the second ToneAudio argument.
    const auto audioOf = [](int i) { return ToneAudio(2000 + 4 * (i % 50), i + 1); };
    for (int i = 0; i < 300; ++i)
        (i < 200 ? first : second).push_back(Damaged("p" + std::to_string(i) + ".wav", audioOf(i)));

    // Both processes start before either is waited on, so they run together; the empty tmpdir
    // gives both the same engine-tmp folder.
    const Running one = Start(first, "", "1");
    const Running two = Start(second, "", "2");
    const CliResult ranOne = Wait(one), ranTwo = Wait(two);
    EXPECT_EQ(ranOne.exitStatus, 0) << ranOne.err;
    EXPECT_EQ(ranTwo.exitStatus, 0) << ranTwo.err;
    for (int i = 0; i < 300; ++i) {
        // Each output is compared with the audio of its own source, so a swap of temporary files
        // between repairs would show here.
        const std::string output = m_dir.File((i < 200 ? "out1/p" : "out2/p") + std::to_string(i) + "_fixed.wav");
        EXPECT_EQ(ReadBytes(output), CanonicalWav(PcmRecord(), audioOf(i))) << output;
    }
    EXPECT_FALSE(EngineLeftovers());
}

struct ClashCase {
    const char* name;
    std::vector<std::string> args;
    // Substrings searched for in standard error, one for each file that is refused.
    std::vector<std::string> refusedSays;  // one message per refused file
    std::vector<std::string> repaired;     // outputs that must be made
};

class CliClash : public CliRun, public ::testing::WithParamInterface<ClashCase> {};

// Outputs that would destroy another file of the same run are refused before anything runs,
// --overwrite or not; the other files of the run are repaired.
TEST_P(CliClash, RefusesOutputsThatWouldDestroyAnotherFileOfTheRun)
{
    // d1/take.wav and d2/take.wav share a file name, so with one --output-dir both map to
    // out/take_fixed.wav.
    fs::create_directories(m_dir.File("d1"));
    fs::create_directories(m_dir.File("d2"));
    Damaged("d1/take.wav", ToneAudio(4000, 1));
    Damaged("d2/take.wav", ToneAudio(4000, 2));
    Damaged("a.wav", ToneAudio(4000, 3));
    // a_fixed.wav is a source in its own right and also the default output name of a.wav.
    Damaged("a_fixed.wav", ToneAudio(4000, 4));
    Damaged("b.wav", ToneAudio(4000, 5));
    // Whatever the case, a_fixed.wav must stay as it was before the run.
    const Bytes sourceBefore = ReadBytes(m_dir.File("a_fixed.wav"));

    const CliResult run = Cli(GetParam().args);
    // Status 1, not 2: the clashes are per-file refusals and the rest of the run goes ahead.
    EXPECT_EQ(run.exitStatus, 1) << run.err;
    for (const std::string& says : GetParam().refusedSays)
        EXPECT_NE(run.err.find(says), std::string::npos) << run.err;
    for (const std::string& output : GetParam().repaired)
        EXPECT_TRUE(Exists(m_dir.File(output))) << output;
    // Neither of the two sources that share an output may write it.
    EXPECT_FALSE(Exists(m_dir.File("out/take_fixed.wav")));
    EXPECT_EQ(ReadBytes(m_dir.File("a_fixed.wav")), sourceBefore);
    EXPECT_FALSE(EngineLeftovers());
}

// The third case spells both paths differently; the message still names each path as it was given.
INSTANTIATE_TEST_SUITE_P(
    Cli, CliClash,
    ::testing::Values(ClashCase{"TwoSourcesOneOutput",
                                {"repair", "--overwrite", "--output-dir", "out", "d1/take.wav", "d2/take.wav", "b.wav"},
                                {"d1/take.wav: not repaired: the output out/take_fixed.wav is also the output of d2/take.wav",
                                 "d2/take.wav: not repaired: the output out/take_fixed.wav is also the output of d1/take.wav"},
                                {"out/b_fixed.wav"}},
                      ClashCase{"OutputIsAnotherSource",
                                {"repair", "--overwrite", "a.wav", "a_fixed.wav"},
                                {"a.wav: not repaired: the output a_fixed.wav is also a source of this run (a_fixed.wav)"},
                                {"a_fixed_fixed.wav"}},
                      ClashCase{"OutputIsAnotherSourceSpelledDifferently",
                                {"repair", "--overwrite", "./a.wav", "d1/../a_fixed.wav"},
                                {"./a.wav: not repaired: the output ./a_fixed.wav is also a source of this run (d1/../a_fixed.wav)"},
                                {"a_fixed_fixed.wav"}}),
    [](const auto& info) { return std::string(info.param.name); });

// What a script reads must tell a failure from a repair and a repair from a guess.
TEST_F(CliRun, SaysWhyTheTemporaryFolderFailed)
{
    // The tmpdir argument replaces the TMPDIR the child gets, so the engine's temporary folder can
    // be made unusable.
    Damaged("a.wav");
    WriteBytes(m_dir.File("a-file"), {1});
    // A folder that does not exist, and a regular file given as the folder; each reason is the
    // system's own error text.
    for (const auto& [folder, reason] : {std::pair{m_dir.File("missing"), std::string("No such file or directory")},
                                         std::pair{m_dir.File("a-file"), std::string("Not a directory")}}) {
        const CliResult run = Cli({"repair", "a.wav"}, {}, folder);
        EXPECT_EQ(run.exitStatus, 1);
        EXPECT_NE(run.err.find("a.wav: not repaired: cannot create the repaired file in the temporary folder " + folder + ": " + reason),
                  std::string::npos)
            << run.err;
    }
}

TEST_F(CliRun, NamesAreShownWhateverTheyHold)
{
    // A name that begins with "-" after "--", a newline in a name, and bytes that are not UTF-8.
    Damaged("-dash.wav");
    Damaged("two\nlines.wav");
    const std::string latin1 = "caf\xe9.wav", utf8 = "caf\xc3\xa9.wav";
    Damaged(latin1);
    Damaged(utf8);

    const CliResult text = Cli({"repair", "--", "-dash.wav", "two\nlines.wav"});
    EXPECT_EQ(text.exitStatus, 0) << text.err;
    EXPECT_TRUE(Exists(m_dir.File("-dash_fixed.wav")));
    EXPECT_NE(text.out.find("two\\nlines.wav -> two\\nlines_fixed.wav: PCM"), std::string::npos) << text.out;
    EXPECT_EQ(std::count(text.out.begin(), text.out.end(), '\n'), 2);

    // One job keeps the two objects in order.
    const CliResult json = Cli({"repair", "--json", "--jobs", "1", latin1, utf8});
    EXPECT_EQ(json.exitStatus, 0) << json.err;
    EXPECT_NE(json.out.find("{\"source\":\"caf\\udce9.wav\",\"output\":\"caf\\udce9_fixed.wav\""), std::string::npos) << json.out;
    EXPECT_NE(json.out.find("{\"source\":\"caf\xc3\xa9.wav\""), std::string::npos) << json.out;
}

struct FormatSourceCase {
    const char* name;
    std::vector<std::string> extraArgs;
    // An empty value means the summary must not contain ", no format".
    std::string summarySays;  // empty: the summary adds nothing
    std::string formatSource;
    std::string warning;  // empty: none
};

class CliFormatSource : public CliRun, public ::testing::WithParamInterface<FormatSourceCase> {};

TEST_P(CliFormatSource, SaysWhereTheFormatCameFrom)
{
    // A headerless source of 16000 bytes, a mono 8000 Hz 16-bit sample file, and 64 zero bytes
    // that give no format.
    WriteBytes(m_dir.File("raw.pcm"), ToneAudio(16000, 3));
    WriteBytes(m_dir.File("sample.wav"), CanonicalWav(PcmRecord(1, 8000, 16), ToneAudio(800)));
    WriteBytes(m_dir.File("noise.bin"), Bytes(64, 0));
    // --overwrite because the second run, with --json, writes the same raw_fixed.pcm as the first.
    std::vector<std::string> args{"repair", "raw.pcm", "--overwrite"};
    args.insert(args.end(), GetParam().extraArgs.begin(), GetParam().extraArgs.end());

    const CliResult text = Cli(args);
    EXPECT_EQ(text.exitStatus, 0) << text.err;
    if (GetParam().summarySays.empty())
        EXPECT_EQ(text.out.find(", no format"), std::string::npos) << text.out;
    else
        EXPECT_NE(text.out.find(GetParam().summarySays), std::string::npos) << text.out;
    // Without an expected warning, standard error must be wholly empty.
    if (GetParam().warning.empty())
        EXPECT_EQ(text.err, "");
    else
        EXPECT_NE(text.err.find("kestrune-cli: warning: raw.pcm: " + GetParam().warning), std::string::npos) << text.err;

    // The same arguments plus --json must name the same format source as a JSON field.
    args.push_back("--json");
    const CliResult json = Cli(args);
    EXPECT_NE(json.out.find("\"format_source\":\"" + GetParam().formatSource + "\""), std::string::npos) << json.out;
}

INSTANTIATE_TEST_SUITE_P(
    Cli, CliFormatSource,
    ::testing::Values(FormatSourceCase{"Audio", {}, ", format told from the audio", "audio", ""},
                      FormatSourceCase{
                          "Defaults", {"--channels", "2", "--bits", "16"}, ", no format found: the defaults were used", "defaults", ""},
                      FormatSourceCase{"Sample", {"--sample", "sample.wav"}, ", format from the sample file", "sample", ""},
                      FormatSourceCase{"UnusableSample",
                                       {"--sample", "noise.bin", "--channels", "2", "--bits", "16"},
                                       ", no format found: the defaults were used",
                                       "defaults",
                                       "the sample file noise.bin holds no usable format"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(CliRun, DefaultsAndLanguageReachTheEngine)
{
    WriteBytes(m_dir.File("raw.pcm"), ToneAudio(16000, 3));
    // 16000 bytes at 1 ch × 8000 Hz × 2 bytes is one second, hence "0:01.0, 16.0 kB" in the
    // expected line.
    const CliResult run = Cli({"repair", "raw.pcm", "--channels", "1", "--rate", "8000", "--bits", "16", "--lang", "deu", "-v"});
    EXPECT_EQ(run.exitStatus, 0) << run.err;
    EXPECT_EQ(run.out, "raw.pcm -> raw_fixed.pcm: PCM 1 ch 8000 Hz 16 bit, 0:01.0, 16.0 kB, no format found: the defaults were used, "
                       "sounds like audio (roughness 0.09)\n");
    // With -v the engine's own messages reach standard error, here in German because of --lang
    // deu.
    EXPECT_NE(run.err.find("raw.pcm: Insgesamt verarbeitete Daten in Bytes: 16000."), std::string::npos) << run.err;
}

// The metadata chunks follow the audio only when asked; given bits still reach the engine as bits.
TEST_F(CliRun, KeepMetadataCarriesTheChunksBehindTheAudio)
{
    const Bytes audio = ToneAudio(8000);
    const Bytes list = Chunk("LIST", Concat({Text("INFO"), Chunk("INAM", Text("Take 1\0"))}));
    // The LIST chunk comes first here, before "fmt " and "data".
    WriteBytes(m_dir.File("take.wav"), RiffWave(Concat({list, Chunk("fmt ", PcmRecord()), Chunk("data", audio)})));
    WriteBytes(m_dir.File("raw.wav"), Concat({list, audio}));

    EXPECT_EQ(Cli({"repair", "take.wav", "-q"}).exitStatus, 0);
    // Without --keep-metadata the output is the bare canonical WAV, and the LIST chunk is dropped.
    EXPECT_EQ(ReadBytes(m_dir.File("take_fixed.wav")), CanonicalWav(PcmRecord(), audio));
    EXPECT_EQ(Cli({"repair", "take.wav", "-q", "--keep-metadata", "--overwrite"}).exitStatus, 0);
    Bytes kept = Concat({CanonicalWav(PcmRecord(), audio), list});
    // With the LIST chunk appended behind the audio, the RIFF size at byte 4 must cover the whole
    // file minus the 8 bytes of the RIFF header itself.
    PutLE32(kept, 4, static_cast<std::uint32_t>(kept.size() - 8));
    EXPECT_EQ(ReadBytes(m_dir.File("take_fixed.wav")), kept);

    // raw.wav has a LIST chunk but no "fmt " chunk; the given bits and channels must still appear
    // in the written format.
    const CliResult raw = Cli({"repair", "raw.wav", "--keep-metadata", "--bits", "16", "--channels", "2"});
    EXPECT_EQ(raw.exitStatus, 0) << raw.err;
    EXPECT_NE(raw.out.find("PCM 2 ch 44100 Hz 16 bit"), std::string::npos) << raw.out;
}

TEST_F(CliRun, EngineOutputOnAnotherFilesystemIsCopiedIntoPlace)
{
    Damaged("a.wav");
    // The TempDir supplies only a unique name for the folder made under /dev/shm.
    TempDir shm;
    const std::string elsewhere = "/dev/shm/" + fs::path(shm.Path()).filename().string();
    fs::create_directory(elsewhere);
    const CliResult run = Cli({"repair", "a.wav"}, {}, elsewhere);
    EXPECT_EQ(run.exitStatus, 0) << run.err;
    EXPECT_EQ(ReadBytes(m_dir.File("a_fixed.wav")), CanonicalWav(PcmRecord(), ToneAudio(176400)));
    // The engine's file on the other filesystem must be gone once its copy is in place.
    EXPECT_TRUE(fs::is_empty(elsewhere));
    // Created outside the TempDir, so this test removes it itself.
    fs::remove_all(elsewhere);
}

TEST_F(CliRun, InterruptStopsTheRepairAndPlacesNothing)
{
    // 8 GiB of sparse silence without a header: a long scan, cheap on disk.
    const std::string big = m_dir.File("long.raw");
    WriteBytes(big, {});
    // resize_file extends the empty file to 8 << 30 bytes, all zeros.
    fs::resize_file(big, 8ull << 30);
    const CliResult run = Cli({"repair", "long.raw"}, [this](pid_t pid) {
        // Once the engine has made its output file, the repair is under way.
        for (int i = 0; i < 1000 && !EngineLeftovers(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        kill(pid, SIGINT);
    });
    // Status 1 rather than death by SIGINT: the first interrupt only sets the stop flag, and the
    // run then ends normally.
    EXPECT_EQ(run.exitStatus, 1);
    EXPECT_NE(run.err.find("long.raw: not repaired: interrupted"), std::string::npos) << run.err;
    // Neither the output nor the engine's temporary file may remain after the interrupt.
    EXPECT_FALSE(Exists(m_dir.File("long_fixed.raw")));
    EXPECT_FALSE(EngineLeftovers());
}

// On a dying disk one read can take minutes, and no process leaves a read the kernel holds: the first Ctrl-C
// stops the repair when the read returns; a second ends the process by the signal, whatever it was doing.
TEST_F(CliRun, ASecondInterruptEndsTheProcess)
{
    // Skipped where the FUSE test file system cannot be used.
    if (const std::string missing = FaultyMount::Unavailable(); !missing.empty())
        GTEST_SKIP() << missing;
    WriteBytes(m_dir.File("backing.wav"), CanonicalWav(PcmRecord(), ToneAudio(1 << 20)));
    pid_t pid = -1;
    {
        // A read of the mounted file in Hang mode does not return while the mount lasts.
        const FaultyMount hanging(m_dir.File("backing.wav"), std::uint64_t(1) << 62, FaultyMount::Mode::Hang, m_dir.File("mnt"));
        if (!hanging.Mounted())
            GTEST_SKIP() << "mounting the FUSE test file system was refused here";
        pid = Start({"repair", hanging.File(), "-o", "out.wav"}).pid;
        for (int i = 0; i < 1000 && !EngineLeftovers(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        // The first SIGINT only asks the repair to stop; the second, 300 ms later, must end the
        // process though the read is still held.
        kill(pid, SIGINT);
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        kill(pid, SIGINT);
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
    }  // the mount ends here, and with it the read the process waits in
    int status = 0;
    // Polls up to 500 × 20 ms = 10 s for the child to end without blocking the test.
    for (int i = 0; i < 500 && waitpid(pid, &status, WNOHANG) == 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    // If the child is still there it is killed and reaped, so no process outlives a failed test.
    if (kill(pid, 0) == 0) {
        kill(pid, SIGKILL);
        waitpid(pid, &status, 0);
        FAIL() << "the process did not end";
    }
    // The process must have ended by SIGINT itself, as the signal thread re-raises it with the
    // default action.
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGINT) << "ended with status " << status;
    EXPECT_FALSE(Exists(m_dir.File("out.wav")));
}

// With no format anywhere and none given, the audio tells it; every output carries a verdict.
struct HeaderlessCase {
    const char* name;
    Bytes source;
    std::vector<std::string> extraArgs;
    std::string summary;  // the end of the summary line
    std::string json;     // part of the JSON object
};

class CliHeaderless : public CliRun, public ::testing::WithParamInterface<HeaderlessCase> {};

TEST_P(CliHeaderless, TellsTheFormatAndJudgesTheOutput)
{
    const HeaderlessCase& c = GetParam();
    WriteBytes(m_dir.File("raw.pcm"), c.source);
    // --rate is always given; only the channels, bits and encoding are left to the audio.
    std::vector<std::string> args{"repair", "raw.pcm", "--rate", "48000"};
    args.insert(args.end(), c.extraArgs.begin(), c.extraArgs.end());

    const CliResult text = Cli(args);
    EXPECT_EQ(text.exitStatus, 0) << text.err;
    EXPECT_NE(text.out.find(c.summary), std::string::npos) << text.out;
    // --overwrite because the JSON run writes the same raw_fixed.pcm as the text run.
    args.insert(args.end(), {"--json", "--overwrite"});
    const CliResult json = Cli(args);
    EXPECT_NE(json.out.find(c.json), std::string::npos) << json.out;
}

// 480.0 kB at 48000 Hz × 6 ch × 4 bytes = 1152000 bytes/s is 0.42 s, shown as 0:00.4; 96000 bytes
// of noise or silence at the defaults of 2 ch × 16 bit is 0.5 s.
INSTANTIATE_TEST_SUITE_P(
    Cli, CliHeaderless,
    ::testing::Values(HeaderlessCase{"SixChannelFloat",
                                     Encode(MaterialSamples(Material::Music, 20000, 6), 32, 3),
                                     {},
                                     ": IEEE float 6 ch 48000 Hz 32 bit, 0:00.4, 480.0 kB, format told from the audio, sounds like audio",
                                     "\"format_source\":\"audio\",\"sounds_like_audio\":true"},
                      HeaderlessCase{"BitsGivenStillTellsFloat",
                                     Encode(MaterialSamples(Material::Speech, 20000, 2), 32, 3),
                                     {"--bits", "32"},
                                     ": IEEE float 2 ch 48000 Hz 32 bit",
                                     "\"channels\":2,\"rate\":48000,\"bits\":32"},
                      HeaderlessCase{"Noise",
                                     RandomBytes(96000, 5),
                                     {},
                                     ": PCM 2 ch 48000 Hz 16 bit, 0:00.5, 96.0 kB, no format found: "
                                     "the defaults were used, sounds like noise",
                                     "\"sounds_like_audio\":false"},
                      HeaderlessCase{"Silence",
                                     Bytes(96000, 0),
                                     {},
                                     ", almost all silence",
                                     "\"sounds_like_audio\":false,\"roughness\":0.000,\"almost_silent\":true"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace kestrune::cli

namespace kestrune::cli {
namespace {

// The text of a JSON field's value: a number, true/false/null, or a string with its quotes.
std::string JsonField(const std::string& json, const std::string& key)
{
    // Takes the first occurrence of the key, so with several JSON objects in the text it reads the
    // first.
    const std::string tag = "\"" + key + "\":";
    const std::size_t at = json.find(tag);
    if (at == std::string::npos)
        return "<missing " + key + ">";
    const std::size_t from = at + tag.size();
    // A string runs through its closing quote; any other value runs up to the next comma or
    // closing brace: "rate":44100, gives 44100, "tag_name":"PCM" gives "PCM" with the quotes.
    const std::size_t end = json[from] == '"' ? json.find('"', from + 1) + 1 : json.find_first_of(",}", from);
    return json.substr(from, end - from);
}

std::uint64_t JsonNumber(const std::string& json, const std::string& key)
{
    return std::stoull(JsonField(json, key));
}

Bytes BigEndian16(Bytes audio)
{
    // Swaps each pair of bytes; a trailing odd byte stays where it is, and a second pass restores
    // the input.
    for (std::size_t i = 0; i + 1 < audio.size(); i += 2)
        std::swap(audio[i], audio[i + 1]);
    return audio;
}

struct InspectCase {
    const char* name;
    Bytes source;
    std::vector<std::string> args;
};

// Lets gtest print a case by its name instead of dumping its bytes.
void PrintTo(const InspectCase& c, std::ostream* os)
{
    *os << c.name;
}

class CliInspect : public CliRun, public ::testing::WithParamInterface<InspectCase> {};

// Inspect says what repair then does: the same format from the same place, the audio from the offset
// and of the size it names (turned round when it says so), the same verdict; and it writes nothing.
TEST_P(CliInspect, TellsWhatTheRepairThenDoes)
{
    const InspectCase& c = GetParam();
    WriteBytes(m_dir.File("src.wav"), c.source);
    // Inspect and repair get the same extra arguments, so what inspect reports can be set against
    // what repair does.
    std::vector<std::string> inspectArgs{"inspect", "src.wav", "--json"}, repairArgs{"repair", "src.wav", "-o", "out.wav", "--json"};
    inspectArgs.insert(inspectArgs.end(), c.args.begin(), c.args.end());
    repairArgs.insert(repairArgs.end(), c.args.begin(), c.args.end());

    const auto Listing = [this] {
        std::vector<std::string> names;
        for (const auto& entry : fs::recursive_directory_iterator(m_dir.Path()))
            if (entry.path().filename().string()[0] != '.')
                names.push_back(entry.path().string());
        std::sort(names.begin(), names.end());
        return names;
    };
    const std::vector<std::string> before = Listing();
    const CliResult inspect = Cli(inspectArgs);
    ASSERT_EQ(inspect.exitStatus, 0) << inspect.err << inspect.out;
    // Inspect must leave the folder exactly as it found it.
    EXPECT_EQ(Listing(), before);
    EXPECT_FALSE(EngineLeftovers());

    const CliResult repair = Cli(repairArgs);
    ASSERT_EQ(repair.exitStatus, 0) << repair.err;
    // These fields must have the same text in the inspect and in the repair output.
    for (const char* key : {"tag", "channels", "rate", "bits", "format_source", "sounds_like_audio", "roughness"})
        EXPECT_EQ(JsonField(inspect.out, key), JsonField(repair.out, key)) << key << "\n" << inspect.out << "\n" << repair.out;
    const std::uint64_t offset = JsonNumber(inspect.out, "audio_offset"), bytes = JsonNumber(inspect.out, "audio_bytes");
    EXPECT_EQ(bytes, JsonNumber(repair.out, "bytes_written"));
    // The range inspect names must lie inside the source, or the slice below would run past its
    // end.
    ASSERT_LE(offset + bytes, c.source.size());
    Bytes audio(c.source.begin() + static_cast<std::ptrdiff_t>(offset), c.source.begin() + static_cast<std::ptrdiff_t>(offset + bytes));
    // A swap_bytes of 2 means the repair turns each 16-bit sample round, so the expected audio is
    // turned the same way.
    if (JsonNumber(inspect.out, "swap_bytes") == 2)
        audio = BigEndian16(audio);
    const Bytes out = ReadBytes(m_dir.File("out.wav"));
    ASSERT_GE(out.size(), 44u);
    // The canonical output's audio starts at byte 44, right after its header.
    EXPECT_TRUE(Bytes(out.begin() + 44, out.end()) == audio);
}

Bytes WithList(const Bytes& record, const Bytes& audio)
{
    // A LIST chunk precedes "fmt " and "data", so the format does not sit at its usual place.
    return RiffWave(
        Concat({Chunk("LIST", Concat({Text("INFO"), Chunk("INAM", Text("take\0"))})), Chunk("fmt ", record), Chunk("data", audio)}));
}

INSTANTIATE_TEST_SUITE_P(
    Sources, CliInspect,
    ::testing::Values(InspectCase{"Intact", WithList(PcmRecord(), ToneAudio(40000)), {}},
                      InspectCase{"DataHeaderLost", Damaged(WithList(PcmRecord(), ToneAudio(40000)), 62, Bytes(8, 0)), {}},
                      InspectCase{"HeaderZeroedFloat",
                                  Damaged(CanonicalWav(FormatRecord(3, 2, 48000, 32), ToneFrames(20000, 2, 32, 3)), 0, Bytes(44, 0)),
                                  {"--rate", "48000"}},
                      InspectCase{"Headerless24BitSixChannels", ToneFrames(8000, 6, 24), {}},
                      InspectCase{"HeaderlessBigEndian", BigEndian16(ToneFrames(30000, 2, 16)), {}},
                      InspectCase{"Noise", RandomBytes(60000, 7), {"--channels", "2", "--bits", "16"}}),
    [](const auto& info) { return std::string(info.param.name); });

// A sector that cannot be read is named with its place, and the repair reads it as zeros there.
TEST_F(CliRun, InspectNamesTheUnreadableRanges)
{
    if (const std::string missing = FaultyMount::Unavailable(); !missing.empty())
        GTEST_SKIP() << missing;
    WriteBytes(m_dir.File("backing.wav"), CanonicalWav(PcmRecord(), ToneAudio(1 << 16)));
    // The mount makes reads fail around byte 8192 of the file; the inspection must name one
    // 512-byte range there.
    const FaultyMount faulty(m_dir.File("backing.wav"), 8192, FaultyMount::Mode::Plain, m_dir.File("mnt"));
    if (!faulty.Mounted())
        GTEST_SKIP() << "mounting the FUSE test file system was refused here";
    const CliResult text = Cli({"inspect", faulty.File()});
    EXPECT_EQ(text.exitStatus, 0) << text.err;
    EXPECT_NE(text.out.find("  unreadable: 512 bytes at 8192 (read as zeros)\n"), std::string::npos) << text.out;
    const CliResult json = Cli({"inspect", faulty.File(), "--json"});
    EXPECT_NE(json.out.find("\"unreadable\":[{\"offset\":8192,\"length\":512}]"), std::string::npos) << json.out;
}

// A file that is not there is named, and the others are still inspected.
TEST_F(CliRun, InspectNamesWhatItCannotRead)
{
    Damaged("rec/take1.wav");
    // The missing file comes first; the second file must still be inspected, and the exit status
    // is 1.
    const CliResult run = Cli({"inspect", "missing.wav", "rec/take1.wav"});
    EXPECT_EQ(run.exitStatus, 1);
    EXPECT_NE(run.out.find("missing.wav:\n  error: no such file\n"), std::string::npos) << run.out;
    // The zeroed data size shows as "data" at 36 with 0 bytes: "fmt " at 12 has an 8-byte header
    // plus 16 bytes, ending at 36, and the data header's 8 bytes put the audio at 44.
    EXPECT_NE(run.out.find("rec/take1.wav:\n  container: damaged: scanned byte by byte\n"
                           "  chunks from byte 12: \"fmt \" at 12 (16 bytes), \"data\" at 36 (0 bytes), broken at 44\n"
                           "  format: PCM 2 ch 44100 Hz 16 bit, from the fmt chunk at 12\n"
                           "  audio: 176400 bytes from 44, behind its data header\n"),
              std::string::npos)
        << run.out;
}

// The picture inspect draws is the one the result dialog draws from the repaired file: the same
// columns, lanes and colours, in a PNG that other programs decode.
TEST_F(CliRun, InspectDrawsTheWaveformOfTheAudioARepairWrites)
{
    // ffmpeg decodes the PNG independently of the code that wrote it.
    if (!CommandSucceeds("command -v ffmpeg"))
        GTEST_SKIP() << "ffmpeg is missing";
    Bytes wav = CanonicalWav(FormatRecord(1, 3, 48000, 24), ToneFrames(48000, 3, 24));
    // The first 44 bytes are zeroed, so the header is lost and --rate must be given.
    wav = kstrn::test::Damaged(wav, 0, Bytes(44, 0));
    WriteBytes(m_dir.File("src.wav"), wav);
    const CliResult inspect = Cli({"inspect", "src.wav", "--rate", "48000", "--waveform", "wave.png"});
    ASSERT_EQ(inspect.exitStatus, 0) << inspect.err << inspect.out;
    ASSERT_EQ(Cli({"repair", "src.wav", "--rate", "48000", "-o", "out.wav"}).exitStatus, 0);

    // The picture is redrawn from the repaired file, the way the result dialog draws it, to give
    // the expected pixels.
    const auto waveform = ReadWavFileWaveform(m_dir.File("out.wav"), kWaveformWidth);
    ASSERT_TRUE(waveform);
    ASSERT_EQ(waveform->lanes.size(), 3u);
    Bytes expected;
    // Each pixel's ink index maps to three RGB bytes, in the row order the decoder writes rgb24.
    for (const std::uint8_t ink : DrawWaveform(*waveform, kWaveformLaneHeight))
        expected.insert(expected.end(), std::begin(kWaveformInkColours[ink]), std::end(kWaveformInkColours[ink]));
    ASSERT_TRUE(
        CommandSucceeds("ffmpeg -v error -i '" + m_dir.File("wave.png") + "' -f rawvideo -pix_fmt rgb24 '" + m_dir.File("wave.rgb") + "'"));
    const Bytes decoded = ReadBytes(m_dir.File("wave.rgb"));
    // Width × lane height × 3 lanes × 3 bytes per rgb24 pixel.
    EXPECT_EQ(decoded.size(), std::size_t{kWaveformWidth} * kWaveformLaneHeight * 3 * 3);
    EXPECT_TRUE(decoded == expected);
    // At least one byte carries a component of the audio ink, so a picture without audio could not
    // pass.
    EXPECT_NE(std::count(expected.begin(), expected.end(), kWaveformInkColours[kInkAudio][2]), 0);

    const CliResult two = Cli({"inspect", "src.wav", "src.wav", "--waveform", "w.png"});
    // A single --waveform file with two sources is a usage error, status 2.
    EXPECT_EQ(two.exitStatus, 2);
    EXPECT_NE(two.err.find("names one picture, but 2 files were given"), std::string::npos) << two.err;
}

}  // namespace
}  // namespace kestrune::cli
