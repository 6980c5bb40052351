// Text lookup by language with its fallbacks, and placeholder filling.
#include "EngineText.h"

#include <algorithm>
#include <atomic>

#include "CFileException.h"
#include "EngineTextTable.h"
#include "TextDirection.h"

namespace kstrn {
namespace {

constexpr std::uint16_t kEnglishUS = 0x0409;
constexpr std::size_t kMaxDescription = 4095;

// Repairs run one at a time per caller; atomic so that concurrent callers never race on it.
std::atomic<std::uint16_t> g_wLangID{0};

std::uint16_t PrimaryLanguage(std::uint16_t langId)
{
    return langId & 0x3FF;
}

const EngineLanguageTexts* FindRow(std::uint16_t langId)
{
    const auto table = EngineLanguageTable();
    const auto it = std::lower_bound(table.begin(), table.end(), langId,
                                     [](const EngineLanguageTexts& row, std::uint16_t id) { return row.langId < id; });
    return it != table.end() && it->langId == langId ? &*it : nullptr;
}

// A neutral identifier (sub-language 0, as the program sends for German, French, Italian and
// Portuguese) names the language without a region: take the first row of that language.
const EngineLanguageTexts* FindNeutralRow(std::uint16_t langId)
{
    if (langId == 0 || langId != PrimaryLanguage(langId))
        return nullptr;
    for (const auto& row : EngineLanguageTable())
        if (PrimaryLanguage(row.langId) == langId)
            return &row;
    return nullptr;
}

const char16_t* TextOfRow(const EngineLanguageTexts* row, unsigned id)
{
    if (!row)
        return nullptr;
    for (std::size_t i = 0; i < kEngineTextIds.size(); ++i)
        if (kEngineTextIds[i] == id)
            return row->texts[i];
    return nullptr;
}

}  // namespace

void SetEngineLanguage(std::uint16_t langId)
{
    g_wLangID.store(langId);
}

std::uint16_t GetEngineLanguage()
{
    return g_wLangID.load();
}

std::u16string LoadEngineText(unsigned id)
{
    const std::uint16_t lang = GetEngineLanguage();
    for (const EngineLanguageTexts* row : {FindRow(lang), FindNeutralRow(lang), FindRow(kEnglishUS)})
        if (const char16_t* text = TextOfRow(row, id))
            return text;
    return {};
}

std::u16string FormatText(std::u16string_view pattern, std::initializer_list<TextArg> args)
{
    // In a right-to-left language a path or a number keeps its own order within the sentence.
    const bool isolate = kestrune::IsRightToLeftLanguage(GetEngineLanguage());
    std::u16string out;
    auto next = args.begin();
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        const char16_t c = pattern[i];
        const char16_t spec = i + 1 < pattern.size() ? pattern[i + 1] : u'\0';
        if (c != u'%' || (spec != u's' && spec != u'u' && spec != u'%')) {
            out.push_back(c);
            continue;
        }
        ++i;
        if (spec == u'%') {
            out.push_back(u'%');
        } else if (next != args.end()) {
            if (isolate)
                out.push_back(kestrune::kFirstStrongIsolate);
            if (next->isNumber) {
                const std::string digits = std::to_string(next->number);
                out.append(digits.begin(), digits.end());
            } else {
                out.append(next->text);
            }
            if (isolate)
                out.push_back(kestrune::kPopDirectionalIsolate);
            ++next;
        }
    }
    return out;
}

std::u16string FormatEngineError(const CFileException& error, unsigned id)
{
    std::u16string description;
    if (!error.GetErrorMessage(description))
        description = kNoErrorMessage;
    return FormatEngineError(description, id);
}

std::u16string FormatEngineError(std::u16string_view description, unsigned id)
{
    return FormatText(LoadEngineText(id), {description.substr(0, kMaxDescription)});
}

}  // namespace kstrn
