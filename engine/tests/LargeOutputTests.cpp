// Outputs past what a 32-bit header can state: RF64 instead of wrapped sizes, counts kept in 64 bits.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include "EngineTestFixture.h"
#include "PCMFormat.h"

namespace kstrn::test {
namespace {

constexpr std::uint64_t kLimit = 0xFFFFFFFFull - 36;

std::uint64_t GetLE64(const Bytes& b, std::size_t at)
{
    return GetLE32(b, at) | (static_cast<std::uint64_t>(GetLE32(b, at + 4)) << 32);
}

Bytes Head(const std::string& path, std::size_t n)
{
    Bytes head(n);
    const int fd = open(path.c_str(), O_RDONLY);
    head.resize(static_cast<std::size_t>(std::max<ssize_t>(0, pread(fd, head.data(), n, 0))));
    close(fd);
    return head;
}

std::uint64_t FileSize(const std::string& path)
{
    return std::filesystem::file_size(path);
}

class LargeOutput : public EngineTest {
protected:
    // A canonical header whose data size says `declared` (0: never finalised), then `audio` bytes of
    // sparse silence with a little tone at the start and the end, then the bytes `after`.
    std::string SparseSource(std::uint64_t audio, std::uint32_t declared = 0, const Bytes& after = {})
    {
        const std::string path = Source(CanonicalWav(PcmRecord(), ToneAudio(4096)));
        Bytes header = ReadBytes(path);
        PutLE32(header, 40, declared);
        WriteBytes(path, header);
        const int fd = open(path.c_str(), O_WRONLY);
        const Bytes tail = Concat({ToneAudio(4096, 2), after});
        const auto at = static_cast<off_t>(44 + audio - 4096);
        EXPECT_EQ(pwrite(fd, tail.data(), tail.size(), at), static_cast<ssize_t>(tail.size()));
        close(fd);
        EXPECT_EQ(FileSize(path), 44 + audio + after.size());
        return path;
    }
};

TEST(RF64Header, CarriesTheSixtyFourBitSizesInItsDs64Chunk)
{
    const std::uint64_t size = 0x123456789ull;
    const auto h = BuildRF64Header(PCMFormatFromBytes(PcmRecord(2, 48000, 24).data()), size);
    const Bytes b(h.begin(), h.end());
    EXPECT_EQ(Bytes(b.begin(), b.begin() + 16), Concat({Text("RF64"), LE32(0xFFFFFFFF), Text("WAVEds64")}));
    EXPECT_EQ(GetLE32(b, 16), 28u);
    EXPECT_EQ(GetLE64(b, 20), size + 72);  // RIFF size: the file less 8 bytes
    EXPECT_EQ(GetLE64(b, 28), size);
    EXPECT_EQ(GetLE64(b, 36), size / 6);  // sample frames
    EXPECT_EQ(GetLE32(b, 44), 0u);
    EXPECT_EQ(Bytes(b.begin() + 48, b.begin() + 80),
              Concat({Text("fmt "), LE32(16), PcmRecord(2, 48000, 24), Text("data"), LE32(0xFFFFFFFF)}));
}

TEST_F(LargeOutput, AudioPastFourGigabytesGoesIntoAnRF64FileThatOpensWithItsFullDuration)
{
    const std::uint64_t audio = (4ull << 30) + (1 << 20);  // 4 GiB + 1 MiB
    const RepairRun run = Repair(SparseSource(audio), {}, -1);

    EXPECT_EQ(run.result, 1);
    EXPECT_EQ(run.written, audio);
    const std::string last = "Total processed data in bytes: " + std::to_string(audio) + ".";
    EXPECT_EQ(run.TextsOf(KSTRN_REPORT_LOG_LINE).back(), last);
    const std::vector<int> percents = run.Percents();
    EXPECT_TRUE(std::is_sorted(percents.begin(), percents.end()));
    EXPECT_EQ(percents.back(), 100);

    const Bytes head = Head(run.outputPath, 80);
    EXPECT_EQ(Bytes(head.begin(), head.begin() + 4), Text("RF64"));
    EXPECT_EQ(GetLE64(head, 28), audio);
    EXPECT_EQ(FileSize(run.outputPath), 80 + audio);
    EXPECT_EQ(Head(run.outputPath, 80 + 4096), Concat({head, ToneAudio(4096)}));

    // 4 GiB + 1 MiB of 16-bit stereo at 44100 Hz: 24351.33 seconds.
    const std::string probe =
        CommandOutput("ffprobe -v error -show_entries format=duration -of default=nw=1:nk=1 '" + run.outputPath + "'");
    EXPECT_NEAR(std::stod(probe.empty() ? "0" : probe), static_cast<double>(audio) / 176400, 0.01) << probe;
    std::filesystem::remove(run.outputPath);
}

// A recorder that writes no RF64 lets the 32-bit data size wrap: 4 GiB + 1 MiB of audio declare 1 MiB.
// Where the declared end is followed by no chunk, but 4 GiB later the file or a chunk in good order
// begins, all the audio is taken.
TEST_F(LargeOutput, DataSizeThatWrappedPastFourGigabytesTakesAllTheAudio)
{
    const std::uint64_t audio = (4ull << 30) + (1 << 20);
    for (const Bytes& after : {Bytes{}, Chunk("LIST", Concat({Text("INFOICMT"), LE32(4), Text("end.")}))}) {
        SCOPED_TRACE(after.empty() ? "audio to the end" : "a chunk after the audio");
        const RepairRun run = Repair(SparseSource(audio, 1 << 20, after));
        EXPECT_EQ(run.written, audio);
        const Bytes head = Head(run.outputPath, 80);
        EXPECT_EQ(Bytes(head.begin(), head.begin() + 4), Text("RF64"));
        EXPECT_EQ(GetLE64(head, 28), audio);
        std::filesystem::remove(run.outputPath);
    }
}

TEST_F(LargeOutput, AudioThatJustFitsKeepsTheCanonicalHeader)
{
    const RepairRun run = Repair(SparseSource(kLimit), {}, -1);
    EXPECT_EQ(run.written, kLimit);
    const Bytes head = Head(run.outputPath, 44);
    EXPECT_EQ(head, Concat({Text("RIFF"), LE32(0xFFFFFFFF), Text("WAVEfmt "), LE32(16), PcmRecord(), Text("data"), LE32(kLimit)}));
    std::filesystem::remove(run.outputPath);
}

}  // namespace
}  // namespace kstrn::test
