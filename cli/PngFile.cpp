// PNG chunks with their CRC, and a zlib stream of stored blocks with its Adler-32.
#include "PngFile.h"

#include <fstream>

namespace kestrune::cli {
namespace {

// Bitwise CRC-32 without a table. The inversions at both ends make 0 the starting value, and
// passing an earlier result in crc continues a running CRC.
std::uint32_t Crc32(const std::uint8_t* data, std::size_t size, std::uint32_t crc = 0)
{
    crc = ~crc;
    for (std::size_t i = 0; i < size; ++i) {
        crc ^= data[i];
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

std::uint32_t Adler32(const std::vector<std::uint8_t>& data)
{
    // a starts at 1, as Adler-32 requires; both sums wrap at 65521, and b goes in the high half.
    std::uint32_t a = 1, b = 0;
    for (const std::uint8_t byte : data) {
        a = (a + byte) % 65521;
        b = (b + a) % 65521;
    }
    return (b << 16) | a;
}

void PutBE32(std::vector<std::uint8_t>& out, std::uint32_t value)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(static_cast<std::uint8_t>(value >> shift));
}

// The length counts the body only, and the CRC covers the type and body but not the length, hence
// typeAt.
void AppendChunk(std::vector<std::uint8_t>& file, const char (&type)[5], const std::vector<std::uint8_t>& body)
{
    PutBE32(file, static_cast<std::uint32_t>(body.size()));
    const std::size_t typeAt = file.size();
    file.insert(file.end(), type, type + 4);
    file.insert(file.end(), body.begin(), body.end());
    PutBE32(file, Crc32(file.data() + typeAt, 4 + body.size()));
}

// The zlib stream of the data in stored (uncompressed) deflate blocks of at most 65535 bytes.
std::vector<std::uint8_t> StoredZlib(const std::vector<std::uint8_t>& data)
{
    // 0x7801 is 31 x 991, so the zlib header check holds.
    std::vector<std::uint8_t> out{0x78, 0x01};
    std::size_t at = 0;
    // A do-while, so empty data still yields one final, empty stored block.
    do {
        const std::size_t n = std::min<std::size_t>(data.size() - at, 65535);
        // The header byte holds the final-block bit with block type 00 (stored); LEN follows
        // little-endian, then its one's complement NLEN.
        out.push_back(at + n == data.size() ? 1 : 0);  // the last block says so
        out.push_back(static_cast<std::uint8_t>(n));
        out.push_back(static_cast<std::uint8_t>(n >> 8));
        out.push_back(static_cast<std::uint8_t>(~n));
        out.push_back(static_cast<std::uint8_t>(~n >> 8));
        out.insert(out.end(), data.begin() + static_cast<std::ptrdiff_t>(at), data.begin() + static_cast<std::ptrdiff_t>(at + n));
        at += n;
    } while (at < data.size());
    PutBE32(out, Adler32(data));
    return out;
}

}  // namespace

bool WritePalettePng(const std::string& path, unsigned width, unsigned height, const std::vector<std::uint8_t>& pixels,
                     const std::vector<PngColour>& palette)
{
    std::vector<std::uint8_t> file{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    std::vector<std::uint8_t> header;
    PutBE32(header, width);
    PutBE32(header, height);
    header.insert(header.end(), {8, 3, 0, 0, 0});  // 8 bits, palette, deflate, adaptive filters, no interlace
    AppendChunk(file, "IHDR", header);
    std::vector<std::uint8_t> colours;
    for (const PngColour& colour : palette)
        colours.insert(colours.end(), colour.begin(), colour.end());
    AppendChunk(file, "PLTE", colours);
    std::vector<std::uint8_t> rows;
    // Each row starts with its filter byte, so a row takes width + 1 bytes.
    rows.reserve((std::size_t{width} + 1) * height);
    for (unsigned y = 0; y < height; ++y) {
        rows.push_back(0);  // no filter
        // pixels must hold at least width x height bytes, row y starting at y x width.
        rows.insert(rows.end(), pixels.begin() + static_cast<std::ptrdiff_t>(std::size_t{y} * width),
                    pixels.begin() + static_cast<std::ptrdiff_t>(std::size_t{y + 1} * width));
    }
    AppendChunk(file, "IDAT", StoredZlib(rows));
    AppendChunk(file, "IEND", {});
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(file.data()), static_cast<std::streamsize>(file.size()));
    out.close();
    // The stream's state after close reports any failure to open or write.
    return static_cast<bool>(out);
}

}  // namespace kestrune::cli
