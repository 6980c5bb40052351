// Where a repaired file goes.
#pragma once

#include <string>

namespace kestrune::cli {

// The output for a source: -o as given, else the default name, moved into --output-dir when given.
std::string OutputPathFor(const std::string& source, const std::string& output, const std::string& outputDir);

}  // namespace kestrune::cli
