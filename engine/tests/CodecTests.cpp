// Codecs: those that need their fmt extension keep the source's whole fmt chunk; PCM, float and the G.711 laws get 44 bytes.
#include <gtest/gtest.h>

#include "EngineTestFixture.h"

namespace kstrn::test {
namespace {

struct CodecCase {
    const char* name;
    std::string soxOutputOptions;  // how sox encodes the fixture
    int channels;
    bool keepsFmtChunk;
    std::uint16_t outputTag;  // for the 16-byte record: the tag it carries
};

void PrintTo(const CodecCase& c, std::ostream* os)
{
    *os << c.name;
}

class Codec : public EngineTest, public ::testing::WithParamInterface<CodecCase> {};

// The output the source should give: its fmt chunk whole, or its first 16 bytes with the plain tag.
Bytes ExpectedOutput(const CodecCase& c, const Bytes& source)
{
    const Bytes fmt = ChunkBody(source, "fmt ");
    const Bytes audio = ChunkBody(source, "data");
    if (!c.keepsFmtChunk) {
        Bytes record(fmt.begin(), fmt.begin() + 16);
        record[0] = static_cast<std::uint8_t>(c.outputTag), record[1] = static_cast<std::uint8_t>(c.outputTag >> 8);
        return CanonicalWav(record, audio);
    }
    const Bytes chunks = Concat({Chunk("fmt ", fmt), Text("data"), LE32(static_cast<std::uint32_t>(audio.size())), audio});
    return Concat({Text("RIFF"), LE32(static_cast<std::uint32_t>(4 + chunks.size())), Text("WAVE"), chunks});
}

// Intact, and with the RIFF header destroyed so that the byte scan finds the chunks.
TEST_P(Codec, OutputOpensInSoxAndLibsndfile)
{
    const CodecCase& c = GetParam();
    const std::string fixture = m_dir.File("fixture.wav");
    ASSERT_TRUE(CommandSucceeds("sox -n -r 8000 -c " + std::to_string(c.channels) + " " + c.soxOutputOptions + " '" + fixture +
                                "' synth 0.5 sine 440"));
    const Bytes intact = ReadBytes(fixture);
    for (const bool damaged : {false, true}) {
        SCOPED_TRACE(damaged ? "RIFF header destroyed" : "intact");
        const RepairRun run = Repair(Source(damaged ? Damaged(intact, 0, Bytes(12, 0)) : intact));
        ASSERT_EQ(run.result, 1);
        EXPECT_EQ(ReadBytes(run.outputPath), ExpectedOutput(c, intact));
        const std::string out = "'" + run.outputPath + "'";
        EXPECT_TRUE(CommandSucceeds("sox --i " + out));
        const std::string info = CommandOutput("sndfile-info " + out + " 2>&1");
        EXPECT_EQ(info.find("Error"), std::string::npos) << info;
        std::filesystem::remove(run.outputPath);
    }
}

INSTANTIATE_TEST_SUITE_P(Engine, Codec,
                         ::testing::Values(CodecCase{"MsAdpcm", "-e ms-adpcm", 1, true, 2},
                                           CodecCase{"ImaAdpcm", "-e ima-adpcm", 1, true, 0x11},
                                           CodecCase{"Gsm610", "-e gsm-full-rate", 1, true, 0x31},
                                           CodecCase{"ALaw", "-e a-law", 1, false, 6}, CodecCase{"MuLaw", "-e u-law", 2, false, 7},
                                           CodecCase{"Float32", "-e floating-point -b 32", 2, false, 3},
                                           // six channels of 24 bits: sox writes WAVE_FORMAT_EXTENSIBLE
                                           CodecCase{"ExtensiblePcm24", "-b 24", 6, false, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace kstrn::test
