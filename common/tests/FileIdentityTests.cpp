// File identity: links and other spellings meet, distinct files stay apart.
#include <gtest/gtest.h>

#include <filesystem>
#include <unistd.h>
#include <unordered_set>

#include "FileIdentity.h"
#include "TestSupport.h"

namespace kestrune {
namespace {

using kstrn::test::TempDir;

TEST(FileIdentity, SeesThroughOtherSpellingsAndLinks)
{
    TempDir dir;
    kstrn::test::WriteBytes(dir.File("a.wav"), {1, 2});
    // A second file whose name differs only in letter case.
    kstrn::test::WriteBytes(dir.File("A.WAV"), {1, 2});
    std::filesystem::create_symlink(dir.File("a.wav"), dir.File("link.wav"));
    ::link(dir.File("a.wav").c_str(), dir.File("hard.wav").c_str());
    // The folder has to exist for "sub/.." to resolve back to dir.
    std::filesystem::create_directory(dir.File("sub"));

    EXPECT_TRUE(SameFile(dir.File("a.wav"), dir.Path() + "/./a.wav"));
    EXPECT_TRUE(SameFile(dir.File("a.wav"), dir.Path() + "/sub/../a.wav"));
    EXPECT_TRUE(SameFile(dir.File("a.wav"), dir.File("link.wav")));
    EXPECT_TRUE(SameFile(dir.File("a.wav"), dir.File("hard.wav")));
    EXPECT_FALSE(SameFile(dir.File("a.wav"), dir.File("A.WAV")));  // case matters on Linux
    EXPECT_FALSE(SameFile(dir.File("a.wav"), dir.File("b.wav")));
    // Neither spelling exists yet, yet they still meet, so identity also works for an output that
    // has not been created.
    EXPECT_TRUE(SameFile(dir.File("new.wav"), dir.Path() + "/sub/../new.wav"));
    // Two missing names that are spelled differently stay apart.
    EXPECT_FALSE(SameFile(dir.File("new.wav"), dir.File("other.wav")));
}

TEST(FileIdentity, AHashSetHoldsEachFileOnce)
{
    TempDir dir;
    kstrn::test::WriteBytes(dir.File("a.wav"), {1});
    kstrn::test::WriteBytes(dir.File("b.wav"), {1});
    std::unordered_set<FileIdentity, FileIdentityHash> seen;
    // Five spellings name three files, one of them (c.wav) missing, so each file must hash and
    // compare equal under all its spellings.
    for (const std::string& name :
         {dir.File("a.wav"), dir.Path() + "/./a.wav", dir.File("b.wav"), dir.File("c.wav"), dir.Path() + "/x/../c.wav"})
        seen.insert(FileIdentity::Of(name));
    EXPECT_EQ(seen.size(), 3u);
}

}  // namespace
}  // namespace kestrune
