// Putting a repaired file at its output name: never over the source, never half-written, holes kept.
#pragma once

#include <optional>
#include <string>

namespace kestrune {

struct PlaceRequest {
    std::string temporary;  // the engine's repaired file
    std::string output;     // where the user wants it
    std::string source;     // the damaged file, which is never replaced
    bool overwrite = false;
    // Keep the temporary file (the window still plays it), or let the placement consume it.
    bool keepTemporary = false;
};

struct PlaceFailure {
    enum class Kind { OutputExists, OutputIsSource, CannotWrite };
    Kind kind;
    std::string reason;  // in plain words, the system's own for a CannotWrite
};

// The file appears at the output name by a rename, whole or not at all: a hard link to (or, when
// consumed, the temporary itself) on its filesystem, else a copy that keeps the holes, staged under
// a hidden name beside the output. Without overwrite an existing output is kept. On failure nothing
// is left beside the output and the temporary file is where it was.
std::optional<PlaceFailure> PlaceOutput(const PlaceRequest& request);

}  // namespace kestrune
