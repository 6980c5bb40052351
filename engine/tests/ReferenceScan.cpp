// The byte-by-byte chunk scanner, kept simple on purpose.
#include "ReferenceScan.h"

#include <cstring>

#include "CCommunicator.h"
#include "CFileEx.h"
#include "CWAVFile.h"

namespace kstrn::test {

void ReferenceScanChunks(CWAVFile5& wav, CFileEx& reader, bool lookForData, bool& formatFound, bool& dataFound)
{
    CCommunicator& comm = wav.Communicator();
    const std::uint64_t length = reader.GetLength();
    reader.Seek(0, CFileEx::begin);
    std::uint8_t record[16];
    std::uint8_t header[8];
    for (;;) {
        if (comm.QueryStop())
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
                std::uint32_t chunkSize;
                std::memcpy(&chunkSize, header + 4, 4);
                formatFound = true;
                wav.m_qwFmtChunkOffset = p;
                wav.m_fmt = PCMFormatFromBytes(record);
                wav.m_fmt.wFormatTag = OutputFormatTag(wav.m_fmt, reader, p + 24, chunkSize >= 40, true);
                step = 24;
            } else if (gotRecord == sizeof record && IsPlausibleFormat(PCMFormatFromBytes(record))) {
                formatFound = true;
                wav.m_fmt = PCMFormatFromBytes(record);
                wav.m_fmt.wFormatTag = OutputFormatTag(wav.m_fmt, reader, p + 16, true, false);
                step = 16;
            }
        }
        if (lookForData && !dataFound && std::memcmp(header, "data", 4) == 0) {
            std::uint32_t size;
            std::memcpy(&size, header + 4, 4);
            dataFound = true;
            wav.m_qwDataOffset = p + 8;
            wav.m_dwDataSize = size == 0 && length > p + 8 ? kUnknownDataSize : size;
            step = 8;
        }
        if (formatFound && (!lookForData || dataFound))
            return;
        const std::uint64_t next = reader.Seek(static_cast<std::int64_t>(p + step), CFileEx::begin);
        if (length != 0)
            comm.ReportPercent(static_cast<std::uint8_t>(PercentOf(next, length)));
    }
}

}  // namespace kstrn::test
