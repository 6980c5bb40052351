// Reading back the header of a repaired file.
#include "WrittenFormat.h"

#include <array>
#include <cstring>
#include <fstream>
#include <sys/stat.h>

namespace kestrune::cli {
namespace {

std::uint64_t LE(const std::uint8_t* at, int bytes)
{
    std::uint64_t value = 0;
    for (int i = bytes - 1; i >= 0; --i)
        value = (value << 8) | at[i];
    return value;
}

}  // namespace

std::optional<WrittenFormat> ReadWrittenFormat(const std::string& path)
{
    std::array<std::uint8_t, 80> h{};
    std::ifstream in(path, std::ios::binary);
    in.read(reinterpret_cast<char*>(h.data()), h.size());
    const auto got = static_cast<std::size_t>(in.gcount());
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0)
        return std::nullopt;

    WrittenFormat f;
    f.fileBytes = static_cast<std::uint64_t>(st.st_size);
    std::size_t fmt;  // offset of the fmt chunk's record
    if (got >= 44 && std::memcmp(&h[0], "RIFF", 4) == 0 && std::memcmp(&h[8], "WAVEfmt ", 8) == 0) {
        fmt = 20;
        f.dataBytes = LE(&h[40], 4);
    } else if (got >= 80 && std::memcmp(&h[0], "RF64", 4) == 0 && std::memcmp(&h[8], "WAVEds64", 8) == 0) {
        fmt = 56;
        f.dataBytes = LE(&h[28], 8);
        f.rf64 = true;
    } else {
        return std::nullopt;
    }
    f.tag = static_cast<std::uint16_t>(LE(&h[fmt], 2));
    f.channels = static_cast<std::uint16_t>(LE(&h[fmt + 2], 2));
    f.rate = static_cast<std::uint32_t>(LE(&h[fmt + 4], 4));
    f.bytesPerSecond = static_cast<std::uint32_t>(LE(&h[fmt + 8], 4));
    f.bits = static_cast<std::uint16_t>(LE(&h[fmt + 14], 2));
    return f;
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
        std::snprintf(text, sizeof text, "format 0x%04X", tag);
        return text;
    }
    }
}

}  // namespace kestrune::cli
