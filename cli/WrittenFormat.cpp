// Reading back the header of a repaired file.
#include "WrittenFormat.h"

#include <array>
#include <cstdio>
#include <fstream>
#include <sys/stat.h>

#include "LittleEndian.h"

namespace kestrune::cli {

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
    if (got >= 44 && FourCCEqual(&h[0], "RIFF") && FourCCEqual(&h[8], "WAVE") && FourCCEqual(&h[12], "fmt ")) {
        fmt = 20;
        f.dataBytes = LoadLE32(&h[40]);
    } else if (got >= 80 && FourCCEqual(&h[0], "RF64") && FourCCEqual(&h[8], "WAVE") && FourCCEqual(&h[12], "ds64")) {
        fmt = 56;
        f.dataBytes = LoadLE64(&h[28]);
        f.rf64 = true;
    } else {
        return std::nullopt;
    }
    f.tag = LoadLE16(&h[fmt]);
    f.channels = LoadLE16(&h[fmt + 2]);
    f.rate = LoadLE32(&h[fmt + 4]);
    f.bytesPerSecond = LoadLE32(&h[fmt + 8]);
    f.bits = LoadLE16(&h[fmt + 14]);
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
