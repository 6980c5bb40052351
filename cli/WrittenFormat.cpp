// Reading back the header of a repaired file.
#include "WrittenFormat.h"

#include <cstdio>
#include <fstream>
#include <sys/stat.h>
#include <vector>

#include "LittleEndian.h"

namespace kestrune::cli {

std::optional<WrittenFormat> ReadWrittenFormat(const std::string& path)
{
    // Room for the RF64 header with the longest fmt chunk a codec keeps.
    std::vector<std::uint8_t> h(56 + 8 + 0xFFFF + 1 + 8);
    std::ifstream in(path, std::ios::binary);
    in.read(reinterpret_cast<char*>(h.data()), h.size());
    const auto got = static_cast<std::size_t>(in.gcount());
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0)
        return std::nullopt;

    WrittenFormat f;
    f.fileBytes = static_cast<std::uint64_t>(st.st_size);
    std::size_t fmt;  // offset of the fmt chunk's header: 16 bytes of record, perhaps a codec's extension after it
    if (got >= 44 && FourCCEqual(&h[0], "RIFF") && FourCCEqual(&h[8], "WAVE") && FourCCEqual(&h[12], "fmt ")) {
        fmt = 12;
    } else if (got >= 80 && FourCCEqual(&h[0], "RF64") && FourCCEqual(&h[8], "WAVE") && FourCCEqual(&h[12], "ds64")) {
        fmt = 48;
        f.dataBytes = LoadLE64(&h[28]);
        f.rf64 = true;
    } else {
        return std::nullopt;
    }
    const std::uint32_t fmtSize = LoadLE32(&h[fmt + 4]);
    const std::size_t data = fmt + 8 + fmtSize + (fmtSize & 1);
    if (fmtSize < 16 || data + 8 > got || !FourCCEqual(&h[data], "data"))
        return std::nullopt;
    if (!f.rf64)
        f.dataBytes = LoadLE32(&h[data + 4]);
    const std::uint8_t* record = &h[fmt + 8];
    f.tag = LoadLE16(record);
    f.channels = LoadLE16(record + 2);
    f.rate = LoadLE32(record + 4);
    f.bytesPerSecond = LoadLE32(record + 8);
    f.bits = LoadLE16(record + 14);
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
