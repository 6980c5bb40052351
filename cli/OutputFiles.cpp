// Output naming.
#include "OutputFiles.h"

#include <filesystem>

#include "OutputName.h"

namespace kestrune::cli {

std::string OutputPathFor(const std::string& source, const std::string& output, const std::string& outputDir)
{
    // -o wins outright. Otherwise the default name is used, and with --output-dir only its file
    // name is kept, e.g. "a/x_fixed.wav" with "out" gives "out/x_fixed.wav".
    if (!output.empty())
        return output;
    const std::string name = DefaultOutputPath(source);
    if (outputDir.empty())
        return name;
    return (std::filesystem::path(outputDir) / std::filesystem::path(name).filename()).string();
}

}  // namespace kestrune::cli
