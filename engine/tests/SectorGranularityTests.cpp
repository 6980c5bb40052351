// Sector granularity against a real kernel read failure: a FUSE file system that fails one 512-byte range.
#include <gtest/gtest.h>

#include <csignal>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "EngineTestFixture.h"

namespace kstrn::test {
namespace {

// The helper file system mounted for one test, and always unmounted and ended when the test ends.
class FaultyMount {
public:
    FaultyMount(const std::string& backing, std::uint64_t badOffset, bool refuseDirect, const std::string& mountPoint)
        : m_mountPoint(mountPoint)
    {
        std::filesystem::create_directory(mountPoint);
        m_pid = fork();
        if (m_pid == 0) {
            execl(KSTRN_FAULTY_FS_PATH, KSTRN_FAULTY_FS_PATH, backing.c_str(), std::to_string(badOffset).c_str(), mountPoint.c_str(),
                  refuseDirect ? "refuse-direct" : static_cast<char*>(nullptr), static_cast<char*>(nullptr));
            _exit(127);
        }
        // The mount shows as a different device under the mount point; give it a few seconds.
        struct stat parent {};
        stat(std::filesystem::path(mountPoint).parent_path().c_str(), &parent);
        for (int i = 0; i < 100 && m_pid > 0; ++i) {
            struct stat st {};
            if (stat(File().c_str(), &st) == 0 && st.st_dev != parent.st_dev) {
                m_mounted = true;
                return;
            }
            if (waitpid(m_pid, nullptr, WNOHANG) == m_pid) {
                m_pid = -1;  // the helper ended: mounting was refused
                return;
            }
            usleep(50000);
        }
    }
    ~FaultyMount()
    {
        CommandSucceeds("fusermount3 -u -z '" + m_mountPoint + "'");
        if (m_pid > 0) {
            int i = 0;
            while (waitpid(m_pid, nullptr, WNOHANG) == 0 && ++i < 100)
                usleep(20000);
            if (i == 100) {
                kill(m_pid, SIGKILL);
                waitpid(m_pid, nullptr, 0);
            }
        }
        std::filesystem::remove(m_mountPoint);
    }
    FaultyMount(const FaultyMount&) = delete;
    FaultyMount& operator=(const FaultyMount&) = delete;

    bool Mounted() const { return m_mounted; }
    std::string File() const { return m_mountPoint + "/source.wav"; }

private:
    std::string m_mountPoint;
    pid_t m_pid = -1;
    bool m_mounted = false;
};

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
        if (std::string(KSTRN_FAULTY_FS_PATH).empty())
            GTEST_SKIP() << "built without libfuse3: no file system to fail sectors with";
        if (access("/dev/fuse", R_OK | W_OK) != 0)
            GTEST_SKIP() << "/dev/fuse is missing or not usable here";
        if (!CommandSucceeds("command -v fusermount3"))
            GTEST_SKIP() << "fusermount3 is missing";
    }
};

// Linux fails a buffered read for its whole 4 KiB page; only the 512 bytes that really fail may become
// zeros, and a failing last sector adds nothing past the end of the source. Where the file system refuses
// reads around the page cache, the buffered reads still save everything but the failing page.
TEST_P(SectorGranularity, OnlyTheFailingSectorBecomesZeros)
{
    const SectorCase& c = GetParam();
    const std::string backing = Source(c.source, "backing.wav");
    const FaultyMount mount(backing, c.badSector * 512, c.directRefused, m_dir.File("mnt"));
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
