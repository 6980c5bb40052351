// Format record plausibility and the writers of the canonical and the RF64 header.
#include "PCMFormat.h"

#include "CFile.h"
#include "LittleEndian.h"

namespace kstrn {
namespace {

using kestrune::LoadLE16;
using kestrune::LoadLE32;
using kestrune::StoreFourCC;
using kestrune::StoreLE16;
using kestrune::StoreLE32;
using kestrune::StoreLE64;

// "fmt ", its size 16 and the record: 24 bytes.
void PutFmtChunk(std::uint8_t* at, const PCMFormat& f)
{
    StoreFourCC(at, "fmt ");
    StoreLE32(at + 4, 16);
    StoreLE16(at + 8, f.wFormatTag);
    StoreLE16(at + 10, f.nChannels);
    StoreLE32(at + 12, f.nSamplesPerSec);
    StoreLE32(at + 16, f.nAvgBytesPerSec);
    StoreLE16(at + 20, f.nBlockAlign);
    StoreLE16(at + 22, f.wBitsPerSample);
}

}  // namespace

PCMFormat DefaultPCMFormat()
{
    return PCMFormat{kWaveFormatPcm, 2, 44100, 176400, 4, 16};
}

PCMFormat PCMFormatFromBytes(const std::uint8_t* bytes)
{
    PCMFormat f;
    f.wFormatTag = LoadLE16(bytes);
    f.nChannels = LoadLE16(bytes + 2);
    f.nSamplesPerSec = LoadLE32(bytes + 4);
    f.nAvgBytesPerSec = LoadLE32(bytes + 8);
    f.nBlockAlign = LoadLE16(bytes + 12);
    f.wBitsPerSample = LoadLE16(bytes + 14);
    return f;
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
    StoreFourCC(&h[0], "RIFF");
    StoreLE32(&h[4], dataSize + 36u);
    StoreFourCC(&h[8], "WAVE");
    PutFmtChunk(&h[12], f);
    StoreFourCC(&h[36], "data");
    StoreLE32(&h[40], dataSize);
    return h;
}

std::array<std::uint8_t, kRF64HeaderSize> BuildRF64Header(const PCMFormat& f, std::uint64_t dataSize)
{
    std::array<std::uint8_t, kRF64HeaderSize> h{};
    StoreFourCC(&h[0], "RF64");
    StoreLE32(&h[4], 0xFFFFFFFF);
    StoreFourCC(&h[8], "WAVE");
    StoreFourCC(&h[12], "ds64");
    StoreLE32(&h[16], 28);
    StoreLE64(&h[20], dataSize + kRF64HeaderSize - 8);                // RIFF size
    StoreLE64(&h[28], dataSize);                                      // data size
    StoreLE64(&h[36], f.nBlockAlign ? dataSize / f.nBlockAlign : 0);  // sample frames
    StoreLE32(&h[44], 0);                                             // no table of other sizes
    PutFmtChunk(&h[48], f);
    StoreFourCC(&h[72], "data");
    StoreLE32(&h[76], 0xFFFFFFFF);
    return h;
}

void WriteWAVHeader(CFile& output, const PCMFormat& format, std::uint32_t dataSize)
{
    const auto header = BuildWAVHeader(format, dataSize);
    output.Write(header.data(), header.size());
}

void WriteRF64Header(CFile& output, const PCMFormat& format, std::uint64_t dataSize)
{
    const auto header = BuildRF64Header(format, dataSize);
    output.Write(header.data(), header.size());
}

}  // namespace kstrn
