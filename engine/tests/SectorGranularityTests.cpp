// Sector granularity against a real kernel read failure: a FUSE file system that fails one 512-byte range.
#include <gtest/gtest.h>

#include <csignal>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "EngineTestFixture.h"
#include "FaultyMount.h"

namespace kstrn::test {
namespace {

struct SectorCase {
    const char* name;
    Bytes source;
    std::uint64_t badSector;  // 512-byte sector number
    bool directRefused = false;
};

void PrintTo(const SectorCase& c, std::ostream* os)
{
    *os << c.name;
}

class SectorGranularity : public EngineTest, public ::testing::WithParamInterface<SectorCase> {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        if (const std::string missing = FaultyMount::Unavailable(); !missing.empty())
            GTEST_SKIP() << missing;
    }
};

// Linux fails a buffered read for its whole 4 KiB page; only the 512 bytes that really fail may become
// zeros, and a failing last sector adds nothing past the end of the source. Where the file system refuses
// reads around the page cache, the buffered reads still save everything but the failing page.
TEST_P(SectorGranularity, OnlyTheFailingSectorBecomesZeros)
{
    const SectorCase& c = GetParam();
    const std::string backing = Source(c.source, "backing.wav");
    const FaultyMount mount(backing, c.badSector * 512, c.directRefused ? FaultyMount::Mode::RefuseDirect : FaultyMount::Mode::Plain,
                            m_dir.File("mnt"));
    if (!mount.Mounted())
        GTEST_SKIP() << "mounting the FUSE test file system was refused here";

    const RepairRun run = Repair(mount.File());
    Bytes expected = c.source;
    const std::size_t unit = c.directRefused ? 4096 : 512;  // what one failing read costs
    const std::size_t bad = static_cast<std::size_t>(c.badSector * 512 / unit * unit);
    std::fill(expected.begin() + static_cast<std::ptrdiff_t>(bad),
              expected.begin() + static_cast<std::ptrdiff_t>(std::min(bad + unit, expected.size())), 0);
    ASSERT_EQ(run.result, 1);
    EXPECT_EQ(ReadBytes(run.outputPath), expected);
}

// A 24-bit mono recording; its header shares the first page with the failing sector 1.
const Bytes kMono24 = CanonicalWav(FormatRecord(1, 1, 48000, 24), ToneFrames(30000, 1, 24));
// Ends 300 bytes into its last sector.
const Bytes kEndsMidSector = CanonicalWav(PcmRecord(), ToneAudio(100 * 512 + 300 - 44));

INSTANTIATE_TEST_SUITE_P(Engine, SectorGranularity,
                         ::testing::Values(SectorCase{"SectorSharingThePageOfTheHeader", kMono24, 1},
                                           SectorCase{"SectorInTheAudio", kMono24, 77},
                                           SectorCase{"LastSectorOfAFileEndingMidSector", kEndsMidSector, 100},
                                           SectorCase{"DirectReadsRefusedCostThePage", kMono24, 77, true}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace kstrn::test
