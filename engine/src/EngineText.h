// The engine's texts in the selected language, and the filling of their placeholders.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

namespace kstrn {

class CFileException;

enum EngineTextId : unsigned {
    kTextAnalyzingSource = 7,
    kTextTotalProcessed = 8,
    kTextAnalyzingSample = 9,
    kTextCannotOpen = 10,
    kTextGeneralError = 11,
    kTextUnknownError = 12,
    kTextShareViolation = 28,
    kTextWholeProcess = 29,
    kTextFormatFromAudio = 30,
    kTextFormatNotFromAudio = 31,
};

// The language of every text the engine produces: a Windows language identifier, 0 until a repair sets it.
void SetEngineLanguage(std::uint16_t langId);
std::uint16_t GetEngineLanguage();

// The text in the current language; a neutral identifier finds its language; else US English; else empty.
std::u16string LoadEngineText(unsigned id);

// One argument of FormatText: a text for %s or a number for %u.
struct TextArg {
    TextArg(std::u16string_view text) : text(text) {}
    TextArg(const std::u16string& text) : text(text) {}
    TextArg(const char16_t* text) : text(text) {}
    TextArg(std::uint64_t number) : number(number), isNumber(true) {}
    std::u16string_view text;
    std::uint64_t number = 0;
    bool isNumber = false;
};

// printf-style filling of %s, %u and %%; counts are 64-bit so large totals never wrap.
std::u16string FormatText(std::u16string_view pattern, std::initializer_list<TextArg> args);

// Text id filled with the description of a file error (cut to 4095 characters).
std::u16string FormatEngineError(const CFileException& error, unsigned id);

// Text id filled with a ready description, such as "Out of memory.".
std::u16string FormatEngineError(std::u16string_view description, unsigned id);

inline constexpr std::u16string_view kNoErrorMessage = u"No error message is available.";
inline constexpr std::u16string_view kOutOfMemory = u"Out of memory.";

}  // namespace kstrn
