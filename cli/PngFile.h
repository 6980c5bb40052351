// A PNG file of palette pixels, written without an image library.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace kestrune::cli {

using PngColour = std::array<std::uint8_t, 3>;  // red, green, blue

// Writes width x height pixels (one palette index each, row by row) as an 8-bit palette PNG. The image
// data goes in deflate's stored blocks: no compression library for a picture of a few hundred KiB.
// False when the file cannot be written.
bool WritePalettePng(const std::string& path, unsigned width, unsigned height, const std::vector<std::uint8_t>& pixels,
                     const std::vector<PngColour>& palette);

}  // namespace kestrune::cli
