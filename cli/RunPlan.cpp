// Output clashes within one run, found by file identity so links and other spellings meet.
#include "RunPlan.h"

#include <unordered_map>

#include "FileIdentity.h"
#include "OutputFiles.h"

namespace kestrune::cli {

std::vector<PlannedFile> PlanRun(const RepairSettings& settings)
{
    // The first pass records each source's identity at its index. The second checks each output
    // against all sources and against earlier outputs.
    std::vector<PlannedFile> plan;
    std::unordered_map<FileIdentity, std::size_t, FileIdentityHash> sourceAt;
    for (const std::string& source : settings.sources) {
        plan.push_back({source, OutputPathFor(source, settings.output, settings.outputDir), {}});
        // emplace keeps the first index when one source is given twice.
        sourceAt.emplace(FileIdentity::Of(source), plan.size() - 1);
    }

    std::unordered_map<FileIdentity, std::size_t, FileIdentityHash> outputAt;
    for (std::size_t i = 0; i < plan.size(); ++i) {
        PlannedFile& file = plan[i];
        const FileIdentity output = FileIdentity::Of(file.output);
        const auto source = sourceAt.find(output);
        // An output that is its own source is left to RepairFile's own check.
        if (source != sourceAt.end() && source->second != i)
            file.problem = "the output " + file.output + " is also a source of this run (" + plan[source->second].source + ")";
        const auto [earlier, first] = outputAt.emplace(output, i);
        // Both files sharing an output get a problem. The later one's text replaces any
        // source-clash text it had.
        if (!first) {
            PlannedFile& other = plan[earlier->second];
            file.problem = "the output " + file.output + " is also the output of " + other.source;
            if (other.problem.empty())
                other.problem = "the output " + other.output + " is also the output of " + file.source;
        }
    }
    return plan;
}

}  // namespace kestrune::cli
