// The engine's catalogue: every language complete, lookup with its fallbacks, and file-error descriptions.
#include <gtest/gtest.h>

#include <regex>

#include "CFileException.h"
#include "EngineText.h"
#include "EngineTextTable.h"
#include "TestSupport.h"

namespace kstrn::test {
namespace {

// The catalogue's language ids in its table order. The test below compares the whole vector, so
// both the count and the order must match.
const std::vector<std::uint16_t> kLanguages = {
    0x003C, 0x0401, 0x0402, 0x0403, 0x0404, 0x0405, 0x0406, 0x0407, 0x0408, 0x0409, 0x040B, 0x040C, 0x040D, 0x040E, 0x040F, 0x0410,
    0x0411, 0x0412, 0x0413, 0x0414, 0x0415, 0x0418, 0x0419, 0x041A, 0x041B, 0x041C, 0x041D, 0x041E, 0x041F, 0x0420, 0x0421, 0x0422,
    0x0423, 0x0424, 0x0425, 0x0426, 0x0427, 0x0428, 0x0429, 0x042A, 0x042B, 0x042C, 0x042D, 0x042F, 0x0434, 0x0435, 0x0436, 0x0437,
    0x0439, 0x043A, 0x043E, 0x043F, 0x0440, 0x0441, 0x0442, 0x0443, 0x0444, 0x0445, 0x0446, 0x0447, 0x0448, 0x0449, 0x044A, 0x044B,
    0x044C, 0x044D, 0x044E, 0x044F, 0x0450, 0x0452, 0x0453, 0x0454, 0x0456, 0x045B, 0x045E, 0x0461, 0x0462, 0x0463, 0x0464, 0x0465,
    0x0468, 0x046A, 0x046C, 0x046E, 0x0470, 0x0480, 0x0481, 0x0483, 0x0487, 0x0491, 0x0804, 0x0816, 0x0C0A, 0x0C1A, 0x141A};

std::vector<std::string> Placeholders(const std::string& text)
{
    // Matches '%' together with whichever character follows, so "%%" counts as a placeholder too.
    // A '%' at the very end is not matched.
    static const std::regex placeholder("%.");
    std::vector<std::string> found;
    for (auto it = std::sregex_iterator(text.begin(), text.end(), placeholder); it != std::sregex_iterator(); ++it)
        found.push_back(it->str());
    return found;
}

// The engine language is global state. Each lookup sets it, reads the text and resets it to 0, so
// no later test inherits a language.
std::string TextIn(std::uint16_t langId, unsigned id)
{
    SetEngineLanguage(langId);
    std::string text = U8(LoadEngineText(id));
    SetEngineLanguage(0);
    return text;
}

TEST(EngineCatalogue, HoldsExactlyTheNinetyFiveLanguages)
{
    // Collects the ids in table order, so a row that is moved fails the comparison just as a
    // missing row does.
    std::vector<std::uint16_t> ids;
    for (const auto& row : EngineLanguageTable())
        ids.push_back(row.langId);
    EXPECT_EQ(ids, kLanguages);
}

// Every translation keeps the English placeholders in their order, and is a translation, not a copy.
TEST(EngineCatalogue, EveryLanguageTranslatesEveryTextWithTheEnglishPlaceholders)
{
    for (const auto& row : EngineLanguageTable()) {
        // row.texts is indexed in parallel with kEngineTextIds, so entry i of every row must hold
        // the text for that id.
        for (std::size_t i = 0; i < kEngineTextIds.size(); ++i) {
            // English comes from a lookup in 0x0409, not from the row. The English row is
            // therefore checked against itself.
            const std::string english = TextIn(0x0409, kEngineTextIds[i]);
            const std::string text = U8(row.texts[i]);
            SCOPED_TRACE(::testing::Message() << "language 0x" << std::hex << row.langId << ", text " << std::dec << kEngineTextIds[i]);
            // Comparing the placeholder lists catches a placeholder that is missing, added or
            // reordered. Such errors would make FormatText fill values in the wrong slots.
            EXPECT_EQ(Placeholders(text), Placeholders(english)) << text;
            // The English row is skipped here because it always equals itself.
            if (row.langId != 0x0409) {
                EXPECT_NE(text, english);
            }
            // The translation must keep as many line breaks as the English text, so multi-line
            // messages keep their shape.
            EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), std::count(english.begin(), english.end(), '\n'));
        }
    }
}

