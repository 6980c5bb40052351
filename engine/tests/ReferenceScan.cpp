// The byte-by-byte chunk scanner, kept simple on purpose.
#include "ReferenceScan.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "CCommunicator.h"
#include "CFileEx.h"
#include "CWAVFile.h"
#include "ChunkHeader.h"

namespace kstrn::test {

// Tries every offset from the file's start in turn. At each offset it checks for a "fmt " chunk or
// a bare format record until a format is found, and for a "data" id when lookForData is set. It
// returns when a stop is asked for, when fewer than 8 bytes are left, when a "fmt " id has too few
// bytes behind it for its record, or once everything sought has been found.
void ReferenceScanChunks(CWAVFile5& wav, CFileEx& reader, bool lookForData, bool& formatFound, bool& dataFound)
{
    CCommunicator& comm = wav.Communicator();
    const std::uint64_t length = reader.GetLength();
    reader.Seek(0, CFileEx::begin);
    std::uint8_t look[40];  // the most a found header and the record after it can take: Wave64's
    for (;;) {
        if (comm.QueryStop())
            return;
        const std::uint64_t p = reader.GetPosition();
        const std::size_t got = reader.Read(look, sizeof look);
        if (got < 8)
            return;
        // A chunk header at p: RIFF's 8 bytes, or Wave64's 24 when the id begins the chunk's GUID.
        auto header = [&](const char(&id)[5]) {
            // The size field sits at 16 for Wave64 (8 bytes) and at 4 for RIFF (4 bytes). A Wave64
            // size counts its own 24-byte header, so the body is size less 24, clamped at 0: a
            // size of 40 gives a body of 16, and a size of 10 gives 0 rather than wrapping.
            const bool wave64 = got >= kWave64HeaderSize && IsWave64Guid(look, id);
            std::uint64_t size = 0;
            std::memcpy(&size, look + (wave64 ? 16 : 4), wave64 ? 8 : 4);
            return std::pair<std::uint64_t, std::uint64_t>{wave64 ? 24 : 8, wave64 ? size - std::min<std::uint64_t>(size, 24) : size};
        };

        // With nothing taken, the next offset tried is p + 1.
        std::uint64_t step = 1;
        if (!formatFound) {
            if (std::memcmp(look, "fmt ", 4) == 0) {
                const auto [headerSize, bodySize] = header("fmt ");
                // A RIFF header needs 24 bytes and a Wave64 header 40, which is what look holds.
                if (got < headerSize + 16)
                    return;
                const std::uint32_t source = headerSize == 24 ? KSTRN_FORMAT_FROM_W64 : KSTRN_FORMAT_FROM_CHUNK;
                if (wav.TakeFmtChunk(reader, p, p + headerSize, bodySize, source)) {
                    formatFound = true;
                    // Only an accepted chunk moves the scan past its header and record; a refused
                    // one leaves the step at 1.
                    step = headerSize + 16;
                }
            } else if (got >= 16 && IsPlausibleFormat(PCMFormatFromBytes(look))) {
                formatFound = true;
                wav.TakeBareRecord(reader, p, PCMFormatFromBytes(look));
                step = 16;
            }
        }
        // Runs at the same offset even when a format was taken there, and then its step replaces
        // the format's.
        if (lookForData && !dataFound && std::memcmp(look, "data", 4) == 0) {
            const auto [headerSize, bodySize] = header("data");
            dataFound = true;
            wav.TakeDataChunk(p + headerSize, bodySize, length);
            step = headerSize;
        }
        if (formatFound && (!lookForData || dataFound))
            return;
        // Percentages are only reported for a nonzero length, so a zero-length file never divides
        // by zero.
        const std::uint64_t next = reader.Seek(static_cast<std::int64_t>(p + step), CFileEx::begin);
        if (length != 0)
            comm.ReportPercent(static_cast<std::uint8_t>(PercentOf(next, length)));
    }
}

}  // namespace kstrn::test
