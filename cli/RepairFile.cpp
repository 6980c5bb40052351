// The checks, the engine run and the placement of one file.
#include "RepairFile.h"

#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

#include "CountLine.h"
#include "EngineRun.h"
#include "FileIdentity.h"
#include "FolderProbe.h"
#include "PlaceOutput.h"
#include "WrittenFormat.h"
#include "kstrn.h"

namespace kestrune::cli {
namespace {

// Shows the engine's progress as a bar and, when verbose, its log lines; the running byte
// count it logs after every 4096-byte block is thinned out to a few lines a second.
class FileProgress : public EngineObserver {
public:
    // The bar is added when this is built. The destructor prints any held count line and removes
    // the bar, so both end with the object's scope.
    FileProgress(Console& console, const std::string& source, bool verbose)
        : m_console(console), m_source(source), m_verbose(verbose), m_bar(console.AddBar(source))
    {
    }
    ~FileProgress() override
    {
        FlushCount();
        m_console.RemoveBar(m_bar);
    }

    void OnProgress(int percent) override { m_console.UpdateBar(m_bar, percent); }

    bool WantsLogLines() const override { return m_verbose; }

    void OnLogLine(const std::string& line) override
    {
        // The first count line after other text does not match and so is printed, becoming
        // m_lastLine. Later counts that match it are held and printed only once 500 ms have passed
        // since the last print.
        if (SameCountLine<char>(line, m_lastLine)) {
            m_pendingCount = line;
            if (std::chrono::steady_clock::now() - m_lastPrinted > std::chrono::milliseconds(500))
                FlushCount();
            return;
        }
        // Any other line first prints the held count, so the latest count comes before the next
        // message.
        FlushCount();
        Print(line);
        m_lastLine = line;
    }

private:
    void FlushCount()
    {
        if (!m_pendingCount.empty())
            Print(m_pendingCount);
        m_pendingCount.clear();
    }
    void Print(const std::string& line)
    {
        m_console.Err(m_source + ": " + line);
        m_lastPrinted = std::chrono::steady_clock::now();
    }