struct LookupCase {
    const char* name;
    std::uint16_t langId;
    unsigned textId;
    std::string expected;
};

class Lookup : public ::testing::TestWithParam<LookupCase> {};

TEST_P(Lookup, FindsTheText)
{
    // Lookup goes through TextIn, so each case also exercises the fallback for ids that have no
    // row of their own.
    EXPECT_EQ(TextIn(GetParam().langId, GetParam().textId), GetParam().expected);
}

// Expected values built with TextIn are computed when the case list is constructed. Ids 0x0809 and
// 0x0807 expect the English text, as does the unset id 0. The unknown text id 13 expects an empty
// string.
INSTANTIATE_TEST_SUITE_P(Engine, Lookup,
                         ::testing::Values(LookupCase{"English", 0x0409, 8, "Total processed data in bytes: %u."},
                                           LookupCase{"German", 0x0407, 8, "Insgesamt verarbeitete Daten in Bytes: %u."},
                                           LookupCase{"GermanErrorOne", 0x0407, 10, "Fehler 1: Die Datei kann nicht geöffnet werden. %s"},
                                           LookupCase{"GermanWhole", 0x0407, 29, "gesamter Erholungsprozess"},
                                           LookupCase{"Japanese", 0x0411, 29, "全回復プロセス"},
                                           LookupCase{"NeutralGerman", 0x0007, 29, "gesamter Erholungsprozess"},
                                           LookupCase{"NeutralPortuguese", 0x0016, 29, TextIn(0x0816, 29)},
                                           LookupCase{"NeutralFrench", 0x000C, 7, TextIn(0x040C, 7)},
                                           LookupCase{"NeutralItalian", 0x0010, 9, TextIn(0x0410, 9)},
                                           LookupCase{"Irish", 0x003C, 29, TextIn(0x003C, 29)},
                                           LookupCase{"EnglishUnitedKingdom", 0x0809, 7, "Analyzing the source file ..."},
                                           LookupCase{"SwissGermanIsNotNeutral", 0x0807, 7, "Analyzing the source file ..."},
                                           LookupCase{"Unset", 0x0000, 29, "whole recovery process"},
                                           LookupCase{"UnknownTextId", 0x0407, 13, ""}),
                         [](const auto& info) { return std::string(info.param.name); });

// The neutral cases above would also pass if both sides fell back to English. This test rules that
// out.
TEST(EngineCatalogue, NeutralRequestsDifferFromEnglish)
{
    for (std::uint16_t neutral : {0x0007, 0x000C, 0x0010, 0x0016})
        EXPECT_NE(TextIn(neutral, 7), TextIn(0x0409, 7)) << std::hex << neutral;
}

TEST(FormatText, FillsPlaceholdersInOrderWith64BitCounts)
{
    // Fills %s and %u in order and turns %% into %. It leaves %d as it is. 5000000000 needs more
    // than 32 bits, so %u has to take a 64-bit count.
    EXPECT_EQ(U8(FormatText(u"%s has %u bytes, 100%% sure; %d stays", {u"a.wav", std::uint64_t{5000000000}})),
              "a.wav has 5000000000 bytes, 100% sure; %d stays");
    // Placeholders without arguments are filled with nothing.
    EXPECT_EQ(U8(FormatText(u"missing %s and %u", {})), "missing  and ");
}

// In a right-to-left language a path or a count is isolated, so "/m/a.wav" is not shown as "m/a.wav/" at the line's end;
// left-to-right languages get the plain text.
TEST(FormatText, IsolatesFilledValuesOnlyInRightToLeftLanguages)
{
    const std::u16string pattern = u"%s: %u";
    for (const auto& [langId, rightToLeft] : std::vector<std::pair<std::uint16_t, bool>>{{0x0401, true},
                                                                                         {0x040D, true},
                                                                                         {0x0429, true},
                                                                                         {0x0420, true},
                                                                                         {0x0463, true},
                                                                                         {0x0465, true},
                                                                                         {0x0480, true},
                                                                                         {0x0C01, true},
                                                                                         {0x0409, false},
                                                                                         {0x0407, false},
                                                                                         {0x0411, false},
                                                                                         {0x041E, false},
                                                                                         {0x0000, false}}) {
        // Set before formatting and reset right after, because isolation depends on the global
        // language.
        SetEngineLanguage(langId);
        const std::string text = U8(FormatText(pattern, {u"/m/a.wav", std::uint64_t{12}}));
        SetEngineLanguage(0);
        // Each filled value, not the literal ": ", is wrapped between U+2068 (first strong
        // isolate) and U+2069 (pop directional isolate).
        EXPECT_EQ(text, rightToLeft ? "\u2068/m/a.wav\u2069: \u206812\u2069" : "/m/a.wav: 12") << std::hex << langId;
    }
}

