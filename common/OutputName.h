// The name a repaired file gets by default, shared by the desktop program and the command line.
#pragma once

#include <string>
#include <string_view>

namespace kestrune {

// The extension with its dot: from the last dot that comes after the last path delimiter; empty without one.
std::string_view FileExtension(std::string_view path);

// The path with "_fixed" before its extension: take1.wav gives take1_fixed.wav, /rec.old/take1 gives /rec.old/take1_fixed.
std::string DefaultOutputPath(std::string_view source);

}  // namespace kestrune
