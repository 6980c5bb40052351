// The chunk scanner, the sample-file analysis and the block copy.
#include "CWAVFile.h"

#include <algorithm>
#include <cstring>
#include <exception>
#include <vector>

#include "CCommunicator.h"
#include "CFileEx.h"
#include "ChunkChain.h"
#include "FramePhase.h"
#include "LittleEndian.h"

namespace kstrn {
namespace {

using kestrune::FourCCEqual;
using kestrune::LoadLE16;
using kestrune::LoadLE32;

constexpr std::size_t kExtensionSize = 24;  // cbSize, valid bits, channel mask, sub-format GUID
constexpr std::uint8_t kStandardGuidTail[14] = {0x00, 0x00, 0x00, 0x00, 0x10, 0x00, 0x80, 0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};
constexpr std::size_t kScanLookahead = 24;  // a chunk header and a format record after it
constexpr std::size_t kScanBufferSize = 1 << 18;
constexpr std::size_t kCopyChunkSize = 1 << 20;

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

// Reports, in order, the percentages that single steps from position `from` to each position up to `to`
// would have reported: one binary search per change of percentage, not one report per offset.
void ReportStepPercents(CCommunicator& comm, std::uint64_t from, std::uint64_t to, std::uint64_t length)
{
    if (length == 0)
        return;
    std::uint64_t x = from + 1;
    while (x <= to) {
        const std::uint64_t percent = PercentOf(x, length);
        comm.ReportPercent(static_cast<std::uint8_t>(percent));
        if (PercentOf(to, length) == percent)
            break;
        std::uint64_t lo = x + 1, hi = to;  // find the first position with a higher percentage
        while (lo < hi) {
            const std::uint64_t mid = lo + (hi - lo) / 2;
            if (PercentOf(mid, length) > percent)
                hi = mid;
            else
                lo = mid + 1;
        }
        x = lo;
    }
}

}  // namespace

std::uint16_t OutputFormatTag(const PCMFormat& record, CFileEx& reader, std::uint64_t extensionOffset, bool hasExtension,
                              bool trustExtension)
{
    // A 16-byte fmt chunk tagged 0xFFFE opens nowhere, so the output takes the sub-format's tag.
    if (record.wFormatTag != kWaveFormatExtensible)
        return record.wFormatTag;
    std::uint8_t ext[kExtensionSize];
    reader.Seek(static_cast<std::int64_t>(extensionOffset), CFileEx::begin);
    if (!hasExtension || reader.Read(ext, sizeof ext) < sizeof ext || LoadLE16(ext) < 22)
        return kWaveFormatPcm;
    if (!trustExtension && std::memcmp(ext + 10, kStandardGuidTail, sizeof kStandardGuidTail) != 0)
        return kWaveFormatPcm;
    const std::uint16_t tag = LoadLE16(ext + 8);
    return tag != 0 ? tag : kWaveFormatPcm;
}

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
                if (avail < 24)
                    return;
                formatFound = true;
                m_qwFmtChunkOffset = p;
                m_fmt = PCMFormatFromBytes(at + 8);
                m_fmt.wFormatTag = OutputFormatTag(m_fmt, reader, p + 24, LoadLE32(at + 4) >= 16 + kExtensionSize, true);
                step = 24;
            } else if (avail >= 16 && IsPlausibleFormat(PCMFormatFromBytes(at))) {
                formatFound = true;
                m_fmt = PCMFormatFromBytes(at);
                m_fmt.wFormatTag = OutputFormatTag(m_fmt, reader, p + 16, true, false);
                step = 16;
            }
        }
        if (needData && FourCCEqual(at, "data")) {
            dataFound = true;
            m_qwDataOffset = p + 8;
            // A size of 0 with audio behind it is a recording whose header was never finalised.
            const std::uint32_t size = LoadLE32(at + 4);
            m_dwDataSize = size == 0 && length > m_qwDataOffset ? kUnknownDataSize : size;
            step = 8;
        }
        if (formatFound && (!lookForData || dataFound))
            return;
        p += step;
        if (length != 0)
            comm.ReportPercent(static_cast<std::uint8_t>(PercentOf(p, length)));
    }
}

