// The repair object's finding of format and audio: through an intact container or the scan, and without a data header.
#include "CWAVFile.h"

#include <algorithm>
#include <vector>

#include "CCommunicator.h"
#include "CFileEx.h"
#include "ChunkChain.h"
#include "ChunkHeader.h"
#include "EngineText.h"
#include "FmtChunk.h"
#include "FormatFromAudio.h"
#include "FramePhase.h"
#include "IntactContainer.h"
#include "ScanProgress.h"

namespace kstrn {

std::uint32_t CWAVFile5::FindFormatAndAudio(CFileEx& reader, bool lookForData, bool& formatFound, bool& dataFound)
{
    if (const std::optional<ContainerLayout> layout = ReadIntactContainer(reader)) {
        TakeIntactContainer(*layout, reader, lookForData, formatFound, dataFound);
        return layout->container;
    }
    ScanChunks(reader, lookForData, formatFound, dataFound);
    return KSTRN_CONTAINER_SCANNED;
}

// The scan would meet the fmt and data headers in file order, stepping over each; the replay gives its
// reports on the way, and a stop asked for on the way ends the walk where the scan would have ended.
void CWAVFile5::TakeIntactContainer(const ContainerLayout& layout, CFileEx& reader, bool lookForData, bool& formatFound, bool& dataFound)
{
    const bool wave64 = layout.container == KSTRN_CONTAINER_W64;
    const std::uint64_t headerSize = wave64 ? kWave64HeaderSize : 8;
    struct Meeting {
        std::uint64_t at;
        std::uint64_t step;
        bool isFmt;
    };
    std::vector<Meeting> meetings{{layout.fmtHeader, headerSize + 16, true}};
    if (lookForData)
        meetings.push_back({layout.dataHeader, headerSize, false});
    std::sort(meetings.begin(), meetings.end(), [](const Meeting& a, const Meeting& b) { return a.at < b.at; });

    ScanReplay replay(*m_pCommunicator, reader.GetLength());
    for (const Meeting& meeting : meetings) {
        if (!replay.PassTo(meeting.at))
            return;
        if (meeting.isFmt) {
            formatFound = TakeFmtChunk(reader, layout.fmtHeader, layout.fmtBody, layout.fmtSize,
                                       wave64 ? KSTRN_FORMAT_FROM_W64 : KSTRN_FORMAT_FROM_CHUNK);
        } else {
            dataFound = true;
            TakeDataChunk(layout.dataBody, layout.dataSize, reader.GetLength());
        }
        if (&meeting != &meetings.back())
            replay.StepOver(meeting.step);
    }
}

bool CWAVFile5::TakeFmtChunk(CFileEx& reader, std::uint64_t headerOffset, std::uint64_t bodyOffset, std::uint64_t bodySize,
                             std::uint32_t formatSource)
{
    std::optional<OutputFmt> fmt = ReadFmtChunk(reader, bodyOffset, bodySize);
    if (!fmt)
        return false;
    m_fmt = fmt->record;
    m_fmtExtension = std::move(fmt->extension);
    m_qwFmtChunkOffset = headerOffset;
    m_qwFormatOffset = headerOffset;
    m_dwFormatSource = formatSource;
    return true;
}

void CWAVFile5::TakeBareRecord(CFileEx& reader, std::uint64_t offset, const PCMFormat& record)
{
    m_fmt = record;
    m_fmt.wFormatTag = OutputFormatTag(record, reader, offset + 16, true, false);
    m_fmtExtension.clear();
    m_qwFormatOffset = offset;
    m_dwFormatSource = KSTRN_FORMAT_FROM_RECORD;
}

void CWAVFile5::TakeDataChunk(std::uint64_t bodyOffset, std::uint64_t size, std::uint64_t length)
{
    m_qwDataOffset = bodyOffset;
    m_qwDataSize = size == 0 && length > bodyOffset ? kUnknownDataSize : size;
    m_dwAudioSource = KSTRN_AUDIO_FROM_DATA_HEADER;
}

void CWAVFile5::LocateAudioWithoutDataHeader(CFileEx& reader, std::optional<std::uint64_t> fmtChunkOffset)
{
    const std::optional<ChainBreak> chainBreak = fmtChunkOffset ? FindBrokenDataHeader(reader, *fmtChunkOffset) : std::nullopt;
    const std::uint64_t start = chainBreak ? chainBreak->audioOffset : 0;
    const std::uint64_t size = chainBreak ? chainBreak->size.value_or(kUnknownDataSize) : kUnknownDataSize;
    const std::uint64_t end = size == kUnknownDataSize ? reader.GetLength() : start + size;
    m_qwDataOffset = AlignedAudioStart(reader, m_fmt, start, end, chainBreak.has_value(), m_uSwapBytes > 1);
    if (!chainBreak)
        m_qwDataOffset = StartBehindZeroedHeader(reader, m_qwDataOffset, m_fmt.nBlockAlign);
    m_qwDataSize = size == kUnknownDataSize ? size : end - m_qwDataOffset;
    m_dwAudioSource = chainBreak || m_qwDataOffset != 0 ? KSTRN_AUDIO_FROM_CHAIN : KSTRN_AUDIO_FROM_NOTHING;
}

void CWAVFile5::DetermineFormatFromAudio(CFileEx& reader, std::uint64_t start, std::uint64_t end)
{
    const PCMFormat& fallback = m_options.m_fmtDefault;
    FormatQuestion question{std::nullopt, std::nullopt, fallback.nSamplesPerSec};
    if (!m_options.m_bDetermineChannels)
        question.channels = fallback.nChannels;
    if (!m_options.m_bDetermineBits)
        question.bits = fallback.wBitsPerSample;
    const std::optional<AudioFormat> found = FormatFromAudio(reader, start, end, question);
    if (!found) {
        m_pCommunicator->SendText(kTextFormatNotFromAudio);
        return;
    }
    m_fmt = found->format;
    m_uSwapBytes = found->bigEndian ? found->format.wBitsPerSample / 8u : 0;
    m_dwFormatSource = KSTRN_FORMAT_FROM_AUDIO;
    const std::string clarity =
        std::to_string(static_cast<unsigned>(found->clarity)) + "." + std::to_string(static_cast<unsigned>(found->clarity * 10) % 10);
    const kestrune::SampleEncoding encoding{m_fmt.wFormatTag, m_fmt.wBitsPerSample, found->bigEndian};
    m_pCommunicator->SendFilled(KSTRN_REPORT_LOG_LINE, LoadEngineText(kTextFormatFromAudio),
                                {EncodingName(encoding), std::uint64_t{m_fmt.nChannels}, std::uint64_t{m_fmt.nSamplesPerSec},
                                 std::u16string(clarity.begin(), clarity.end())});
}

void CWAVFile5::AnalyzeSampleFile(const std::u16string& path, bool& formatFound, bool& dataFound)
{
    CFileEx sample;
    sample.SetStopQuery([this] { return m_pCommunicator->QueryStop(); });
    CFileException error;
    if (!sample.Open(path, CFile::modeRead | CFile::shareDenyWrite, &error)) {
        m_pCommunicator->ReportOpenFailure(error);
        return;
    }
    FindFormatAndAudio(sample, false, formatFound, dataFound);
    sample.Close();
}

}  // namespace kstrn
