// The byte scan: the source examined offset by offset, in bulk where nothing can be found.
#include <algorithm>
#include <cstring>
#include <vector>

#include "CCommunicator.h"
#include "CFileEx.h"
#include "CWAVFile.h"
#include "ChunkHeader.h"
#include "LittleEndian.h"
#include "ScanProgress.h"

namespace kstrn {
namespace {

using kestrune::FourCCEqual;
using kestrune::LoadLE32;
using kestrune::LoadLE64;

constexpr std::size_t kScanLookahead = 40;  // a Wave64 chunk header and a format record after it
constexpr std::size_t kScanBufferSize = 1 << 18;

// The source through a large buffer that moves forward, so the scan can look at many offsets at once.
class ScanBuffer {
public:
    explicit ScanBuffer(CFileEx& reader) : m_reader(reader), m_data(kScanBufferSize) {}

    // Bytes from p that are buffered, making sure of up to `want` unless the file ends first.
    std::size_t Ensure(std::uint64_t p, std::size_t want)
    {
        if (p < m_base || p + want > End()) {
            if (!m_atEnd || p < m_base || p > End()) {
                m_base = p;
                m_reader.Seek(static_cast<std::int64_t>(p), CFileEx::begin);
                m_fill = m_reader.Read(m_data.data(), m_data.size());
                m_atEnd = m_fill < m_data.size();
            }
        }
        return static_cast<std::size_t>(std::min<std::uint64_t>(want, End() - p));
    }
    const std::uint8_t* At(std::uint64_t p) const { return m_data.data() + (p - m_base); }
    std::uint64_t End() const { return m_base + m_fill; }

private:
    CFileEx& m_reader;
    std::vector<std::uint8_t> m_data;
    std::uint64_t m_base = 0;
    std::size_t m_fill = 0;
    bool m_atEnd = false;
};

// Whether the 16 bytes at q can be a plausible format record; a cheap first cut of IsPlausibleFormat.
inline bool MayBeRecord(const std::uint8_t* q)
{
    return (q[7] | q[15]) == 0 && (q[0] | q[1]) != 0 && (q[2] | q[3]) != 0 && q[3] <= 0x20 && q[6] <= 0x05 &&
           static_cast<std::uint8_t>(q[14] - 1) < 64;
}

inline bool MayMatter(const std::uint8_t* q, bool needFormat)
{
    return FourCCEqual(q, "data") || (needFormat && (FourCCEqual(q, "fmt ") || MayBeRecord(q)));
}

// First offset in [0, n) of the buffer at d where something may be found; n when none. Blocks of
// offsets are tested with a few of the cheapest conditions and no branches, so the compiler can
// vectorise them (with wider vectors where the processor has them).
#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__)
#define KSTRN_WIDE_VECTORS __attribute__((target_clones("arch=x86-64-v4", "avx2", "default")))
#else
#define KSTRN_WIDE_VECTORS
#endif

KSTRN_WIDE_VECTORS std::size_t FindCandidate(const std::uint8_t* d, std::size_t n, bool needFormat)
{
    constexpr std::size_t kBlock = 64;
    std::size_t i = 0;
    for (; i + kBlock <= n; i += kBlock) {
        unsigned hit = 0;
        for (std::size_t k = 0; k < kBlock; ++k) {
            const std::uint8_t* q = d + i + k;
            const unsigned data = (q[0] == 'd') & (q[1] == 'a') & (q[2] == 't') & (q[3] == 'a');
            const unsigned fmt = (q[0] == 'f') & (q[1] == 'm') & (q[2] == 't') & (q[3] == ' ');
            const unsigned record = ((q[7] | q[15]) == 0) & (q[6] <= 0x05) & (q[3] <= 0x20) & ((q[0] | q[1]) != 0) & ((q[2] | q[3]) != 0);
            hit |= data | (needFormat & (fmt | record));
        }
        if (hit) {
            for (std::size_t k = 0; k < kBlock; ++k)
                if (MayMatter(d + i + k, needFormat))
                    return i + k;
        }
    }
    for (; i < n; ++i)
        if (MayMatter(d + i, needFormat))
            return i;
    return n;
}

// A chunk header met by the scan: 8 bytes of RIFF, or 24 of Wave64 when the id is the start of its GUID.
struct ScannedHeader {
    bool wave64;
    std::uint64_t size;      // of the header
    std::uint64_t bodySize;  // as the header states it
};

ScannedHeader ReadScannedHeader(const std::uint8_t* at, std::size_t avail, const char (&id)[5])
{
    if (avail >= kWave64HeaderSize && IsWave64Guid(at, id)) {
        const std::uint64_t size = LoadLE64(at + 16);
        return {true, kWave64HeaderSize, size - std::min(size, kWave64HeaderSize)};
    }
    return {false, 8, LoadLE32(at + 4)};
}

}  // namespace

// Examines the source offset by offset for the first format and data chunk header, moving 24 bytes
// past a "fmt " header, 16 past a bare record, 8 past a "data" header and 1 otherwise. Stretches where
// nothing can be found are passed in bulk: one stop query per at most 64 KiB of offsets, and the
// percentages that the single steps would have reported, in order.
void CWAVFile5::ScanChunks(CFileEx& reader, bool lookForData, bool& formatFound, bool& dataFound)
{
    CCommunicator& comm = *m_pCommunicator;
    const std::uint64_t length = reader.GetLength();
    ScanBuffer buffer(reader);

    std::uint64_t p = 0;
    std::uint64_t nextStopQuery = 0;
    for (;;) {
        if (p >= nextStopQuery) {
            if (comm.QueryStop())
                return;
            nextStopQuery = p + kOffsetsPerStopQuery;
        }
        const std::size_t avail = buffer.Ensure(p, kScanLookahead);
        if (avail < 8)
            return;
        const bool needFormat = !formatFound;
        const bool needData = lookForData && !dataFound;

        // Pass in bulk over offsets where nothing can be found and all 24 bytes are at hand.
        if (buffer.End() >= p + kScanLookahead) {
            const std::uint64_t limit = std::min(nextStopQuery, buffer.End() - kScanLookahead + 1);
            const std::uint64_t q = p + FindCandidate(buffer.At(p), static_cast<std::size_t>(limit - p), needFormat);
            if (q > p) {
                ReportStepPercents(comm, p, q, length);
                p = q;
                continue;
            }
        }

        const std::uint8_t* at = buffer.At(p);
        std::uint64_t step = 1;
        if (needFormat) {
            if (FourCCEqual(at, "fmt ")) {
                const ScannedHeader fmt = ReadScannedHeader(at, avail, "fmt ");
                if (avail < fmt.size + 16)
                    return;
                if (TakeFmtChunk(reader, p, p + fmt.size, fmt.bodySize, fmt.wave64 ? KSTRN_FORMAT_FROM_W64 : KSTRN_FORMAT_FROM_CHUNK)) {
                    formatFound = true;
                    step = fmt.size + 16;
                }
            } else if (avail >= 16 && IsPlausibleFormat(PCMFormatFromBytes(at))) {
                formatFound = true;
                TakeBareRecord(reader, p, PCMFormatFromBytes(at));
                step = 16;
            }
        }
        if (needData && FourCCEqual(at, "data")) {
            const ScannedHeader data = ReadScannedHeader(at, avail, "data");
            dataFound = true;
            TakeDataChunk(p + data.size, data.bodySize, length);
            step = data.size;
        }
        if (formatFound && (!lookForData || dataFound))
            return;
        p += step;
        if (length != 0)
            comm.ReportPercent(static_cast<std::uint8_t>(PercentOf(p, length)));
    }
}

}  // namespace kstrn
