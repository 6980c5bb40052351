// The repair object of one repair: options, the format found and where the audio lies; its scanner and copy.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "COptions.h"
#include "PCMFormat.h"
#include "kstrn.h"

namespace kstrn {

class CCommunicator;
class CFile;
class CFileEx;
struct ContainerLayout;

// A "data" size that says nothing: the copy runs to the end of the source.
inline constexpr std::uint64_t kUnknownDataSize = 0xFFFFFFFF;
inline constexpr std::size_t kCopyBlockSize = 4096;

class CWAVFile2 {
public:
    virtual ~CWAVFile2() = default;
};

class CWAVFile3 : public CWAVFile2 {
public:
    explicit CWAVFile3(CCommunicator* communicator) : m_pCommunicator(communicator) {}

    // Copies at most dataSize bytes (kUnknownDataSize: all) from dataOffset in the source to the
    // output's position in blocks of 4096 bytes, reporting each; returns the bytes copied.
    std::uint64_t CopyData(CFile& output, CFileEx& source, std::uint64_t dataOffset, std::uint64_t dataSize);

    // Bytes per sample of a source that stores its samples big-endian, turned round on the copy; 0: none.
    unsigned m_uSwapBytes = 0;

protected:
    CCommunicator* m_pCommunicator;  // not owned
};

class CWAVFile5 : public CWAVFile3 {
public:
    explicit CWAVFile5(CCommunicator* communicator) : CWAVFile3(communicator) {}

    // Finds the format and, when asked, the audio: from the chunks of an intact container, else by the
    // byte scan. The reports are the scan's either way. Returns the container read (KSTRN_CONTAINER_*).
    std::uint32_t FindFormatAndAudio(CFileEx& reader, bool lookForData, bool& formatFound, bool& dataFound);
    // Walks the source from its first byte for the first format ("fmt " chunk with a usable record, or a
    // plausible bare record) and, when asked, the first "data" chunk header; stops when both are found or
    // at the end. Wave64 chunk GUIDs count as their chunk headers.
    void ScanChunks(CFileEx& reader, bool lookForData, bool& formatFound, bool& dataFound);
    // Takes format and audio from the chunks of an intact container, with the reports the scan would give.
    void TakeIntactContainer(const ContainerLayout& layout, CFileEx& reader, bool lookForData, bool& formatFound, bool& dataFound);
    // Takes the fmt chunk whose header is at headerOffset (body at bodyOffset, bodySize bytes) as the
    // output's format, keeping its extension for a codec that needs it; formatSource says what kind of
    // chunk it was. False, and nothing taken, when the chunk describes no usable format.
    bool TakeFmtChunk(CFileEx& reader, std::uint64_t headerOffset, std::uint64_t bodyOffset, std::uint64_t bodySize,
                      std::uint32_t formatSource);
    // Takes a bare record found at offset as the output's format.
    void TakeBareRecord(CFileEx& reader, std::uint64_t offset, const PCMFormat& record);
    // Takes a data chunk's start and size; a size of 0 with audio behind it is a recording whose header
    // was never finalised, so the audio runs to the end.
    void TakeDataChunk(std::uint64_t bodyOffset, std::uint64_t size, std::uint64_t length);
    // Where the audio lies when the scan found no "data" header: behind the header that breaks the
    // chunk chain from the source's "fmt " chunk (fmtChunkOffset), else from the first byte; in both
    // cases moved to the byte phase at which whole frames begin. Sets m_qwDataOffset, m_qwDataSize and
    // m_dwAudioSource.
    void LocateAudioWithoutDataHeader(CFileEx& reader, std::optional<std::uint64_t> fmtChunkOffset);
    // The format told by the audio in [start, end), as far as the options leave it open; the default
    // format when the audio does not tell it clearly. One log line says which and why.
    void DetermineFormatFromAudio(CFileEx& reader, std::uint64_t start, std::uint64_t end);
    // Scans the sample file for its format; a file that cannot be opened is reported and skipped.
    void AnalyzeSampleFile(const std::u16string& path, bool& formatFound, bool& dataFound);

    CCommunicator& Communicator() const { return *m_pCommunicator; }

    COptions m_options;
    PCMFormat m_fmt = DefaultPCMFormat();
    FmtExtension m_fmtExtension;  // kept from the source's fmt chunk for codecs that need it
    std::uint64_t m_qwDataOffset = 0;
    std::uint64_t m_qwDataSize = kUnknownDataSize;
    // Where the scan found the "fmt " chunk header; not set for a bare record.
    std::optional<std::uint64_t> m_qwFmtChunkOffset;
    // Where the format taken was found: the "fmt " chunk header or the bare record.
    std::optional<std::uint64_t> m_qwFormatOffset;
    // How format and audio were found, for the caller's result record (KSTRN_FORMAT_*, KSTRN_AUDIO_*, KSTRN_CONTAINER_*).
    std::uint32_t m_dwFormatSource = KSTRN_FORMAT_UNKNOWN;
    std::uint32_t m_dwAudioSource = KSTRN_AUDIO_UNKNOWN;
    std::uint32_t m_dwContainer = KSTRN_CONTAINER_SCANNED;
    std::uint64_t m_qwAudioWritten = 0;  // by the repair, or that a dry run would write
};

}  // namespace kstrn
