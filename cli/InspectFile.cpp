// The dry run of one file and how it is told.
#include "InspectFile.h"

#include "CommandLine.h"
#include "FileResult.h"
#include "PngFile.h"
#include "RepairFile.h"
#include "Waveform.h"
#include "WrittenFormat.h"

namespace kestrune::cli {
namespace {

// Engine observer for the dry run: progress is ignored, every log line is asked for and appended
// to the vector it was given. It keeps only a reference, so that vector must outlive it;
// InspectFile hands it inspection.log, which lives in the returned Inspection.
class LogCollector : public EngineObserver {
public:
    explicit LogCollector(std::vector<std::string>& lines) : m_lines(lines) {}
    void OnProgress(int) override {}
    bool WantsLogLines() const override { return true; }
    void OnLogLine(const std::string& line) override { m_lines.push_back(line); }

private:
    std::vector<std::string>& m_lines;
};

// Any container value other than the three whole-file kinds is told as a damaged file that was
// scanned byte by byte.
const char* ContainerText(std::uint32_t container)
{
    switch (container) {
    case KSTRN_CONTAINER_RIFF:
        return "RIFF in good order, read by its chunks";
    case KSTRN_CONTAINER_RF64:
        return "RF64 in good order, read by its chunks";
    case KSTRN_CONTAINER_W64:
        return "Sony Wave64 in good order, read by its chunks";
    default:
        return "damaged: scanned byte by byte";
    }
}

// JSON name of where the audio was placed; an unknown value gives the empty string, which
// InspectJson turns into null.
const char* AudioSourceName(std::uint32_t source)
{
    switch (source) {
    case KSTRN_AUDIO_FROM_DATA_HEADER:
        return "data_header";
    case KSTRN_AUDIO_FROM_CHAIN:
        return "chain_or_phase";
    case KSTRN_AUDIO_FROM_NOTHING:
        return "first_byte";
    default:
        return "";
    }
}

// Text form of the same choice for InspectText; unknown values read "not found".
const char* AudioSourceText(std::uint32_t source)
{
    switch (source) {
    case KSTRN_AUDIO_FROM_DATA_HEADER:
        return "behind its data header";
    case KSTRN_AUDIO_FROM_CHAIN:
        return "no data header: placed by the chunk chain, the frame phase or a zeroed header";
    case KSTRN_AUDIO_FROM_NOTHING:
        return "no data header and no clue: from the first byte";
    default:
        return "not found";
    }
}

std::string FormatSourceText(const TRepairResult& found)
{
    // UINT64_MAX in qwFormatOffset means no offset, so the suffix stays empty; e.g. a chunk at 12
    // gives "from the fmt chunk at 12". Only the three sources that read a record in the file take
    // the suffix.
    const std::string at = found.qwFormatOffset == UINT64_MAX ? std::string() : " at " + std::to_string(found.qwFormatOffset);
    switch (found.dwFormatSource) {
    case KSTRN_FORMAT_FROM_CHUNK:
        return "from the fmt chunk" + at;
    case KSTRN_FORMAT_FROM_RECORD:
        return "from a format record whose \"fmt \" id was lost," + at;
    case KSTRN_FORMAT_FROM_W64:
        return "from the Wave64 fmt chunk" + at;
    case KSTRN_FORMAT_FROM_SAMPLE:
        return "from the sample file";
    case KSTRN_FORMAT_FROM_AUDIO:
        return "told from the audio (the rate is the default)";
    case KSTRN_FORMAT_FROM_DEFAULTS:
        return "no format found: the defaults";
    default:
        return "not found";
    }
}

std::string ChunkId(const TChunkReport& chunk)
{
    // The id bytes are taken whole, sized by the array, and passed through Printable because a
    // broken chunk's id may hold control bytes that would split the line.
    return Printable(std::string(chunk.id, sizeof chunk.id));
}

std::string FormatLine(const TRepairResult& found)
{
    // The tag's name, then e.g. "2 ch 44100 Hz 16 bit".
    return FormatTagName(found.wFormatTag) + " " + std::to_string(found.nChannels) + " ch " + std::to_string(found.nSamplesPerSec) +
           " Hz " + std::to_string(found.wBitsPerSample) + " bit";
}

}  // namespace

AudioSpan Inspection::Span() const
{
    const TRepairResult& f = engine.found;
    // The swap flag is any nonzero dwSwapBytes; both the verdict and the waveform read the source
    // through this span.
    return AudioSpan{{f.wFormatTag, f.wBitsPerSample, f.dwSwapBytes != 0}, f.nChannels, f.qwAudioOffset, f.qwAudioSize};
}

Inspection InspectFile(const std::string& source, const RepairSettings& settings, const std::atomic<bool>& stop)
{
    Inspection inspection;
    inspection.source = source;
    // A source that fails the checks never reaches the engine; its Inspection carries only the
    // source and that error.
    if (const std::string problem = SourceProblem(source); !problem.empty()) {
        inspection.errors.push_back(problem);
        return inspection;
    }
    // A copy, so the caller's settings keep their mode while the engine gets inspect set, the same
    // format options and an empty output path.
    RepairSettings dryRun = settings;
    dryRun.inspect = true;
    LogCollector collector(inspection.log);
    inspection.engine = RunEngine(source, {}, dryRun, collector, stop);
    // The engine's own errors come first. An interruption is always added; "no audio data found"
    // only when the engine gave no reason of its own and the run was not stopped.
    inspection.errors = inspection.engine.errors;
    if (stop.load())
        inspection.errors.push_back("interrupted");
    else if (!inspection.AudioFound() && inspection.errors.empty())
        inspection.errors.push_back("no audio data found");
    // Nothing is written, so the verdict is judged on the source itself, read as the found format
    // says; it stays empty when no audio was found.
    if (inspection.AudioFound())
        inspection.verdict = JudgeAudio(source, inspection.Span());
    return inspection;
}

namespace {

// The picture the result dialog shows, less the play position.
bool WriteWaveformPng(const std::string& path, const std::optional<Waveform>& waveform)
{
    // No waveform, or one without lanes, gives false, which the caller reports as a failure to
    // draw.
    if (!waveform || waveform->lanes.empty())
        return false;
    // DrawWaveform's pixel values index this palette, in the order of kWaveformInkColours.
    std::vector<PngColour> palette;
    for (const auto& ink : kWaveformInkColours)
        palette.push_back({ink[0], ink[1], ink[2]});
    // Lanes are stacked, so two lanes give twice kWaveformLaneHeight rows.
    const auto height = static_cast<unsigned>(kWaveformLaneHeight * waveform->lanes.size());
    return WritePalettePng(path, kWaveformWidth, height, DrawWaveform(*waveform, kWaveformLaneHeight), palette);
}

}  // namespace

int RunInspections(const RepairSettings& settings, const std::atomic<bool>& stop, std::ostream& out)
{
    bool allFound = true;
    for (const std::string& source : settings.sources) {
        Inspection inspection = InspectFile(source, settings, stop);
        // The picture is drawn only when audio was found; an empty waveform from ReadWaveform or a
        // failed write becomes an error of this file.
        if (!settings.waveform.empty() && inspection.AudioFound() &&
            !WriteWaveformPng(settings.waveform, ReadWaveform(source, inspection.Span(), kWaveformWidth)))
            inspection.errors.push_back("cannot draw the waveform into " + settings.waveform);
        // Any error counts, so a file with audio but a failed waveform still makes the status
        // kExitSomeFailed.
        allFound = allFound && inspection.AudioFound() && inspection.errors.empty();
        // InspectText already ends each of its lines, while a JSON object needs its newline. The
        // flush shows each file as soon as it is done.
        out << (settings.json ? InspectJson(inspection) + "\n" : InspectText(inspection)) << std::flush;
    }
    return allFound ? kExitAllRepaired : kExitSomeFailed;
}

std::string InspectText(const Inspection& in)
{
    std::string text = Printable(in.source) + ":\n";
    const auto Line = [&text](const std::string& what, const std::string& line) { text += "  " + what + ": " + line + "\n"; };
    for (const std::string& error : in.errors)
        Line("error", Printable(error));
    // With errors and no known format source, the findings would say nothing, so only the source
    // and its errors are shown. With a known format, the findings follow the errors.
    if (!in.errors.empty() && in.engine.found.dwFormatSource == KSTRN_FORMAT_UNKNOWN)
        return text;
    const TRepairResult& f = in.engine.found;
    Line("container", ContainerText(f.dwContainer));
    std::string chain;
    for (const TChunkReport& chunk : in.engine.chunks) {
        chain += chain.empty() ? "" : ", ";
        // Intact chunks show quoted id, offset and size, broken ones only their offset, e.g.
        // "\"fmt \" at 12 (16 bytes), broken at 36".
        chain += chunk.dwState == KSTRN_CHUNK_INTACT
                     ? "\"" + ChunkId(chunk) + "\" at " + std::to_string(chunk.qwOffset) + " (" + std::to_string(chunk.dwSize) + " bytes)"
                     : "broken at " + std::to_string(chunk.qwOffset);
    }
    // Wave64 is left out of this line, which is labelled as starting at byte 12.
    if (f.dwContainer != KSTRN_CONTAINER_W64)
        Line("chunks from byte 12", chain.empty() ? "none" : chain);
    Line("format", FormatLine(f) + ", " + FormatSourceText(f));
    Line("audio",
         std::to_string(f.qwAudioSize) + " bytes from " + std::to_string(f.qwAudioOffset) + ", " + AudioSourceText(f.dwAudioSource));
    // dwSwapBytes holds the sample size in bytes when the data is big-endian, 0 otherwise; 2 reads
    // "every 2-byte sample is turned round".
    if (f.dwSwapBytes != 0)
        Line("byte order", "big-endian: every " + std::to_string(f.dwSwapBytes) + "-byte sample is turned round");
    Line("verdict", in.verdict ? VerdictText(*in.verdict) : "cannot be judged");
    std::string unreadable;
    // Each range is an (offset, length) pair.
    for (const auto& [at, length] : in.engine.unreadable)
        unreadable += (unreadable.empty() ? "" : ", ") + std::to_string(length) + " bytes at " + std::to_string(at);
    Line("unreadable", unreadable.empty() ? "none" : unreadable + " (read as zeros)");
    for (const std::string& line : in.log)
        Line("engine", Printable(line));
    return text;
}

std::string InspectJson(const Inspection& in)
{
    const TRepairResult& f = in.engine.found;
    // Unlike the text form, every member is always written, even when errors were found. Strings
    // pass through Quote, so arbitrary bytes still give valid JSON.
    std::string json = "{\"source\":" + Quote(in.source) + ",\"audio_found\":" + (in.AudioFound() ? "true" : "false");
    const char* containers[] = {"scanned", "RIFF", "RF64", "W64"};
    // The name is indexed by the container value itself; any value of 4 or more is also told as
    // "scanned".
    json += ",\"container\":" + Quote(f.dwContainer < 4 ? containers[f.dwContainer] : "scanned");
    json += ",\"chunks\":[";
    for (std::size_t i = 0; i < in.engine.chunks.size(); ++i) {
        const TChunkReport& c = in.engine.chunks[i];
        // The raw id goes to Quote rather than Printable, since Quote does its own escaping.
        json += std::string(i ? "," : "") + "{\"id\":" + Quote(std::string(c.id, sizeof c.id)) +
                ",\"offset\":" + std::to_string(c.qwOffset) + ",\"size\":" + std::to_string(c.dwSize) +
                ",\"intact\":" + (c.dwState == KSTRN_CHUNK_INTACT ? "true" : "false") + "}";
    }
    json += "],\"format\":{\"tag\":" + std::to_string(f.wFormatTag) + ",\"tag_name\":" + Quote(FormatTagName(f.wFormatTag)) +
            ",\"channels\":" + std::to_string(f.nChannels) + ",\"rate\":" + std::to_string(f.nSamplesPerSec) +
            ",\"bits\":" + std::to_string(f.wBitsPerSample) + ",\"block_align\":" + std::to_string(f.nBlockAlign) + "}";
    const std::string source = FormatSourceName(f.dwFormatSource);
    // An empty name from FormatSourceName becomes null.
    json += ",\"format_source\":" + (source.empty() ? std::string("null") : Quote(source));
    json += ",\"format_offset\":" + (f.qwFormatOffset == UINT64_MAX ? std::string("null") : std::to_string(f.qwFormatOffset));
    const std::string audioSource = AudioSourceName(f.dwAudioSource);
    json += ",\"audio_source\":" + (audioSource.empty() ? std::string("null") : Quote(audioSource));
    json += ",\"audio_offset\":" + std::to_string(f.qwAudioOffset) + ",\"audio_bytes\":" + std::to_string(f.qwAudioSize);
    json += ",\"swap_bytes\":" + std::to_string(f.dwSwapBytes);
    // VerdictJson brings its own leading comma.
    json += VerdictJson(in.verdict);
    json += ",\"unreadable\":[";
    for (std::size_t i = 0; i < in.engine.unreadable.size(); ++i)
        json += std::string(i ? "," : "") + "{\"offset\":" + std::to_string(in.engine.unreadable[i].first) +
                ",\"length\":" + std::to_string(in.engine.unreadable[i].second) + "}";
    json += "],\"log\":[";
    for (std::size_t i = 0; i < in.log.size(); ++i)
        json += (i ? "," : "") + Quote(in.log[i]);
    json += "],\"errors\":[";
    for (std::size_t i = 0; i < in.errors.size(); ++i)
        json += (i ? "," : "") + Quote(in.errors[i]);
    return json + "]}";
}

}  // namespace kestrune::cli
