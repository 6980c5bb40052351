// The fault-tolerant reader: sector-cut reads, unreadable sectors as zeros, and its two read windows.
#include <gtest/gtest.h>

#include <set>

#include "CFileEx.h"
#include "TestSupport.h"

namespace kstrn::test {
namespace {

struct OsRead {
    std::uint64_t offset;
    std::size_t count;
    bool operator==(const OsRead&) const = default;
};

// The hook sees every raw read of the file under test: it records them and fails the chosen sectors.
struct FaultPlan {
    std::string path;
    std::set<std::uint64_t> badSectors;  // 512-byte sector numbers
    std::vector<OsRead> reads;
};
FaultPlan* g_plan = nullptr;

bool PlannedFault(const std::string& path, std::uint64_t offset, std::size_t count)
{
    if (!g_plan || path != g_plan->path)
        return false;
    g_plan->reads.push_back({offset, count});
    for (std::uint64_t s = offset / 512; s * 512 < offset + count; ++s)
        if (g_plan->badSectors.count(s))
            return true;
    return false;
}

class SectorReader : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_plan.path = m_dir.File("media.bin");
        WriteBytes(m_plan.path, m_content);
        g_plan = &m_plan;
        CFile::SetReadFaultHook(PlannedFault);
        ASSERT_TRUE(m_file.Open(U16(m_plan.path), CFile::modeRead | CFile::shareDenyWrite, nullptr));
        ASSERT_EQ(m_file.GetSectorSize(), 512u);
    }
    void TearDown() override
    {
        CFile::SetReadFaultHook(nullptr);
        g_plan = nullptr;
    }

    Bytes ReadAt(std::uint64_t offset, std::size_t count)
    {
        Bytes out(count);
        m_file.Seek(static_cast<std::int64_t>(offset), CFileEx::begin);
        out.resize(m_file.Read(out.data(), count));
        return out;
    }

    TempDir m_dir;
    Bytes m_content = RandomBytes(200000, 11);
    FaultPlan m_plan;
    CFileEx m_file;
};

TEST_F(SectorReader, UnreadableSectorReadsAsZerosAndKeepsEverythingElseInPlace)
{
    m_plan.badSectors = {3};
    const Bytes all = ReadAt(0, m_content.size());
    Bytes expected = m_content;
    std::fill(expected.begin() + 1536, expected.begin() + 2048, 0);
    EXPECT_EQ(all, expected);
    EXPECT_FALSE(m_file.IsEndReached());
}

TEST_F(SectorReader, HealthyMediaAreReadWithOneRequestPerWindow)
{
    EXPECT_EQ(ReadAt(100, 1000), Bytes(m_content.begin() + 100, m_content.begin() + 1100));
    EXPECT_EQ(m_plan.reads, (std::vector<OsRead>{{100, 65536}}));
}

// Past a failed request the reader goes sector by sector: the head up to the next boundary (read as its
// whole sector where reads go around the page cache), then whole sectors.
TEST_F(SectorReader, AroundAFailureAnUnalignedStartReadsTheHeadFirst)
{
    m_plan.badSectors = {5};
    EXPECT_EQ(ReadAt(100, 1000), Bytes(m_content.begin() + 100, m_content.begin() + 1100));
    ASSERT_GE(m_plan.reads.size(), 4u);
    EXPECT_EQ(m_plan.reads[0], (OsRead{100, 65536}));
    EXPECT_LE(m_plan.reads[1].offset, 100u);
    EXPECT_EQ(m_plan.reads[1].offset + m_plan.reads[1].count, 512u);
    EXPECT_EQ(m_plan.reads[2], (OsRead{512, 512}));
    EXPECT_EQ(m_plan.reads[3], (OsRead{1024, 512}));
    EXPECT_EQ(m_file.GetWindowA().nValid, 65536u);
}

// The last sector holds only the file's last 320 bytes: unreadable, it gives those as zeros and no more.
TEST_F(SectorReader, UnreadableLastSectorAddsNothingPastTheEnd)
{
    m_plan.badSectors = {m_content.size() / 512};
    Bytes expected = m_content;
    std::fill(expected.end() - static_cast<std::ptrdiff_t>(m_content.size() % 512), expected.end(), 0);
    EXPECT_EQ(ReadAt(0, m_content.size() + 1000), expected);
    EXPECT_TRUE(m_file.IsEndReached());
}

