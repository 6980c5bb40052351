// The repair flow and its one place of error handling.
#include "RepairWAVFile.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <new>
#include <optional>
#include <unistd.h>
#include <vector>

#include "CCommunicator.h"
#include "CFileEx.h"
#include "CWAVFile.h"
#include "EngineText.h"
#include "KeptChunks.h"
#include "TempOutput.h"

namespace kstrn {
namespace {

void ReportException(CCommunicator& comm, const std::u16string& text)
{
    comm.ReportText(KSTRN_REPORT_LOG_ERROR, text);
    comm.ReportText(KSTRN_REPORT_USER_ERROR, text);
}

// The most audio the copy can write: the declared size, or the rest of the source when that is less.
std::uint64_t MostAudioToCopy(std::uint64_t sourceLength, std::uint64_t dataOffset, std::uint64_t dataSize)
{
    const std::uint64_t available = sourceLength > dataOffset ? sourceLength - dataOffset : 0;
    return dataSize == kUnknownDataSize ? available : std::min<std::uint64_t>(dataSize, available);
}

// The canonical header's 32-bit size; a source that grew during the copy gets "unknown size", never a wrapped one.
std::uint32_t CanonicalDataSize(std::uint64_t copied)
{
    return static_cast<std::uint32_t>(std::min<std::uint64_t>(copied, kUnknownDataSize));
}

// Finds format and audio in the source, consulting the sample file when the source holds no format.
void LocateFormatAndAudio(CWAVFile5& wav, CFileEx& source)
{
    CCommunicator& comm = wav.Communicator();
    bool formatFound = false;
    bool dataFound = false;
    wav.m_fmt = wav.m_options.m_fmtDefault;
    wav.m_fmtExtension.clear();
    wav.m_uSwapBytes = 0;
    wav.m_qwDataOffset = 0;
    wav.m_qwDataSize = kUnknownDataSize;
    wav.m_qwFmtChunkOffset.reset();
    wav.m_qwFormatOffset.reset();
    wav.m_dwContainer = wav.FindFormatAndAudio(source, true, formatFound, dataFound);
    const std::optional<std::uint64_t> fmtChunkOffset = wav.m_qwFmtChunkOffset;
    if (!formatFound && !wav.m_options.m_strSampleFile.empty()) {
        comm.SendText(kTextAnalyzingSample);
        bool sampleDataFound = false;
        wav.AnalyzeSampleFile(wav.m_options.m_strSampleFile, formatFound, sampleDataFound);
        if (formatFound)
            wav.m_dwFormatSource = KSTRN_FORMAT_FROM_SAMPLE;
        // The sample's scan set offsets in the sample; what follows asks about the source.
        wav.m_qwFmtChunkOffset = fmtChunkOffset;
        wav.m_qwFormatOffset.reset();
    }
    if (!formatFound) {
        wav.m_dwFormatSource = KSTRN_FORMAT_FROM_DEFAULTS;
        if (wav.m_options.DeterminesFormat()) {
            const std::uint64_t length = source.GetLength();
            const std::uint64_t start = dataFound ? std::min(wav.m_qwDataOffset, length) : 0;
            const std::uint64_t end = dataFound ? std::min(length, start + std::min(wav.m_qwDataSize, length)) : length;
            wav.DetermineFormatFromAudio(source, start, end);
        }
    }
    if (!dataFound)
        wav.LocateAudioWithoutDataHeader(source, fmtChunkOffset);
}

// The source's intact metadata chunks, when the caller asks for them: those on the chains from the
// first chunk, from the fmt chunk, from the data header and from the end of the data chunk.
std::vector<ChunkHeader> MetadataToKeep(CWAVFile5& wav, CFileEx& source, std::uint64_t audioBytes)
{
    // Wave64 chunks are not RIFF chunks; their GUIDs have no place in a RIFF output.
    if (!wav.m_options.m_bKeepMetadata || wav.m_dwContainer == KSTRN_CONTAINER_W64)
        return {};
    const std::uint64_t audio = wav.m_qwDataOffset;
    const bool dataHeader = wav.m_dwAudioSource == KSTRN_AUDIO_FROM_DATA_HEADER && audio >= 8;
    const std::uint64_t dataEnd = wav.m_qwDataSize == kUnknownDataSize ? 0 : audio + wav.m_qwDataSize + (wav.m_qwDataSize & 1);
    return FindKeptChunks(source, {12, wav.m_qwFmtChunkOffset.value_or(0), dataHeader ? audio - 8 : 0, dataEnd}, audio, audio + audioBytes);
}

// Writes the header and copies the audio (and the kept chunks behind it), then corrects the header to
// what was copied; returns the audio bytes copied.
std::uint64_t WriteHeaderAndAudio(CWAVFile5& wav, CFileEx& source, CFile& output, const std::u16string& outputPath)
{
    // Audio that a 32-bit header cannot state goes into an RF64 file; until the copy
    // is done its header claims all the audio there is, so an interrupted file still plays.
    const std::uint64_t most = MostAudioToCopy(source.GetLength(), wav.m_qwDataOffset, wav.m_qwDataSize);
    const std::vector<ChunkHeader> kept = MetadataToKeep(wav, source, most);
    const std::uint64_t keptSize = KeptChunksSize(kept);
    // Room for the pad byte that odd audio needs before a chunk.
    const bool rf64 = most + (keptSize != 0 ? 1 + keptSize : 0) > MaxCanonicalDataSize(wav.m_fmtExtension);
    if (rf64)
        WriteRF64Header(output, wav.m_fmt, wav.m_fmtExtension, most);
    else
        WriteWAVHeader(output, wav.m_fmt, wav.m_fmtExtension, CanonicalDataSize(wav.m_qwDataSize));
    const std::uint64_t copied = wav.CopyData(output, source, wav.m_qwDataOffset, wav.m_qwDataSize);
    std::uint64_t trailer = 0;
    if (keptSize != 0) {
        // The copy may have moved past the audio it kept (a stop cuts the output back to its reports).
        if (!output.SeekOS(0, SEEK_END))
            throw CFileException(CFileException::badSeek, errno, outputPath);
        if ((copied & 1) != 0)
            output.Write("", 1);
        WriteKeptChunks(output, source, kept);
        trailer = (copied & 1) + keptSize;
    }
    if (rf64 || copied != wav.m_qwDataSize || trailer != 0) {
        if (!output.SeekOS(0, SEEK_SET))
            throw CFileException(CFileException::badSeek, errno, outputPath);
        if (rf64)
            WriteRF64Header(output, wav.m_fmt, wav.m_fmtExtension, copied, trailer);
        else
            WriteWAVHeader(output, wav.m_fmt, wav.m_fmtExtension, CanonicalDataSize(copied), trailer);
    }
    return copied;
}

// With the source and the output open: the whole repair into the output. Returns the audio bytes
// written once the output is closed.
std::uint64_t WriteRepairedOutput(CWAVFile5& wav, CFileEx& source, CFile& output, const std::u16string& outputPath)
{
    wav.Communicator().SendText(kTextAnalyzingSource);
    LocateFormatAndAudio(wav, source);
    const std::uint64_t copied = WriteHeaderAndAudio(wav, source, output, outputPath);
    output.Close();
    return copied;
}

// The source's chunk chain from byte 12, as far as it is intact, and the header that breaks it.
void ReportChunkChain(CCommunicator& comm, CFileEx& source)
{
    const auto Report = [&comm](const ChunkHeader& header, std::uint32_t state) {
        TChunkReport chunk{header.at, {}, header.size, state};
        std::memcpy(chunk.id, header.id, sizeof chunk.id);
        comm.Report(KSTRN_REPORT_CHUNK, &chunk);
    };
    if (const auto broken = WalkChunkChain(source, 12, [&](const ChunkHeader& header) { Report(header, KSTRN_CHUNK_INTACT); }))
        Report(*broken, KSTRN_CHUNK_BROKEN);
}

// Reads the audio a repair would copy, with the copy's stop query and percentages; returns the bytes read.
std::uint64_t ReadAudioThrough(CWAVFile5& wav, CFileEx& source)
{
    CCommunicator& comm = wav.Communicator();
    const std::uint64_t most = MostAudioToCopy(source.GetLength(), wav.m_qwDataOffset, wav.m_qwDataSize);
    std::vector<std::uint8_t> block(std::min<std::uint64_t>(most, 1 << 20));
    source.Seek(static_cast<std::int64_t>(wav.m_qwDataOffset), CFileEx::begin);
    std::uint64_t read = 0;
    while (read < most && !comm.QueryStop()) {
        const auto want = static_cast<std::size_t>(std::min<std::uint64_t>(most - read, block.size()));
        const std::size_t got = source.Read(block.data(), want);
        read += got;
        if (got < want)
            break;
        comm.ReportPercent(static_cast<std::uint8_t>(PercentOf(read, most)));
    }
    return read;
}

// A dry run: where format and audio are, the chunk chain and the unreadable ranges, nothing written.
// Returns the audio bytes a repair would write.
std::uint64_t InspectSource(CWAVFile5& wav, CFileEx& source)
{
    CCommunicator& comm = wav.Communicator();
    source.SetUnreadableObserver([&comm](std::uint64_t at, std::uint64_t length) {
        std::uint64_t range[2] = {at, length};
        comm.Report(KSTRN_REPORT_UNREADABLE, range);
    });
    comm.SendText(kTextAnalyzingSource);
    LocateFormatAndAudio(wav, source);
    if (wav.m_dwContainer != KSTRN_CONTAINER_W64)
        ReportChunkChain(comm, source);
    return ReadAudioThrough(wav, source);
}

}  // namespace

int RepairWAVFile(CWAVFile5& wav, const std::u16string& srcPath, const std::u16string& /*dstPath*/, const TOptionsStruct* options)
{
    CCommunicator& comm = wav.Communicator();
    CFileEx source;
    CFile output;
    CFileException openError;
    std::u16string outputPath;
    std::uint64_t written = 0;
    bool handedOver = false;  // the output path went out: from then on the output is the caller's
    wav.m_options.SetOptions(options);
    comm.ReportPercent(0);
    source.SetStopQuery([&comm] { return comm.QueryStop(); });

    try {
        comm.ReportText(KSTRN_REPORT_BEGIN, srcPath);
        if (!source.Open(srcPath, CFile::modeRead | CFile::shareDenyWrite, &openError)) {
            comm.ReportOpenFailure(openError);
        } else if (wav.m_options.m_bDryRun) {
            written = InspectSource(wav, source);
            handedOver = true;  // there is no output to remove
            source.Close();
        } else {
            if (CreateTempOutput(TempFolder(wav.m_options.m_strTempDir), output, outputPath))
                written = WriteRepairedOutput(wav, source, output, outputPath);
            handedOver = true;
            comm.ReportText(KSTRN_REPORT_OUTPUT_PATH, outputPath);
            source.Close();
        }
    } catch (const CFileException& error) {
        ReportException(comm, FormatEngineError(error, kTextGeneralError));
    } catch (const std::bad_alloc&) {
        ReportException(comm, FormatEngineError(kOutOfMemory, kTextGeneralError));
    } catch (...) {
        ReportException(comm, FormatText(LoadEngineText(kTextUnknownError), {LoadEngineText(kTextWholeProcess)}));
    }
    // Nobody learns the name of an output that was never handed over, so nobody else could remove it.
    if (!handedOver)
        RemoveUnhandedOutput(output);

    wav.m_qwAudioWritten = written;
    comm.Report(KSTRN_REPORT_END, &written);
    comm.ReportPercent(100);
    return written != 0 ? 1 : 0;
}

}  // namespace kstrn
