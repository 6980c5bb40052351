// kestrune-cli's options, their checks and its help text.
#include "CommandLine.h"

#include <CLI/CLI.hpp>
#include <thread>

#include "LanguageTable.h"

namespace kestrune::cli {
namespace {

// A three-letter code (DEU) or a Windows language identifier (0x0407, 1031).
std::string LanguageCheck(const std::string& text, std::uint16_t& langId)
{
    // A three-letter code found by LangIdFromCode wins. An empty returned string is how the caller
    // learns that the text was accepted and langId was set.
    if (const auto id = LangIdFromCode(text)) {
        langId = *id;
        return {};
    }
    try {
        std::size_t used = 0;
        // Base 0 lets stoul read "0x0407" as hex and "1031" as decimal. `used` must reach the end
        // of the text, so "12ab" (12, with used 2) is refused. Anything stoul cannot read throws
        // and falls through to the message below.
        const unsigned long value = std::stoul(text, &used, 0);
        // The bound keeps the value inside the 16-bit identifier, so the cast below loses nothing.
        if (used == text.size() && value <= 0xFFFF) {
            langId = static_cast<std::uint16_t>(value);
            return {};
        }
    } catch (const std::exception&) {
    }
    // On failure langId is left as it was; the caller turns this text into a validation error.
    return "unknown language '" + text + "': give a code such as ENU, DEU, JPN or a language identifier such as 0x0407";
}

// The option handles let the caller ask after parsing whether --channels or --bits were typed at
// all, which the stored value alone cannot tell from its default.
struct FormatOptions {
    CLI::Option* channels;
    CLI::Option* bits;
};

// The options that say how to read a source without a format: the repair and the inspection share them.
FormatOptions AddFormatOptions(CLI::App& command, RepairSettings& s, std::string& lang)
{
    // Both subcommands bind their options to the same RepairSettings fields and the same lang
    // string. CLI::ExistingFile refuses a missing sample path while parsing.
    command.add_option("--sample", s.sampleFile, "A WAV file recorded with the same settings, for sources without a format")
        ->check(CLI::ExistingFile);
    auto* channels =
        command.add_option("--channels", s.channels, "Channels when no format is found, 1 to 64 (default: told from the audio, else 2)")
            ->check(CLI::Range(1, 64));
    // The range is every 32-bit rate except zero.
    command.add_option("--rate", s.rate, "Sample rate when no format is found (default 44100)")->check(CLI::Range(1u, 4294967295u));
    auto* bits = command
                     .add_option("--bits", s.bits,
                                 "Bits per sample when no format is found: 8, 16, 24, 32 or 64 (default: told from the audio, "
                                 "else 16); integer or float is still told from the audio unless --channels is given too")
                     ->check(CLI::IsMember({8, 16, 24, 32, 64}));
    // The language is only stored here; it is checked by LanguageCheck after parsing.
    command.add_option("--lang", lang, "Language of the engine's messages: ENU, DEU, FRA, JPN, ... (default ENU)");
    return {channels, bits};
}

}  // namespace

std::optional<int> ParseCommandLine(int argc, char** argv, RepairSettings& s, std::ostream& out, std::ostream& err)
{
    CLI::App app{"Kestrune repairs damaged WAV files: it finds the format and the audio in what is left of a file\n"
                 "and writes a clean WAV file. The source is never changed.",
                 "kestrune-cli"};
    app.set_version_flag("--version", "kestrune-cli " KESTRUNE_VERSION);
    // Exactly one subcommand, repair or inspect, must be given.
    app.require_subcommand(1);

    std::string lang;
    CLI::App* repair = app.add_subcommand("repair", "Repair WAV files");
    repair->add_option("SRC", s.sources, "Damaged WAV files")->required();
    auto* output =
        repair->add_option("-o,--output", s.output, "Output file (one source only); default: SRC with _fixed before the extension");
    auto* outputDir = repair->add_option("--output-dir", s.outputDir, "Folder for the outputs, created when missing");
    // Giving both -o and --output-dir is a parse error.
    output->excludes(outputDir);
    const FormatOptions repairFormat = AddFormatOptions(*repair, s, lang);
    // The default is stored before the option is added so it stays when --jobs is absent.
    // hardware_concurrency may report 0, which max raises to 1.
    s.jobs = std::max(1u, std::thread::hardware_concurrency());
    repair->add_option("--jobs", s.jobs, "Files repaired at once (default: the number of cores)")->check(CLI::Range(1, 1024));
    repair->add_flag("--keep-metadata", s.keepMetadata,
                     "Copy the chunks that survive intact (bext, LIST/INFO, iXML, cue, smpl, ...) behind the audio");
    repair->add_flag("--overwrite", s.overwrite, "Replace existing output files");
    repair->add_flag("--json", s.json, "One JSON object per file on standard output");
    auto* quiet = repair->add_flag("-q,--quiet", s.quiet, "Only errors");
    auto* verbose = repair->add_flag("-v,--verbose", s.verbose, "Also the engine's log lines");
    quiet->excludes(verbose);

    CLI::App* inspect = app.add_subcommand("inspect", "Show what the engine finds in files and would write, writing nothing");
    inspect->add_option("FILE", s.sources, "Files to look at")->required();
    const FormatOptions inspectFormat = AddFormatOptions(*inspect, s, lang);
    inspect->add_flag("--json", s.json, "One JSON object per file on standard output");
    inspect->add_option("--waveform", s.waveform, "Draw the audio a repair would write into this PNG file (one FILE only)");

    try {
        app.parse(argc, argv);
        s.inspect = inspect->parsed();
        // Only one subcommand is parsed, so the other one's handle counts 0 and the sum tells
        // whether the option was given in either.
        s.channelsGiven = repairFormat.channels->count() + inspectFormat.channels->count() > 0;
        s.bitsGiven = repairFormat.bits->count() + inspectFormat.bits->count() > 0;
        // An empty lang means --lang was not given, so langId keeps its default.
        if (!lang.empty()) {
            const std::string problem = LanguageCheck(lang, s.langId);
            if (!problem.empty())
                throw CLI::ValidationError("--lang", problem);
        }
        // These cross-checks run after parsing and throw CLI's own error type, so they leave
        // through the same exit path as CLI11's errors.
        if (!s.waveform.empty() && s.sources.size() > 1)
            throw CLI::ValidationError("--waveform", "names one picture, but " + std::to_string(s.sources.size()) + " files were given");
        if (!s.output.empty() && s.sources.size() > 1)
            throw CLI::ValidationError("-o", "names one output file, but " + std::to_string(s.sources.size()) +
                                                 " sources were given; use --output-dir");
    } catch (const CLI::ParseError& e) {
        // Help and version end the run successfully; everything else is a usage error.
        return app.exit(e, out, err) == 0 ? kExitAllRepaired : kExitUsage;
    }
    // No exit status means the run goes on with the filled settings.
    return std::nullopt;
}

}  // namespace kestrune::cli