// After a failure every sector may be slow: the stop query is asked after each failed sector and at
// least once per 64 KiB attempted, and a stop ends the read there.
TEST_F(SectorReader, SectorReadsAskTheStopQueryAndStopWhenTold)
{
    for (std::uint64_t s = 10; s < m_content.size() / 512; s += 300)
        m_plan.badSectors.insert(s);
    std::vector<std::size_t> readsAtQuery;
    m_file.SetStopQuery([&] {
        readsAtQuery.push_back(m_plan.reads.size());
        return false;
    });
    EXPECT_EQ(ReadAt(0, m_content.size()).size(), m_content.size());
    // One whole-file read, then sector reads: 64 KiB of them are 128 between two queries at most.
    for (std::size_t i = 1; i < readsAtQuery.size(); ++i)
        EXPECT_LE(readsAtQuery[i] - readsAtQuery[i - 1], 128u + 1) << "query " << i;
    EXPECT_GE(readsAtQuery.size(), m_plan.badSectors.size());

    m_plan.badSectors = {140000 / 512};
    m_plan.reads.clear();
    m_file.SetStopQuery([] { return true; });
    EXPECT_EQ(ReadAt(140000, 1000).size(), 0u) << "a stop ends the read before its first sector";
    EXPECT_EQ(m_plan.reads.size(), 1u) << "only the request that failed";
}

TEST_F(SectorReader, UnreadableHeadCostsOnlyItsOwnBytes)
{
    m_plan.badSectors = {0};
    Bytes expected(m_content.begin() + 100, m_content.begin() + 1100);
    std::fill(expected.begin(), expected.begin() + 412, 0);
    EXPECT_EQ(ReadAt(100, 1000), expected);
}

TEST_F(SectorReader, LargeReadGoesDirectForWholeWindowsAndThroughAWindowForTheRest)
{
    const Bytes got = ReadAt(0, 131072 + 3392);
    EXPECT_EQ(got, Bytes(m_content.begin(), m_content.begin() + 131072 + 3392));
    // The direct part never passed through a window; one window was refilled after it.
    EXPECT_EQ(m_file.GetWindowA().qwOffset, 131072u);
    EXPECT_EQ(m_file.GetWindowA().nValid, 65536u);
    EXPECT_FALSE(m_file.GetWindowB().IsUsable());
    EXPECT_EQ(m_plan.reads, (std::vector<OsRead>{{0, 131072}, {131072, 65536}}));
}

TEST_F(SectorReader, ReadsAtOrPastTheEndDeliverNothingAndSayTheEndWasMet)
{
    EXPECT_EQ(ReadAt(m_content.size(), 10).size(), 0u);
    EXPECT_TRUE(m_file.IsEndReached());
    EXPECT_EQ(ReadAt(m_content.size() + 5000, 10).size(), 0u);
    EXPECT_TRUE(m_file.IsEndReached());
    EXPECT_EQ(ReadAt(m_content.size() - 4, 10), Bytes(m_content.end() - 4, m_content.end()));
    EXPECT_TRUE(m_file.IsEndReached());
    m_file.Seek(0, CFileEx::begin);
    EXPECT_FALSE(m_file.IsEndReached());
}

TEST_F(SectorReader, SeekOriginsMoveOnlyTheLogicalPosition)
{
    EXPECT_EQ(m_file.Seek(1000, CFileEx::begin), 1000u);
    EXPECT_EQ(m_file.Seek(-10, CFileEx::current), 990u);
    EXPECT_EQ(m_file.Seek(-1, CFileEx::end), m_content.size() - 1);
    EXPECT_EQ(m_file.Seek(5, 7), m_content.size() - 1);
    EXPECT_TRUE(m_plan.reads.empty());
}

TEST_F(SectorReader, WindowsServeSmallReadsAndTheOneBehindIsRefilled)
{
    ReadAt(0, 16);
    EXPECT_EQ(m_file.GetWindowA().qwOffset, 0u);
    ReadAt(70000, 16);
    EXPECT_EQ(m_file.GetWindowB().qwOffset, 70000u);
    const std::size_t readsSoFar = m_plan.reads.size();
    EXPECT_EQ(ReadAt(10, 16), Bytes(m_content.begin() + 10, m_content.begin() + 26));
    EXPECT_EQ(ReadAt(70010, 16), Bytes(m_content.begin() + 70010, m_content.begin() + 70026));
    EXPECT_EQ(m_plan.reads.size(), readsSoFar) << "covered reads must not touch the file";
    // Both windows start before 140000: the lower one (A) is the one replaced.
    ReadAt(140000, 16);
    EXPECT_EQ(m_file.GetWindowA().qwOffset, 140000u);
    EXPECT_EQ(m_file.GetWindowB().qwOffset, 70000u);
    // A read crossing the end of window B continues from a refill at its end.
    EXPECT_EQ(ReadAt(135530, 20), Bytes(m_content.begin() + 135530, m_content.begin() + 135550));
}

TEST(FileOpen, FailuresFillTheErrorRecordWithCauseAndName)
{
    TempDir dir;
    CFileEx file;
    CFileException error;
    EXPECT_FALSE(file.Open(U16(dir.File("none")), CFile::modeRead, &error));
    EXPECT_EQ(error.m_cause, CFileException::fileNotFound);
    EXPECT_EQ(U8(error.m_strFileName), dir.File("none"));
    WriteBytes(dir.File("f"), Text("x"));
    EXPECT_FALSE(file.Open(U16(dir.File("f/inside")), CFile::modeRead, &error));
    EXPECT_EQ(error.m_cause, CFileException::badPath);
}

}  // namespace
}  // namespace kstrn::test
