// Reading back the header of a repaired file.
#include "WrittenFormat.h"

#include <cstdio>
#include <sys/stat.h>

namespace kestrune::cli {

// Both the header and the file's size on disk must be readable; fileBytes comes from stat rather
// than from any size the header states, so it counts every byte of the file.
std::optional<WrittenFormat> ReadWrittenFormat(const std::string& path)
{
    const std::optional<WavLayout> layout = ReadWavFileLayout(path);
    struct stat st {};
    if (!layout || ::stat(path.c_str(), &st) != 0)
        return std::nullopt;
    return WrittenFormat{*layout, static_cast<std::uint64_t>(st.st_size)};
}

std::string FormatTagName(std::uint16_t tag)
{
    switch (tag) {
    case 0x0001:
        return "PCM";
    case 0x0002:
        return "ADPCM";
    case 0x0003:
        return "IEEE float";
    case 0x0006:
        return "A-law";
    case 0x0007:
        return "mu-law";
    case 0x0011:
        return "IMA ADPCM";
    case 0x0055:
        return "MP3";
    default: {
        char text[16];
        // A tag without a name prints as four uppercase hex digits, e.g. 0x0050 gives "format
        // 0x0050": 13 characters plus the terminator, inside the 16-byte buffer.
        std::snprintf(text, sizeof text, "format 0x%04X", tag);
        return text;
    }
    }
}

}  // namespace kestrune::cli
