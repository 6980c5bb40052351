// What a folder can take: a probe file that leaves nothing behind, and the free space as df reports it.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <string>

#include "FolderProbe.h"
#include "TestSupport.h"

namespace kestrune {
namespace {

using kstrn::test::TempDir;

TEST(FolderProbe, MakesAFileAndLeavesNothing)
{
    TempDir dir;
    EXPECT_EQ(NewFileErrorIn(dir.Path()), 0);
    EXPECT_TRUE(std::filesystem::is_empty(dir.Path()));
    EXPECT_EQ(NewFileErrorIn(dir.File("missing")), ENOENT);
}

// df's own reading of the same filesystem: the space a user may fill, in bytes, not in blocks.
std::uint64_t DfAvailable(const std::string& folder)
{
    const std::string command = "df -B1 --output=avail '" + folder + "' | tail -n 1";
    FILE* pipe = ::popen(command.c_str(), "r");
    unsigned long long bytes = 0;
    if (pipe) {
        if (std::fscanf(pipe, "%llu", &bytes) != 1)
            bytes = 0;
        ::pclose(pipe);
    }
    return bytes;
}

TEST(FolderProbe, AvailableBytesAreWhatDfReports)
{
    TempDir dir;
    const auto available = AvailableBytesIn(dir.Path());
    ASSERT_TRUE(available.has_value());
    const std::uint64_t df = DfAvailable(dir.Path());
    ASSERT_GT(df, 0u);
    // Other programs write meanwhile: the two readings agree within a few MiB.
    const std::uint64_t apart = *available > df ? *available - df : df - *available;
    EXPECT_LT(apart, 64u << 20) << *available << " vs df " << df;
    EXPECT_FALSE(AvailableBytesIn(dir.File("missing")).has_value());
}

}  // namespace
}  // namespace kestrune
