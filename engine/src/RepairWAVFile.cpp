// The repair flow and its one place of error handling.
#include "RepairWAVFile.h"

#include <algorithm>
#include <cerrno>
#include <new>
#include <optional>
#include <unistd.h>

#include "CCommunicator.h"
#include "CFileEx.h"
#include "CWAVFile.h"
#include "EngineText.h"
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
    wav.m_dwContainer = wav.FindFormatAndAudio(source, true, formatFound, dataFound);
    const std::optional<std::uint64_t> fmtChunkOffset = wav.m_qwFmtChunkOffset;  // the sample's scan may set its own
    if (!formatFound && !wav.m_options.m_strSampleFile.empty()) {
        comm.SendText(kTextAnalyzingSample);
        bool sampleDataFound = false;
        wav.AnalyzeSampleFile(wav.m_options.m_strSampleFile, formatFound, sampleDataFound);
        if (formatFound)
            wav.m_dwFormatSource = KSTRN_FORMAT_FROM_SAMPLE;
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

// Writes the header and copies the audio, then corrects the header to what was copied; returns that.
std::uint64_t WriteHeaderAndAudio(CWAVFile5& wav, CFileEx& source, CFile& output, const std::u16string& outputPath)
{
    // Audio that a 32-bit header cannot state goes into an RF64 file; until the copy
    // is done its header claims all the audio there is, so an interrupted file still plays.
    const std::uint64_t most = MostAudioToCopy(source.GetLength(), wav.m_qwDataOffset, wav.m_qwDataSize);
    const bool rf64 = most > MaxCanonicalDataSize(wav.m_fmtExtension);
    if (rf64)
        WriteRF64Header(output, wav.m_fmt, wav.m_fmtExtension, most);
    else
        WriteWAVHeader(output, wav.m_fmt, wav.m_fmtExtension, CanonicalDataSize(wav.m_qwDataSize));
    const std::uint64_t copied = wav.CopyData(output, source, wav.m_qwDataOffset, wav.m_qwDataSize);
    if (rf64 || copied != wav.m_qwDataSize) {
        if (!output.SeekOS(0, SEEK_SET))
            throw CFileException(CFileException::badSeek, errno, outputPath);
        if (rf64)
            WriteRF64Header(output, wav.m_fmt, wav.m_fmtExtension, copied);
        else
            WriteWAVHeader(output, wav.m_fmt, wav.m_fmtExtension, CanonicalDataSize(copied));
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

    comm.Report(KSTRN_REPORT_END, &written);
    comm.ReportPercent(100);
    return written != 0 ? 1 : 0;
}

}  // namespace kstrn
