// The chunk scanner, the sample-file analysis and the block copy.
#include "CWAVFile.h"

#include <algorithm>
#include <cstring>

#include "CCommunicator.h"
#include "CFileEx.h"

namespace kstrn {
namespace {

constexpr std::size_t kExtensionSize = 24;  // cbSize, valid bits, channel mask, sub-format GUID
constexpr std::uint8_t kStandardGuidTail[14] = {0x00, 0x00, 0x00, 0x00, 0x10, 0x00, 0x80,
                                                0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};

std::uint32_t ReadLE32(const std::uint8_t* at)
{
    return at[0] | (at[1] << 8) | (at[2] << 16) | (static_cast<std::uint32_t>(at[3]) << 24);
}

// An output tagged 0xFFFE with a 16-byte fmt chunk opens nowhere, so the record takes the tag of
// its sub-format: the first two bytes of the GUID in the extension that follows the record, or PCM.
// A bare record (no "fmt " id) must be followed by a standard sub-format GUID to be believed.
std::uint16_t SubFormatTag(CFileEx& reader, std::uint64_t extensionOffset, bool trustExtension)
{
    std::uint8_t ext[kExtensionSize];
    reader.Seek(static_cast<std::int64_t>(extensionOffset), CFileEx::begin);
    if (reader.Read(ext, sizeof ext) < sizeof ext || (ext[0] | (ext[1] << 8)) < 22)
        return kWaveFormatPcm;
    if (!trustExtension && std::memcmp(ext + 10, kStandardGuidTail, sizeof kStandardGuidTail) != 0)
        return kWaveFormatPcm;
    const std::uint16_t tag = static_cast<std::uint16_t>(ext[8] | (ext[9] << 8));
    return tag != 0 ? tag : kWaveFormatPcm;
}

}  // namespace

void CWAVFile5::ScanChunks(CFileEx& reader, bool lookForData, bool& formatFound, bool& dataFound)
{
    const std::uint64_t length = reader.GetLength();
    reader.Seek(0, CFileEx::begin);
    std::uint8_t record[16];
    std::uint8_t header[8];
    for (;;) {
        if (m_pCommunicator->QueryStop())
            return;
        const std::uint64_t p = reader.GetPosition();
        const std::size_t gotRecord = reader.Read(record, sizeof record);
        reader.Seek(static_cast<std::int64_t>(p), CFileEx::begin);
        const std::size_t gotHeader = reader.Read(header, sizeof header);
        if (gotRecord < sizeof record && gotHeader < sizeof header)
            return;

        std::uint64_t step = 1;
        if (!formatFound) {
            if (std::memcmp(header, "fmt ", 4) == 0) {
                reader.Seek(static_cast<std::int64_t>(p + 8), CFileEx::begin);
                if (reader.Read(record, sizeof record) < sizeof record)
                    return;
                formatFound = true;
                m_fmt = PCMFormatFromBytes(record);
                if (m_fmt.wFormatTag == kWaveFormatExtensible)
                    m_fmt.wFormatTag = ReadLE32(header + 4) >= 16 + kExtensionSize ? SubFormatTag(reader, p + 24, true) : kWaveFormatPcm;
                step = 24;
            } else if (gotRecord == sizeof record && IsPlausibleFormat(PCMFormatFromBytes(record))) {
                formatFound = true;
                m_fmt = PCMFormatFromBytes(record);
                if (m_fmt.wFormatTag == kWaveFormatExtensible)
                    m_fmt.wFormatTag = SubFormatTag(reader, p + 16, false);
                step = 16;
            }
        }
        if (lookForData && !dataFound && std::memcmp(header, "data", 4) == 0) {
            dataFound = true;
            m_qwDataOffset = p + 8;
            // A size of 0 with audio behind it is a recording whose header was never finalised.
            const std::uint32_t size = ReadLE32(header + 4);
            m_dwDataSize = size == 0 && length > m_qwDataOffset ? kUnknownDataSize : size;
            step = 8;
        }
        if (formatFound && (!lookForData || dataFound))
            return;
        const std::uint64_t next = reader.Seek(static_cast<std::int64_t>(p + step), CFileEx::begin);
        if (length != 0)
            m_pCommunicator->ReportPercent(static_cast<std::uint8_t>(PercentOf(next, length)));
    }
}

void CWAVFile5::AnalyzeSampleFile(const std::u16string& path, bool& formatFound, bool& dataFound)
{
    CFileEx sample;
    CFileException error;
    if (!sample.Open(path, CFile::modeRead | CFile::shareDenyWrite, &error)) {
        m_pCommunicator->ReportOpenFailure(error);
        return;
    }
    ScanChunks(sample, false, formatFound, dataFound);
    sample.Close();
}

std::uint64_t CWAVFile3::CopyData(CFile& output, CFileEx& source, std::uint64_t dataOffset, std::uint32_t dataSize)
{
    source.Seek(static_cast<std::int64_t>(dataOffset), CFileEx::begin);
    std::uint64_t copied = 0;
    // Counted in 64 bits: a copy to the end may run past 4 GiB.
    std::uint64_t remaining = dataSize == kUnknownDataSize ? UINT64_MAX : dataSize;
    std::uint8_t block[kCopyBlockSize];
    for (;;) {
        if (m_pCommunicator->QueryStop() || remaining == 0)
            break;
        const std::size_t n = static_cast<std::size_t>(std::min<std::uint64_t>(remaining, sizeof block));
        const std::size_t got = source.Read(block, n);
        output.Write(block, got);
        remaining -= got;
        copied += got;
        m_pCommunicator->SendFormatted(KSTRN_REPORT_LOG_LINE, kTextTotalProcessed, {copied});
        if (got < n)
            break;
        // Past 4 GiB of a copy to the end the ratio exceeds 100; the gauge holds at 100 until the end.
        if (dataSize != 0)
            m_pCommunicator->ReportPercent(static_cast<std::uint8_t>(std::min<std::uint64_t>(PercentOf(copied, dataSize), 100)));
    }
    return copied;
}

}  // namespace kstrn
