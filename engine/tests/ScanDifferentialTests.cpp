// The bulk scanner against the byte-by-byte one: same findings, same progress reports, on crafted and random sources.
#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <random>

#include "CCommunicator.h"
#include "CFileEx.h"
#include "CWAVFile.h"
#include "ReferenceScan.h"
#include "ScanProgress.h"
#include "TestSupport.h"

namespace kstrn::test {
namespace {

// Runs one source through two chunk scanners, ReferenceScanChunks and CWAVFile5::ScanChunks, and
// requires the same results from both. Scan opens the file with CFileEx and drives one scanner
// through a CCommunicator. That communicator's callback, Record, collects progress percents and
// counts stop queries into a Findings. Scan then copies the format record, data offset and size,
// extension, format source and fmt chunk offset out of the CWAVFile5. ExpectSameFindings writes
// each crafted source to one temp file, compares both scanners with and without the data search,
// and bounds how often the bulk scanner polls for a stop. Sources are planted patterns in noise,
// tone or silence: at window and buffer edges, at cut points, in seeded random rounds and around
// sectors a read hook fails.
struct Findings {
    bool formatFound = false;
    bool dataFound = false;
    Bytes format;
    std::uint64_t dataOffset = 0;
    std::uint64_t dataSize = 0;
    Bytes extension;
    std::uint32_t formatSource = 0;
    std::optional<std::uint64_t> fmtChunkOffset;
    // Every percent in the order received, including the 0 that Scan reports before the scanner
    // runs.
    std::vector<int> percents;
    // Kept out of operator== because the two scanners may poll for a stop at different rates; only
    // the bulk scanner's count is checked.
    int stopQueries = 0;
};

// gtest prints both Findings this way when EXPECT_EQ fails; the format bytes and extension are
// compared but not printed.
std::ostream& operator<<(std::ostream& os, const Findings& f)
{
    os << "format " << f.formatFound << " (fmt chunk at " << (f.fmtChunkOffset ? std::to_string(*f.fmtChunkOffset) : "none") << ") data "
       << f.dataFound << " at " << f.dataOffset << " size " << f.dataSize << " percents";
    for (int p : f.percents)
        os << ' ' << p;
    return os;
}

// Covers every field but stopQueries, so percents must match in both count and order.
bool operator==(const Findings& a, const Findings& b)
{
    return a.formatFound == b.formatFound && a.dataFound == b.dataFound && a.format == b.format && a.dataOffset == b.dataOffset &&
           a.dataSize == b.dataSize && a.fmtChunkOffset == b.fmtChunkOffset && a.percents == b.percents && a.extension == b.extension &&
           a.formatSource == b.formatSource;
}

// Progress passes a pointer to a single percent byte. Other codes are ignored, and returning 0
// means the scan is never asked to stop.
std::int32_t Record(std::uint32_t code, void* param, void* user)
{
    auto& f = *static_cast<Findings*>(user);
    if (code == KSTRN_REPORT_PROGRESS)
        f.percents.push_back(*static_cast<std::uint8_t*>(param));
    if (code == KSTRN_REPORT_STOP_QUERY)
        ++f.stopQueries;
    return 0;
}

using Scanner = void (*)(CWAVFile5&, CFileEx&, bool, bool&, bool&);

// Wraps the member ScanChunks in the same plain function signature as ReferenceScanChunks, so Scan
// can take either one.
void BulkScan(CWAVFile5& wav, CFileEx& reader, bool lookForData, bool& formatFound, bool& dataFound)
{
    wav.ScanChunks(reader, lookForData, formatFound, dataFound);
}

Findings Scan(Scanner scanner, const std::string& path, bool lookForData)
{
    Findings f;
    CCommunicator comm(Record, &f);
    comm.ReportPercent(0);  // as the repair does before its scan
    CWAVFile5 wav(&comm);
    CFileEx reader;
    // EXPECT rather than ASSERT because gtest's ASSERT macros cannot be used in a function that
    // returns a value; a failed open is reported and the scan still runs.
    EXPECT_TRUE(reader.Open(U16(path), CFile::modeRead, nullptr));
    scanner(wav, reader, lookForData, f.formatFound, f.dataFound);
    // Only the first 16 bytes of m_fmt are compared, the size of the basic record that
    // FormatRecord builds.
    f.format.assign(reinterpret_cast<const std::uint8_t*>(&wav.m_fmt), reinterpret_cast<const std::uint8_t*>(&wav.m_fmt) + 16);
    f.dataOffset = wav.m_qwDataOffset;
    f.dataSize = wav.m_qwDataSize;
    f.extension = wav.m_fmtExtension;
    f.formatSource = wav.m_dwFormatSource;
    f.fmtChunkOffset = wav.m_qwFmtChunkOffset;
    return f;
}

class ScanDifferential : public ::testing::Test {
protected:
    void ExpectSameFindings(const Bytes& source, const std::string& what)
    {
        // Both scanners read the same file, and each call overwrites it.
        const std::string path = m_dir.File("s.bin");
        WriteBytes(path, source);
        for (bool lookForData : {true, false}) {
            SCOPED_TRACE(what + (lookForData ? ", looking for data" : ", format only"));
            const Findings reference = Scan(ReferenceScanChunks, path, lookForData);
            const Findings bulk = Scan(BulkScan, path, lookForData);
            EXPECT_EQ(bulk, reference);
            // At most one stop query per 64 KiB of offsets, at least one.
            EXPECT_GE(bulk.stopQueries, 1);
            // For an empty source the bound is 0 + 1, so exactly one stop query is allowed. If
            // kOffsetsPerStopQuery is 65536, a 300000-byte source allows 300000 / 65536 + 1 = 5.
            EXPECT_LE(bulk.stopQueries, static_cast<int>(source.size() / kOffsetsPerStopQuery + 1));
        }
    }

