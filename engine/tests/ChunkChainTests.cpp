// Following the chunk chain from the "fmt " chunk to the damaged "data" header: where it breaks and what is believed.
#include <gtest/gtest.h>

#include <optional>

#include "CFileEx.h"
#include "ChunkChain.h"
#include "TestSupport.h"

namespace kstrn::test {
namespace {

const Bytes kAudio = ToneAudio(4000);
const Bytes kFmt = Chunk("fmt ", PcmRecord());
const Bytes kList = Chunk("LIST", Concat({Text("INFOISFT"), LE32(13), Text("Lavf58.76.100")}));  // an odd body and its pad byte
const std::size_t kAfterList = 12 + kFmt.size() + kList.size();

// A file of "RIFF" header, fmt chunk, the chunks given and a data chunk whose id is zeroed.
Bytes WithDataIdZeroed(const Bytes& chunksBeforeData, const Bytes& audio = kAudio, const Bytes& after = {})
{
    const Bytes file = RiffWave(Concat({kFmt, chunksBeforeData, Chunk("data", audio), after}));
    return Damaged(file, 12 + kFmt.size() + chunksBeforeData.size(), Bytes(4, 0));
}

Bytes Junk(int chunks)
{
    Bytes all;
    for (int i = 0; i < chunks; ++i)
        all = Concat({all, Chunk("JUNK", Bytes(2, 0))});
    return all;
}

struct ChainCase {
    const char* name;
    Bytes file;
    std::uint64_t fmtOffset;
    std::optional<std::uint64_t> audioOffset;  // nothing: no break is believed
    std::optional<std::uint32_t> size = std::nullopt;
};

void PrintTo(const ChainCase& c, std::ostream* os)
{
    *os << c.name;
}

class ChunkChain : public ::testing::TestWithParam<ChainCase> {
protected:
    TempDir m_dir;
};

TEST_P(ChunkChain, FindsTheDamagedDataHeader)
{
    const ChainCase& c = GetParam();
    const std::string path = m_dir.File("source.wav");
    WriteBytes(path, c.file);
    CFileEx reader;
    ASSERT_TRUE(reader.Open(U16(path), CFile::modeRead, nullptr));
    const std::optional<ChainBreak> found = FindBrokenDataHeader(reader, c.fmtOffset);
    ASSERT_EQ(found.has_value(), c.audioOffset.has_value());
    if (found) {
        EXPECT_EQ(found->audioOffset, *c.audioOffset);
        EXPECT_EQ(found->size, c.size);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Engine, ChunkChain,
    ::testing::Values(
        ChainCase{"DataIdZeroed", WithDataIdZeroed({}), 12, 44, 4000},
        ChainCase{"DataIdWithAByteOutOfAscii", Damaged(RiffWave(Concat({kFmt, Chunk("data", kAudio)})), 36, Text("d\xe1ta")), 12, 44, 4000},
        ChainCase{"DataIdZeroedBehindAnOddSizedList", WithDataIdZeroed(kList), 12, kAfterList + 8, 4000},
        ChainCase{"FmtAfterLeadingGarbage", Concat({Text("xyz"), WithDataIdZeroed({})}), 15, 47, 4000},
        ChainCase{"SizeFollowedByATrailingChunk", WithDataIdZeroed(kList, kAudio, kList), 12, kAfterList + 8, 4000},
        // The size is believed only where the chain goes on after it, or the file ends.
        ChainCase{"SizeZero", Damaged(WithDataIdZeroed({}), 40, LE32(0)), 12, 44},
        ChainCase{"SizeZeroBeforeAudioThatReadsAsAHeader",
                  Damaged(WithDataIdZeroed({}, Concat({Text("abcd"), LE32(16), ToneAudio(3992)})), 40, LE32(0)), 12, 44},
        ChainCase{"SizeBeyondTheEnd", Damaged(WithDataIdZeroed({}), 40, LE32(1000000)), 12, 44},
        ChainCase{"SizeEndingInTheAudio",
                  Damaged(WithDataIdZeroed({}, Concat({ToneAudio(2000), Bytes(8, 0), ToneAudio(2000)})), 40, LE32(2000)), 12, 44},
        // A printable id with a size past the end breaks the chain as well.
        ChainCase{"PrintableIdWithASizePastTheEnd",
                  Damaged(RiffWave(Concat({kFmt, Chunk("data", kAudio)})), 36, Text("daXa\xff\xff\xff\x0f")), 12, 44},
        // Both damaged: the break is the LIST header, whose size leads to no good header.
        ChainCase{"ListIdZeroedToo", Damaged(WithDataIdZeroed(kList), 36, Bytes(4, 0)), 12, 44},
        ChainCase{"ChainInGoodOrderToTheEnd", RiffWave(Concat({kFmt, kList, Chunk("DATA", kAudio)})), 12, std::nullopt},
        // "DATA" reads as a good chunk, so the chain steps over the audio before it breaks.
        ChainCase{"ChainThatSteppedOverTheAudio",
                  Concat({RiffWave(Concat({kFmt, Chunk("DATA", kAudio)})), Text("id3 "), LE32(3), Text("abc")}), 12, std::nullopt},
        ChainCase{"HeaderCutShortAtTheEnd", Concat({RiffWave(kFmt), Text("data\x10")}), 12, std::nullopt},
        ChainCase{"FmtSizeBelowARecord", Damaged(WithDataIdZeroed({}), 16, LE32(8)), 12, std::nullopt},
        ChainCase{"FmtSizeOfNoFormatChunk", Damaged(WithDataIdZeroed(Chunk("JUNK", Bytes(70000, 0)), ToneAudio(100000)), 16, LE32(70000)),
                  12, std::nullopt},
        ChainCase{"FmtSizePastTheEnd", Damaged(WithDataIdZeroed({}), 16, LE32(0xFFF0)), 12, std::nullopt},
        ChainCase{"SixtyChunksAreFollowed", WithDataIdZeroed(Junk(60)), 12, 44 + 60 * 10, 4000},
        ChainCase{"SeventyChunksAreMoreThanAnyHeaderHas", WithDataIdZeroed(Junk(70)), 12, std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace kstrn::test
