// The engine call: the options record, the masked call block and the callback.
#include "EngineRun.h"

#include <algorithm>

#include "Utf.h"
#include "kstrn.h"

namespace kestrune::cli {
namespace {

// Passed to the engine as userData, so the plain callback can reach this run's observer, stop flag
// and outcome. It lives on RunEngine's stack around the KSTRN_Repair call.
struct CallContext {
    EngineObserver& observer;
    const std::atomic<bool>& stop;
    EngineOutcome& outcome;
};

// The engine's texts arrive as char16_t strings and are turned into UTF-8.
std::string Text(void* param)
{
    return kstrn::ToUtf8(static_cast<const char16_t*>(param));
}

// Only a stop query can return nonzero (1 when stop is set); every other report returns 0.
std::int32_t OnReport(std::uint32_t code, void* param, void* userData)
{
    auto& ctx = *static_cast<CallContext*>(userData);
    switch (code) {
    case KSTRN_REPORT_STOP_QUERY:
        return ctx.stop.load(std::memory_order_relaxed) ? 1 : 0;
    case KSTRN_REPORT_PROGRESS:
        ctx.observer.OnProgress(*static_cast<const std::uint8_t*>(param));
        break;
    case KSTRN_REPORT_LOG_LINE:
        if (ctx.observer.WantsLogLines())
            ctx.observer.OnLogLine(Text(param));
        break;
    case KSTRN_REPORT_OUTPUT_PATH:
        ctx.outcome.temporaryOutput = Text(param);
        break;
    case KSTRN_REPORT_USER_ERROR:
        ctx.outcome.errors.push_back(Text(param));
        break;
    case KSTRN_REPORT_CHUNK:
        ctx.outcome.chunks.push_back(*static_cast<const TChunkReport*>(param));
        break;
    case KSTRN_REPORT_UNREADABLE: {
        // Pieces come sector by sector, and a region read twice comes twice: joined into ranges.
        const auto* range = static_cast<const std::uint64_t*>(param);
        auto& ranges = ctx.outcome.unreadable;
        // A piece that starts inside or right at the end of the last range extends it. With last
        // (1000, 512) and new (1512, 512), the length becomes max(512, 1512 + 512 − 1000) = 1024,
        // and a repeated (1000, 512) leaves it at 512. Only the last range is compared.
        if (!ranges.empty() && range[0] >= ranges.back().first && range[0] <= ranges.back().first + ranges.back().second)
            ranges.back().second = std::max(ranges.back().second, range[0] + range[1] - ranges.back().first);
        else
            ranges.emplace_back(range[0], range[1]);
        break;
    }
    case KSTRN_REPORT_END:
        // The end report carries the count of audio bytes written.
        ctx.outcome.bytesWritten = *static_cast<const std::uint64_t*>(param);
        break;
    default:  // the begin report, and error texts for the log, which repeat those for the user
        break;
    }
    return 0;
}

}  // namespace

// Codes without a name map to an empty string, which the JSON output turns into null.
std::string FormatSourceName(std::uint32_t source)
{
    switch (source) {
    case KSTRN_FORMAT_FROM_CHUNK:
        return "chunk";
    case KSTRN_FORMAT_FROM_RECORD:
        return "record";
    case KSTRN_FORMAT_FROM_SAMPLE:
        return "sample";
    case KSTRN_FORMAT_FROM_DEFAULTS:
        return "defaults";
    case KSTRN_FORMAT_FROM_W64:
        return "w64";
    case KSTRN_FORMAT_FROM_AUDIO:
        return "audio";
    default:
        return {};
    }
}

EngineOutcome RunEngine(const std::string& source, const std::string& destination, const RepairSettings& settings, EngineObserver& observer,
                        const std::atomic<bool>& stop)
{
    EngineOutcome outcome;
    CallContext ctx{observer, stop, outcome};
    // These UTF-16 strings must outlive KSTRN_Repair, because the options and the call block hold
    // pointers into them.
    const std::u16string source16 = kstrn::FromUtf8(source);
    const std::u16string destination16 = kstrn::FromUtf8(destination);
    const std::u16string sample16 = kstrn::FromUtf8(settings.sampleFile);

    // The options record is zero-initialised, so every field not set below is 0.
    TOptionsStruct options{};
    options.wLangID = settings.langId;
    options.lpszSampleFile = sample16.c_str();
    // When --channels was not given, KSTRN_DETERMINE is ORed into the count. The same field
    // packing holds for the bits below, which also carry the keep-metadata and dry-run flags.
    options.wNumChannels = static_cast<std::uint16_t>(settings.channels | (settings.channelsGiven ? 0 : KSTRN_DETERMINE));
    options.dwSampleRate = settings.rate;
    options.wBitsPerSample =
        static_cast<std::uint16_t>(settings.bits | (settings.bitsGiven ? 0 : KSTRN_DETERMINE) |
                                   (settings.keepMetadata ? KSTRN_KEEP_METADATA : 0) | (settings.inspect ? KSTRN_DRY_RUN : 0));

    // The result record's cbSize is filled before its address goes into the block as an integer.
    outcome.found.cbSize = sizeof outcome.found;
    TRepairCallBlock block{source16.c_str(),      &options, reinterpret_cast<std::uintptr_t>(&outcome.found),
                           destination16.c_str(), OnReport, &ctx};
    KSTRN_MaskCallBlock(&block);
    // Only a return of exactly 1 counts as audio written.
    outcome.audioWritten = KSTRN_Repair(&block) == 1;
    // The format source is read from the result record once the call has returned.
    outcome.formatSource = outcome.found.dwFormatSource;
    return outcome;
}

}  // namespace kestrune::cli
