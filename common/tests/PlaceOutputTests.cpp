// Placing a repaired file: both ways (one filesystem, across filesystems), both ownerships of the
// temporary file, and every refusal leaving the output and its folder as they were.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

#include "PlaceOutput.h"
#include "TestSupport.h"

namespace kestrune {
namespace {

using kstrn::test::Bytes;
using kstrn::test::TempDir;

// One of the four placements, by filesystem and by ownership of the temporary file.
struct PlaceCase {
    const char* name;
    bool otherFilesystem;  // the temporary file on /dev/shm, the output on the disk
    bool keepTemporary;
};

class Placement : public ::testing::TestWithParam<PlaceCase> {
protected:
    // Each case gets its own temporary file, either on the output's filesystem or on /dev/shm.
    std::string Temporary() const { return (GetParam().otherFilesystem ? shm.Path() : engine.Path()) + "/KSTRN0.WAV"; }
    PlaceRequest Request(bool overwrite) const
    {
        // Fields in PlaceRequest order: temporary, output, source, overwrite, keepTemporary.
        return {Temporary(), dir.File("out.wav"), dir.File("src.wav"), overwrite, GetParam().keepTemporary};
    }
    std::size_t EntriesBesideOutput() const
    {
        // Counting every entry, hidden ones included, catches a staging file left behind.
        return static_cast<std::size_t>(std::distance(std::filesystem::directory_iterator(dir.Path()), {}));
    }

    TempDir dir;
    TempDir engine;  // the engine's temporary folder on the output's filesystem
    // /dev/shm is a separate filesystem, so the hard link fails across it and the copy path runs.
    TempDir shm{"/dev/shm"};
};

TEST_P(Placement, PutsTheFileInPlaceWithItsPermissionsAndNothingBeside)
{
    kstrn::test::WriteBytes(dir.File("src.wav"), {9});
    kstrn::test::WriteBytes(Temporary(), {1, 2, 3});
    ::chmod(Temporary().c_str(), 0640);

    EXPECT_FALSE(PlaceOutput(Request(false)).has_value());
    EXPECT_EQ(kstrn::test::ReadBytes(dir.File("out.wav")), (Bytes{1, 2, 3}));
    EXPECT_EQ(kstrn::test::Exists(Temporary()), GetParam().keepTemporary);
    struct stat st {};
    ::stat(dir.File("out.wav").c_str(), &st);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
    // Exactly two entries: the source and the output, with no staging name left.
    EXPECT_EQ(EntriesBesideOutput(), 2u);  // the source and the output
}

TEST_P(Placement, KeepsAnExistingOutputUnlessOverwriteIsGiven)
{
    kstrn::test::WriteBytes(dir.File("out.wav"), {7});
    kstrn::test::WriteBytes(Temporary(), {4});
    // The existing out.wav makes the request without overwrite fail before any staging.
    const auto refused = PlaceOutput(Request(false));
    ASSERT_TRUE(refused.has_value());
    EXPECT_EQ(refused->kind, PlaceFailure::Kind::OutputExists);
    EXPECT_EQ(kstrn::test::ReadBytes(dir.File("out.wav")), (Bytes{7}));
    EXPECT_TRUE(kstrn::test::Exists(Temporary()));  // a failed placement leaves the repaired copy

    // With overwrite the same request replaces the old output.
    EXPECT_FALSE(PlaceOutput(Request(true)).has_value());
    EXPECT_EQ(kstrn::test::ReadBytes(dir.File("out.wav")), (Bytes{4}));
    // No source was written in this test, so out.wav is the only entry.
    EXPECT_EQ(EntriesBesideOutput(), 1u);
}

TEST_P(Placement, NeverReplacesTheSourceWhateverItsSpelling)
{
    kstrn::test::WriteBytes(dir.File("src.wav"), {9});
    // out.wav is a symbolic link to the source, so writing to it would reach the source.
    std::filesystem::create_symlink(dir.File("src.wav"), dir.File("out.wav"));
    kstrn::test::WriteBytes(Temporary(), {4});
    // All three spellings are refused, even with overwrite set.
    for (const std::string& output : {dir.File("src.wav"), dir.Path() + "/./src.wav", dir.File("out.wav")}) {
        PlaceRequest request = Request(true);
        request.output = output;
        const auto refused = PlaceOutput(request);
        ASSERT_TRUE(refused.has_value()) << output;
        EXPECT_EQ(refused->kind, PlaceFailure::Kind::OutputIsSource) << output;
    }
    EXPECT_EQ(kstrn::test::ReadBytes(dir.File("src.wav")), (Bytes{9}));
    EXPECT_TRUE(kstrn::test::Exists(Temporary()));
}

TEST_P(Placement, AMissingFolderGetsTheSystemsReason)
{
    kstrn::test::WriteBytes(Temporary(), {4});
    PlaceRequest request = Request(false);
    // The folder does not exist, so staging beside the output fails with the system's error.
    request.output = dir.File("missing/out.wav");
    const auto refused = PlaceOutput(request);
    ASSERT_TRUE(refused.has_value());
    EXPECT_EQ(refused->kind, PlaceFailure::Kind::CannotWrite);
    // The reason is the text of strerror(ENOENT).
    EXPECT_EQ(refused->reason, "No such file or directory");
    EXPECT_TRUE(kstrn::test::Exists(Temporary()));
}

// A sparse repaired file stays sparse at its output: a recording with a long silence written as a
// hole must not fill the output disk.
TEST_P(Placement, KeepsHoles)
{
    // 64 MiB with four bytes at each end and a hole between them.
    const off_t length = 64 << 20;
    const int fd = ::open(Temporary().c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::pwrite(fd, "RIFF", 4, 0), 4);
    ASSERT_EQ(::pwrite(fd, "tail", 4, length - 4), 4);
    ::close(fd);

    ASSERT_FALSE(PlaceOutput(Request(false)).has_value());
    struct stat st {};
    ASSERT_EQ(::stat(dir.File("out.wav").c_str(), &st), 0);
    EXPECT_EQ(st.st_size, length);
    // Fewer than 1 MiB of allocated blocks proves the hole survived, whether through the shared
    // inode or through the SEEK_DATA copy.
    EXPECT_LT(st.st_blocks * 512, 1 << 20);
    const Bytes placed = kstrn::test::ReadBytes(dir.File("out.wav"));
    EXPECT_EQ(Bytes(placed.begin(), placed.begin() + 4), (Bytes{'R', 'I', 'F', 'F'}));
    EXPECT_EQ(Bytes(placed.end() - 4, placed.end()), (Bytes{'t', 'a', 'i', 'l'}));
    // The middle of the hole reads back as zero.
    EXPECT_EQ(placed[length / 2], 0);
}

// The lambda names each instance after its case, such as Common/Placement.KeepsHoles/CopyKept.
INSTANTIATE_TEST_SUITE_P(Common, Placement,
                         ::testing::Values(PlaceCase{"LinkConsumed", false, false}, PlaceCase{"LinkKept", false, true},
                                           PlaceCase{"CopyConsumed", true, false}, PlaceCase{"CopyKept", true, true}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace kestrune
