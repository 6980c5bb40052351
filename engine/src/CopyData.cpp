// The block copy of the audio from the source to the output, with its reports.
#include <algorithm>
#include <exception>
#include <vector>

#include "CCommunicator.h"
#include "CFileEx.h"
#include "CWAVFile.h"

namespace kstrn {
namespace {

constexpr std::size_t kCopyChunkSize = 1 << 20;

// Turns every whole sample of `width` bytes round; a trailing part of a sample stays as it is.
void ReverseSamples(std::uint8_t* data, std::size_t size, unsigned width)
{
    for (std::size_t at = 0; width > 1 && at + width <= size; at += width)
        std::reverse(data + at, data + at + width);
}

}  // namespace

// Reports go out per block of 4096 bytes (stop query, running total, percentage) while the bytes move
// in chunks of 1 MiB, ahead of their reports. The output then ends as if block by block: a stop
// cuts it back to the blocks reported, and a failed write surfaces at the block it would have failed in.
std::uint64_t CWAVFile3::CopyData(CFile& output, CFileEx& source, std::uint64_t dataOffset, std::uint64_t dataSize)
{
    CCommunicator& comm = *m_pCommunicator;
    source.Seek(static_cast<std::int64_t>(dataOffset), CFileEx::begin);
    const std::uint64_t start = output.GetPositionOS();
    // Counted in 64 bits: a copy to the end may run past 4 GiB.
    std::uint64_t remaining = dataSize == kUnknownDataSize ? UINT64_MAX : dataSize;
    // Percentages of the audio there is: against an unknown size, or one past the end of the source,
    // the gauge would stand near 0 and then jump to 100.
    const std::uint64_t length = source.GetLength();
    const std::uint64_t progressTotal = std::min(remaining, length > dataOffset ? length - dataOffset : 0);
    std::uint64_t copied = 0;
    // Samples turned round need every chunk to hold whole ones, and pass through memory.
    const std::size_t chunkSize = kCopyChunkSize - kCopyChunkSize % std::max(1u, m_uSwapBytes);
    std::vector<std::uint8_t> chunk(static_cast<std::size_t>(std::min<std::uint64_t>(remaining, chunkSize)));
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
            std::size_t got = m_uSwapBytes > 1 ? 0 : source.CopyDirect(output, want);
            try {
                if (got < want) {
                    const std::size_t more = source.Read(chunk.data(), want - got);
                    got += more;
                    ReverseSamples(chunk.data(), more, m_uSwapBytes);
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
        // A source that grows during the copy takes the ratio past 100; the gauge holds at 100 until the end.
        if (progressTotal != 0)
            comm.ReportPercent(static_cast<std::uint8_t>(std::min<std::uint64_t>(PercentOf(copied, progressTotal), 100)));
    }
    // Drops what was written past a stop, and gives an output that ends in a hole its length.
    output.SetLength(start + copied);
    return copied;
}

}  // namespace kstrn
