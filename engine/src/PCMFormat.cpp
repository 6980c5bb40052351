// Format record plausibility and the canonical header writer.
#include "PCMFormat.h"

#include <cstring>

#include "CFile.h"

namespace kstrn {
namespace {

void PutLE(std::uint8_t* at, std::uint32_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        at[i] = static_cast<std::uint8_t>(value >> (8 * i));
}

std::uint32_t GetLE(const std::uint8_t* at, int bytes)
{
    std::uint32_t value = 0;
    for (int i = bytes - 1; i >= 0; --i)
        value = (value << 8) | at[i];
    return value;
}

}  // namespace

PCMFormat DefaultPCMFormat()
{
    return PCMFormat{kWaveFormatPcm, 2, 44100, 176400, 4, 16};
}

PCMFormat PCMFormatFromBytes(const std::uint8_t* bytes)
{
    return PCMFormat{
        static_cast<std::uint16_t>(GetLE(bytes, 2)),
        static_cast<std::uint16_t>(GetLE(bytes + 2, 2)),
        GetLE(bytes + 4, 4),
        GetLE(bytes + 8, 4),
        static_cast<std::uint16_t>(GetLE(bytes + 12, 2)),
        static_cast<std::uint16_t>(GetLE(bytes + 14, 2)),
    };
}

bool IsPlausibleFormat(const PCMFormat& f)
{
    if (f.wFormatTag == 0)
        return false;
    if (f.nChannels < 1 || f.nChannels > 8192)
        return false;
    if (f.nSamplesPerSec < 4000 || f.nSamplesPerSec > 384000)
        return false;
    if (f.wBitsPerSample < 1 || f.wBitsPerSample > 64)
        return false;
    const std::uint32_t bytesPerSample = f.wBitsPerSample / 8u;
    const std::uint32_t avg = bytesPerSample * f.nChannels * f.nSamplesPerSec;
    if (f.nAvgBytesPerSec == 0 || f.nAvgBytesPerSec != avg)
        return false;
    return f.nBlockAlign == static_cast<std::uint16_t>(bytesPerSample * f.nChannels);
}

std::array<std::uint8_t, kHeaderSize> BuildWAVHeader(const PCMFormat& f, std::uint32_t dataSize)
{
    std::array<std::uint8_t, kHeaderSize> h{};
    std::memcpy(&h[0], "RIFF", 4);
    PutLE(&h[4], dataSize + 36u, 4);
    std::memcpy(&h[8], "WAVEfmt ", 8);
    PutLE(&h[16], 16, 4);
    PutLE(&h[20], f.wFormatTag, 2);
    PutLE(&h[22], f.nChannels, 2);
    PutLE(&h[24], f.nSamplesPerSec, 4);
    PutLE(&h[28], f.nAvgBytesPerSec, 4);
    PutLE(&h[32], f.nBlockAlign, 2);
    PutLE(&h[34], f.wBitsPerSample, 2);
    std::memcpy(&h[36], "data", 4);
    PutLE(&h[40], dataSize, 4);
    return h;
}

void WriteWAVHeader(CFile& output, const PCMFormat& format, std::uint32_t dataSize)
{
    const auto header = BuildWAVHeader(format, dataSize);
    output.Write(header.data(), header.size());
}

}  // namespace kstrn
