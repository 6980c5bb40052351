// Where a repaired file goes, and putting it there without ever clobbering what must stay.
#pragma once

#include <optional>
#include <string>

namespace kestrune::cli {

// The output for a source: -o as given, else the default name, moved into --output-dir when given.
std::string OutputPathFor(const std::string& source, const std::string& output, const std::string& outputDir);

// Whether two paths name the same file (the same inode, or the same absolute path when neither exists).
bool SameFile(const std::string& a, const std::string& b);

// Moves the engine's temporary output to the output path: a rename when both sit on one filesystem, else
// a copy to a hidden name beside the output renamed into place, so no half-written file is ever seen.
// Without overwrite an existing output is left alone. Returns the reason on failure.
std::optional<std::string> PlaceOutput(const std::string& temporary, const std::string& output, bool overwrite);

}  // namespace kestrune::cli