void CWAVFile5::LocateAudioWithoutDataHeader(CFileEx& reader, std::optional<std::uint64_t> fmtChunkOffset)
{
    const std::optional<ChainBreak> chainBreak = fmtChunkOffset ? FindBrokenDataHeader(reader, *fmtChunkOffset) : std::nullopt;
    const std::uint64_t start = chainBreak ? chainBreak->audioOffset : 0;
    const std::uint32_t size = chainBreak ? chainBreak->size.value_or(kUnknownDataSize) : kUnknownDataSize;
    const std::uint64_t end = size == kUnknownDataSize ? reader.GetLength() : start + size;
    m_qwDataOffset = AlignedAudioStart(reader, m_fmt, start, end, chainBreak.has_value());
    m_dwDataSize = size == kUnknownDataSize ? size : static_cast<std::uint32_t>(end - m_qwDataOffset);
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

// Reports go out per block of 4096 bytes (stop query, running total, percentage) while the bytes move
// in chunks of 1 MiB, ahead of their reports. The output then ends as if block by block: a stop
// cuts it back to the blocks reported, and a failed write surfaces at the block it would have failed in.
std::uint64_t CWAVFile3::CopyData(CFile& output, CFileEx& source, std::uint64_t dataOffset, std::uint32_t dataSize)
{
    CCommunicator& comm = *m_pCommunicator;
    source.Seek(static_cast<std::int64_t>(dataOffset), CFileEx::begin);
    const std::uint64_t start = output.GetPositionOS();
    // Counted in 64 bits: a copy to the end may run past 4 GiB.
    std::uint64_t remaining = dataSize == kUnknownDataSize ? UINT64_MAX : dataSize;
    std::uint64_t copied = 0;
    std::vector<std::uint8_t> chunk(static_cast<std::size_t>(std::min<std::uint64_t>(remaining, kCopyChunkSize)));
    std::uint64_t passedOn = 0;  // bytes read and handed to the output
    std::uint64_t written = 0;   // of those, the bytes the output took before a failure
    std::exception_ptr writeFailure;
    bool sourceEnded = false;
    const std::u16string totalLine = LoadEngineText(kTextTotalProcessed);

    for (;;) {
        if (comm.QueryStop() || remaining == 0)
            break;
        const std::size_t n = static_cast<std::size_t>(std::min<std::uint64_t>(remaining, kCopyBlockSize));
        if (passedOn - copied < n && !sourceEnded && !writeFailure) {
            const auto want = static_cast<std::size_t>(std::min<std::uint64_t>(remaining - (passedOn - copied), chunk.size()));
            // In the kernel where it can; what it could not move goes through the fault-tolerant reader.
            std::size_t got = source.CopyDirect(output, want);
            try {
                if (got < want) {
                    const std::size_t more = source.Read(chunk.data(), want - got);
                    got += more;
                    output.WriteSkippingZeros(chunk.data(), more);
                }
                written = passedOn + got;
            } catch (...) {
                writeFailure = std::current_exception();
                written = output.GetPositionOS() - start;
            }
            sourceEnded = got < want;
            passedOn += got;
        }
        const auto got = static_cast<std::size_t>(std::min<std::uint64_t>(n, passedOn - copied));
        if (writeFailure && copied + got > written)
            std::rethrow_exception(writeFailure);
        remaining -= got;
        copied += got;
        comm.SendFilled(KSTRN_REPORT_LOG_LINE, totalLine, {copied});
        if (got < n)
            break;
        // Past 4 GiB of a copy to the end the ratio exceeds 100; the gauge holds at 100 until the end.
        if (dataSize != 0)
            comm.ReportPercent(static_cast<std::uint8_t>(std::min<std::uint64_t>(PercentOf(copied, dataSize), 100)));
    }
    // Drops what was written past a stop, and gives an output that ends in a hole its length.
    output.SetLength(start + copied);
    return copied;
}

}  // namespace kstrn