struct CauseCase {
    int cause;
    std::string description;
};

class FileErrorText : public ::testing::TestWithParam<CauseCase> {};

TEST_P(FileErrorText, DescribesTheCauseWithTheFileName)
{
    const CFileException error(GetParam().cause, 0, u"/m/a.wav");
    // Text id 10 supplies the "Error 1: Cannot open the file." prefix. The cause's description
    // follows, with the file name put in.
    EXPECT_EQ(U8(FormatEngineError(error, 10)), "Error 1: Cannot open the file. " + GetParam().description);
}

// Cause 99, outside 0 to 14, gets the generic "No error message is available."
INSTANTIATE_TEST_SUITE_P(
    Engine, FileErrorText,
    ::testing::Values(CauseCase{0, "No error occurred."}, CauseCase{1, "An unknown error occurred while accessing /m/a.wav."},
                      CauseCase{2, "/m/a.wav was not found."}, CauseCase{3, "/m/a.wav contains an incorrect path."},
                      CauseCase{4, "Could not open /m/a.wav because there are too many open files."},
                      CauseCase{5, "Access to /m/a.wav was denied."},
                      CauseCase{6, "An incorrect file handle was associated with /m/a.wav."},
                      CauseCase{7, "Could not remove /m/a.wav because it is the current directory."},
                      CauseCase{8, "Could not create /m/a.wav because the directory is full."}, CauseCase{9, "Seek failed on /m/a.wav"},
                      CauseCase{10, "Encountered a hardware I/O error while accessing /m/a.wav."},
                      CauseCase{11, "Encountered a sharing violation while accessing /m/a.wav."},
                      CauseCase{12, "Encountered a locking violation while accessing /m/a.wav."},
                      CauseCase{13, "Disk full while accessing /m/a.wav."}, CauseCase{14, "Attempted to access /m/a.wav past its end."},
                      CauseCase{99, "No error message is available."}));

TEST(FileErrorText, UnnamedFileAndOverlongDescriptions)
{
    // An empty name is shown as "an unnamed file". Text id 11 supplies the "Error 2: General
    // error." prefix.
    EXPECT_EQ(U8(FormatEngineError(CFileException(2, 0, u""), 10)), "Error 1: Cannot open the file. an unnamed file was not found.");
    const std::u16string longName(5000, u'x');
    const std::u16string text = FormatEngineError(CFileException(2, 0, longName), 11);
    // The description is cut to 4095 characters. With a 5000-character name, only the first 4095
    // x's remain and " was not found." is lost entirely.
    EXPECT_EQ(text, u"Error 2: General error. " + longName.substr(0, 4095));
}

struct ErrnoCase {
    int osError;
    int cause;
};

class ErrnoToCause : public ::testing::TestWithParam<ErrnoCase> {};

TEST_P(ErrnoToCause, Maps)
{
    EXPECT_EQ(CFileException::OsErrorToCause(GetParam().osError), GetParam().cause);
}

// Several errno values share a cause, for example ENOTDIR and ENAMETOOLONG both give 3. EINVAL
// expects cause 1, whose description reports an unknown error.
INSTANTIATE_TEST_SUITE_P(Engine, ErrnoToCause,
                         ::testing::Values(ErrnoCase{ENOENT, 2}, ErrnoCase{ENOTDIR, 3}, ErrnoCase{ENAMETOOLONG, 3}, ErrnoCase{EMFILE, 4},
                                           ErrnoCase{ENFILE, 4}, ErrnoCase{EACCES, 5}, ErrnoCase{EPERM, 5}, ErrnoCase{EISDIR, 5},
                                           ErrnoCase{EBADF, 6}, ErrnoCase{EIO, 10}, ErrnoCase{EWOULDBLOCK, 11}, ErrnoCase{ENOSPC, 13},
                                           ErrnoCase{EINVAL, 1}));

}  // namespace
}  // namespace kstrn::test