    // base is taken by value and returned changed. It grows only when the pattern runs past its
    // end: 24 bytes placed at 4990 in a 5000-byte base give 5014 bytes.
    Bytes Place(Bytes base, std::size_t at, const Bytes& what)
    {
        if (base.size() < at + what.size())
            base.resize(at + what.size());
        std::copy(what.begin(), what.end(), base.begin() + static_cast<std::ptrdiff_t>(at));
        return base;
    }

    TempDir m_dir;
};

// An 8-byte header plus a 16-byte record make this 24 bytes, the pattern length EdgeOffsets is
// built for.
const Bytes kFmtChunk = Concat({Text("fmt "), LE32(16), PcmRecord(2, 48000, 24)});
// The declared size of 123456 reaches past the end of several sources used here.
const Bytes kDataHeader = Concat({Text("data"), LE32(123456)});
const Bytes kBareRecord = PcmRecord(1, 8000, 8);
// IMA ADPCM: 4 bits, 256-byte blocks, and the extension its record cannot do without.
const Bytes kAdpcmFmtChunk = Chunk("fmt ", Concat({{0x11, 0, 1, 0}, LE32(8000), LE32(4055), {0, 1, 4, 0}, {2, 0, 0xF9, 0x01}}));

// Offsets that put a 24-byte pattern across each edge of the reader's windows and the scan's buffer.
std::vector<std::size_t> EdgeOffsets()
{
    // 3 edges times 11 back-offs gives 33 offsets. Back 0 starts on the edge, back 24 ends on it,
    // back 25 ends one byte before it, and the values between straddle it.
    std::vector<std::size_t> offsets;
    for (std::size_t edge : {std::size_t{65536}, std::size_t{131072}, std::size_t{1} << 20})
        for (std::size_t back : {0, 1, 3, 4, 7, 8, 13, 16, 23, 24, 25})
            offsets.push_back(edge - back);
    return offsets;
}

TEST_F(ScanDifferential, ChunkHeadersAcrossWindowAndBufferEdges)
{
    // The 4096 bytes past 1 MiB leave room after patterns planted at the last edge.
    const Bytes noise = RandomBytes((1 << 20) + 4096, 21);
    for (std::size_t at : EdgeOffsets()) {
        // Each header moves across every edge while the other kind stays at a fixed early offset,
        // so both kinds are found together.
        ExpectSameFindings(Place(Place(noise, 1001, kDataHeader), at, kFmtChunk), "fmt at " + std::to_string(at));
        ExpectSameFindings(Place(Place(noise, 3, kFmtChunk), at, kDataHeader), "data at " + std::to_string(at));
    }
}

TEST_F(ScanDifferential, BareRecordsAtOddOffsetsAndAcrossEdges)
{
    // With a 16-byte record, 65531 and 65535 straddle the 64 KiB edge and 131063 straddles 128
    // KiB. The record at 199990 runs 6 bytes past the tone, so Place grows the source.
    const Bytes audio = ToneAudio(200000, 3);
    for (std::size_t at :
         {std::size_t{1}, std::size_t{77}, std::size_t{65531}, std::size_t{65535}, std::size_t{131063}, std::size_t{199990}})
        ExpectSameFindings(Place(audio, at, kBareRecord), "record at " + std::to_string(at));
    // A data header at 9 with the record at 70001, far past it, in zeros.
    ExpectSameFindings(Place(Place(Bytes(150000, 0), 70001, kBareRecord), 9, kDataHeader), "record in silence after data");
    // Records at the limits of what the plausibility test accepts.
    for (const Bytes& record :
         {FormatRecord(1, 8192, 384000, 8), FormatRecord(3, 1, 4000, 64), FormatRecord(0xFFFF, 2, 384000, 64), FormatRecord(1, 1, 4000, 8)})
        ExpectSameFindings(Place(audio, 4321, record), "limit record");
}

TEST_F(ScanDifferential, SourcesEndingMidRecordOrMidHeader)
{
    // Both patterns end exactly at byte 5000: 4976 + 24 and 4984 + 16.
    const Bytes withFmt = Place(RandomBytes(5000, 5), 4976, kFmtChunk);
    const Bytes withRecord = Place(RandomBytes(5000, 5), 4984, kBareRecord);
    for (std::size_t cut = 0; cut <= 24; ++cut) {
        ExpectSameFindings(Bytes(withFmt.begin(), withFmt.begin() + 4976 + cut), "fmt cut after " + std::to_string(cut));
        // The record cut is capped at 16, so cuts 16 to 24 all keep the whole record.
        ExpectSameFindings(Bytes(withRecord.begin(), withRecord.begin() + 4984 + std::min<std::size_t>(cut, 16)),
                           "record cut after " + std::to_string(cut));
    }
}

TEST_F(ScanDifferential, TinyAndOrdinarySources)
{
    // Sizes 0 to 130 each use their own seed, including the empty source.
    for (std::size_t size = 0; size <= 130; ++size)
        ExpectSameFindings(RandomBytes(size, static_cast<unsigned>(size)), "random of " + std::to_string(size));
    ExpectSameFindings(CanonicalWav(PcmRecord(), ToneAudio(5000)), "canonical");
    ExpectSameFindings(RiffWave(Concat({Chunk("data", ToneAudio(90000)), Chunk("fmt ", PcmRecord())})), "data before fmt");
    ExpectSameFindings(Bytes(300000, 0), "silence");
    ExpectSameFindings(Concat({Bytes(70000, 0), Text("data"), LE32(0), ToneAudio(5000)}), "data size 0 after silence");
}

TEST_F(ScanDifferential, RandomSourcesWithPlantedPatterns)
{
    // A fixed seed makes the 40 rounds the same on every run.
    std::mt19937 rng(1234);
    const std::vector<Bytes> patterns = {kFmtChunk,
                                         kDataHeader,
                                         kBareRecord,
                                         Text("fmt "),
                                         Text("data"),
                                         FormatRecord(0xFFFE, 2, 44100, 16),
                                         Wave64Chunk("fmt ", PcmRecord()),
                                         Wave64Chunk("data", Bytes(8, 1)),
                                         kAdpcmFmtChunk};
    for (int round = 0; round < 40; ++round) {
        const std::size_t size = std::uniform_int_distribution<std::size_t>(0, 300000)(rng);
        // Rounds 0, 3, 6 and so on use zeros instead of noise.
        Bytes source = round % 3 == 0 ? Bytes(size, 0) : RandomBytes(size, static_cast<unsigned>(round));
        const int plants = std::uniform_int_distribution<int>(0, 4)(rng);
        // The size > 0 guard matters because the distribution over 0..size-1 cannot be built when
        // size is 0.
        for (int i = 0; i < plants && size > 0; ++i) {
            const Bytes& pattern = patterns[rng() % patterns.size()];
            const std::size_t at = std::uniform_int_distribution<std::size_t>(0, size - 1)(rng);
            source = Place(source, at, pattern);
            // The length becomes the larger of the original size and the end of this plant. A tail
            // an earlier plant pushed past the end is cut back, leaving that pattern partial. For
            // example, with size 100, a 24-byte plant at 95 grows the source to 119, but a later
            // plant at 10 trims it back to 100.
            source.resize(std::max(size, std::min(source.size(), at + pattern.size())));
        }
        ExpectSameFindings(source, "round " + std::to_string(round));
    }
}

// FailSectors is a plain function, so the path whose reads it fails is kept here.
std::string g_badPath;
// Returns true when any 512-byte sector touched by the read is bad, for g_badPath only. For
// example, offset 66500 with count 100 spans sectors 129 and 130, so the read fails.
bool FailSectors(const std::string& path, std::uint64_t offset, std::size_t count)
{
    // Sectors 130 and 300..303 are unreadable.
    auto bad = [](std::uint64_t s) { return s == 130 || (s >= 300 && s <= 303); };
    if (path != g_badPath)
        return false;
    for (std::uint64_t s = offset / 512; s * 512 < offset + count; ++s)
        if (bad(s))
            return true;
    return false;
}

TEST_F(ScanDifferential, UnreadableSectorsReadTheSameForBoth)
{
    g_badPath = m_dir.File("s.bin");
    CFile::SetReadFaultHook(FailSectors);
    // A "fmt " header inside a bad sector is not there for either; one right after it is.
    ExpectSameFindings(Place(Place(ToneAudio(200000, 9), 130 * 512 + 100, kFmtChunk), 304 * 512 + 1, kDataHeader), "bad sectors");
    // Unhooks the fault so later tests read normally.
    CFile::SetReadFaultHook(nullptr);
}

}  // namespace
}  // namespace kstrn::test
