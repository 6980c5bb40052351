// The repair object of one repair: options, the format found and where the audio lies; its scanner and copy.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "COptions.h"
#include "PCMFormat.h"

namespace kstrn {

class CCommunicator;
class CFile;
class CFileEx;

// A "data" size that says nothing: the copy runs to the end of the source.
inline constexpr std::uint32_t kUnknownDataSize = 0xFFFFFFFF;
inline constexpr std::size_t kCopyBlockSize = 4096;
// The scan asks whether to stop at least once per this many offsets examined.
inline constexpr std::uint64_t kOffsetsPerStopQuery = 65536;

// The tag the output takes for a format record found in the source: the record's own, except that
// WAVE_FORMAT_EXTENSIBLE takes its sub-format's tag, read from the extension at extensionOffset
// (a bare record, found without its "fmt " id, needs a standard sub-format GUID to be believed).
std::uint16_t OutputFormatTag(const PCMFormat& record, CFileEx& reader, std::uint64_t extensionOffset, bool hasExtension,
                              bool trustExtension);

class CWAVFile2 {
public:
    virtual ~CWAVFile2() = default;
};

class CWAVFile3 : public CWAVFile2 {
public:
    explicit CWAVFile3(CCommunicator* communicator) : m_pCommunicator(communicator) {}

    // Copies at most dataSize bytes (kUnknownDataSize: all) from dataOffset in the source to the
    // output's position in blocks of 4096 bytes, reporting each; returns the bytes copied.
    std::uint64_t CopyData(CFile& output, CFileEx& source, std::uint64_t dataOffset, std::uint32_t dataSize);

protected:
    CCommunicator* m_pCommunicator;  // not owned
};

class CWAVFile5 : public CWAVFile3 {
public:
    explicit CWAVFile5(CCommunicator* communicator) : CWAVFile3(communicator) {}

    // Walks the source from its first byte for the first format ("fmt " chunk or a plausible bare
    // record) and, when asked, the first "data" chunk header; stops when both are found or at the end.
    void ScanChunks(CFileEx& reader, bool lookForData, bool& formatFound, bool& dataFound);
    // Where the audio lies when the scan found no "data" header: behind the header that breaks the
    // chunk chain from the source's "fmt " chunk (fmtChunkOffset), else from the first byte; in both
    // cases moved to the byte phase at which whole frames begin. Sets m_qwDataOffset and m_dwDataSize.
    void LocateAudioWithoutDataHeader(CFileEx& reader, std::optional<std::uint64_t> fmtChunkOffset);
    // Scans the sample file for its format; a file that cannot be opened is reported and skipped.
    void AnalyzeSampleFile(const std::u16string& path, bool& formatFound, bool& dataFound);

    CCommunicator& Communicator() const { return *m_pCommunicator; }

    COptions m_options;
    PCMFormat m_fmt = DefaultPCMFormat();
    std::uint64_t m_qwDataOffset = 0;
    std::uint32_t m_dwDataSize = kUnknownDataSize;
    // Where the scan found the "fmt " chunk header; not set for a bare record.
    std::optional<std::uint64_t> m_qwFmtChunkOffset;
};

}  // namespace kstrn
