// Reading back the header of a repaired file.
#include "WrittenFormat.h"

#include <cstdio>
#include <fstream>
#include <sys/stat.h>
#include <vector>

#include "WavHeader.h"

namespace kestrune::cli {

std::optional<WrittenFormat> ReadWrittenFormat(const std::string& path)
{
    std::vector<std::uint8_t> h(kWavHeaderRoom);
    std::ifstream in(path, std::ios::binary);
    in.read(reinterpret_cast<char*>(h.data()), static_cast<std::streamsize>(h.size()));
    const auto got = static_cast<std::size_t>(in.gcount());
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0)
        return std::nullopt;
    const std::optional<WavLayout> layout = ReadWavLayout(h.data(), got);
    if (!layout)
        return std::nullopt;
    WrittenFormat f;
    f.fileBytes = static_cast<std::uint64_t>(st.st_size);
    f.tag = layout->tag;
    f.channels = layout->channels;
    f.rate = layout->rate;
    f.bits = layout->bits;
    f.bytesPerSecond = layout->bytesPerSecond;
    f.dataBytes = layout->dataBytes;
    f.rf64 = layout->rf64;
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