    Console& m_console;
    std::string m_source;
    bool m_verbose;
    int m_bar;
    std::string m_lastLine;
    std::string m_pendingCount;
    std::chrono::steady_clock::time_point m_lastPrinted;
};

std::string ExistsText(const std::string& output)
{
    return output + " exists (use --overwrite to replace it)";
}

std::string PlaceFailureText(const PlaceFailure& failure, const std::string& output)
{
    switch (failure.kind) {
    case PlaceFailure::Kind::OutputExists:
        return ExistsText(output);
    case PlaceFailure::Kind::OutputIsSource:
        return "the output " + output + " is the source itself";
    case PlaceFailure::Kind::CannotWrite:
        // CannotWrite falls through to the text carrying the reason.
        break;
    }
    return "cannot write " + output + ": " + failure.reason;
}

// Why the engine could not create its output file: the temporary folder is missing, a file, or read-only.
std::string TemporaryFolderProblem(const std::string& temporaryOutput)
{
    const std::string folder = std::filesystem::path(temporaryOutput).parent_path().string();
    // A nonzero errno from probing the folder names the reason; otherwise the text is generic.
    if (const int error = NewFileErrorIn(folder))
        return "cannot create the repaired file in the temporary folder " + folder + ": " + std::strerror(error);
    return "cannot create the repaired file " + temporaryOutput;
}

// Why the output cannot be written, or empty; creates its folder when missing.
std::string OutputProblem(const std::string& source, const std::string& output, bool overwrite)
{
    // The identity check comes first, so an output that is the source by another spelling is
    // refused even with --overwrite.
    if (SameFile(source, output))
        return PlaceFailureText({PlaceFailure::Kind::OutputIsSource, {}}, output);
    struct stat st {};
    // A stat failure is no problem here, since the output may not exist yet. An existing folder is
    // always refused, an existing file only without --overwrite.
    if (::stat(output.c_str(), &st) == 0) {
        if (S_ISDIR(st.st_mode))
            return "the output " + output + " is a folder";
        if (!overwrite)
            return ExistsText(output);
    }
    std::filesystem::path folder = std::filesystem::path(output).parent_path();
    // A bare file name goes in the current folder.
    if (folder.empty())
        folder = ".";
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (error)
        return "cannot create the folder " + folder.string() + ": " + error.message();
    if (const int refused = NewFileErrorIn(folder.string()))
        return "cannot write to the folder " + folder.string() + ": " + std::strerror(refused);
    return {};
}

}  // namespace

std::string SourceProblem(const std::string& source)
{
    struct stat st {};
    // ENOENT gets a short text; any other errno from stat is told as it is.
    if (::stat(source.c_str(), &st) != 0)
        return errno == ENOENT ? "no such file" : std::strerror(errno);
    if (S_ISDIR(st.st_mode))
        return "is a folder, not a file";
    // Block devices pass as well as regular files.
    if (!S_ISREG(st.st_mode) && !S_ISBLK(st.st_mode))
        return "not a regular file";
    if (::access(source.c_str(), R_OK) != 0)
        return std::string("cannot read it: ") + std::strerror(errno);
    return {};
}

FileResult RepairFile(const PlannedFile& file, const RepairSettings& settings, Console& console, const std::atomic<bool>& stop)
{
    const std::string& source = file.source;
    FileResult result;
    result.source = source;
    result.output = file.output;

    // The run plan's clash is checked first, then the source, then the output; the first problem
    // found stops the file before the engine runs.
    std::string problem = file.problem;
    if (problem.empty())
        problem = SourceProblem(source);
    if (problem.empty())
        problem = OutputProblem(source, result.output, settings.overwrite);
    if (!problem.empty()) {
        result.errors.push_back(problem);
        return result;
    }

    EngineOutcome outcome;
    {
        FileProgress progress(console, source, settings.verbose);
        outcome = RunEngine(source, result.output, settings, progress, stop);
    }
    result.bytesWritten = outcome.bytesWritten;
    result.errors = outcome.errors;

    bool placed = false;
    // An interruption outranks the other failures. A named temporary output that does not exist
    // means the engine could not create it. "no audio data found" is added only when the engine
    // gave no reason.
    if (stop.load()) {
        result.errors.push_back("interrupted");
    } else if (!outcome.audioWritten) {
        if (!outcome.temporaryOutput.empty() && !std::filesystem::exists(outcome.temporaryOutput))
            result.errors.push_back(TemporaryFolderProblem(outcome.temporaryOutput));
        else if (result.errors.empty())
            result.errors.push_back("no audio data found");
    } else if (const auto failure = PlaceOutput({outcome.temporaryOutput, result.output, source, settings.overwrite})) {
        result.errors.push_back(PlaceFailureText(*failure, result.output));
    } else {
        placed = true;
        result.repaired = true;
        // The header is read back from the placed file, and the verdict is judged on that file.
        // There is no verdict when the header cannot be read.
        result.format = ReadWrittenFormat(result.output);
        result.verdict = result.format ? JudgeAudio(result.output, SpanOf(*result.format)) : std::nullopt;
        result.formatSource = FormatSourceName(outcome.formatSource);
        // A sample that opened but gave nothing is no error to the engine; a guess must not pass for a repair.
        if (outcome.formatSource == KSTRN_FORMAT_FROM_DEFAULTS && !settings.sampleFile.empty() && result.errors.empty())
            result.errors.push_back("the sample file " + settings.sampleFile + " holds no usable format; the defaults were used");
    }
    // A placed file took the engine's output with it; its name may already be another repair's.
    if (!placed && !outcome.temporaryOutput.empty())
        ::unlink(outcome.temporaryOutput.c_str());
    return result;
}

}  // namespace kestrune::cli
