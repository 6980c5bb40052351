// Reading the canonical or RF64 header of a repaired file.
#include "WavHeader.h"

#include <fstream>
#include <vector>

#include "LittleEndian.h"

namespace kestrune {

std::optional<WavLayout> ReadWavLayout(const std::uint8_t* h, std::size_t got)
{
    WavLayout f;
    std::size_t fmt;  // offset of the fmt chunk's header: 16 bytes of record, perhaps a codec's extension after it
    // In a canonical header the fmt chunk follows WAVE directly, at byte 12.
    if (got >= 44 && FourCCEqual(&h[0], "RIFF") && FourCCEqual(&h[8], "WAVE") && FourCCEqual(&h[12], "fmt ")) {
        fmt = 12;
    } else if (got >= 80 && FourCCEqual(&h[0], "RF64") && FourCCEqual(&h[8], "WAVE") && FourCCEqual(&h[12], "ds64")) {
        // For RF64 the ds64 chunk sits at 12 and its 64-bit data size at 28; fmt is taken to start
        // at 48, right after a ds64 body of 28 bytes.
        fmt = 48;
        f.dataBytes = LoadLE64(&h[28]);
        f.rf64 = true;
    } else {
        return std::nullopt;
    }
    const std::uint32_t fmtSize = LoadLE32(&h[fmt + 4]);
    // Chunk bodies are padded to an even length: fmtSize 16 puts data at 12 + 8 + 16 = 36, fmtSize
    // 17 puts it at 12 + 8 + 17 + 1 = 38.
    const std::size_t data = fmt + 8 + fmtSize + (fmtSize & 1);
    // The data chunk's own 8-byte header must lie within the bytes read.
    if (fmtSize < 16 || data + 8 > got || !FourCCEqual(&h[data], "data"))
        return std::nullopt;
    if (!f.rf64)
        f.dataBytes = LoadLE32(&h[data + 4]);
    const std::uint8_t* record = &h[fmt + 8];
    f.tag = LoadLE16(record);
    f.channels = LoadLE16(record + 2);
    f.rate = LoadLE32(record + 4);
    f.bytesPerSecond = LoadLE32(record + 8);
    // The block alignment at record offset 12 is not read.
    f.bits = LoadLE16(record + 14);
    f.dataOffset = data + 8;
    return f;
}

std::optional<WavLayout> ReadWavFileLayout(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::vector<std::uint8_t> header(kWavHeaderRoom);
    in.read(reinterpret_cast<char*>(header.data()), static_cast<std::streamsize>(header.size()));
    // A short or unopenable file gives a small gcount, which ReadWavLayout then rejects.
    return ReadWavLayout(header.data(), static_cast<std::size_t>(in.gcount()));
}

}  // namespace kestrune
