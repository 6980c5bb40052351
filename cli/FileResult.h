// The outcome of one file of a run, and how it is told: a summary line or a JSON object.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "AudioVerdict.h"
#include "WrittenFormat.h"

namespace kestrune::cli {

struct FileResult {
    std::string source;
    std::string output;
    bool repaired = false;  // audio data was written and the output placed
    std::uint64_t bytesWritten = 0;
    std::optional<WrittenFormat> format;
    // Where the written format came from: "chunk", "record", "w64", "sample", "audio" or "defaults"; empty when unknown.
    std::string formatSource;
    // Whether the output sounds like audio; nothing when it cannot be judged (a codec's audio, say).
    std::optional<AudioVerdict> verdict;
    std::vector<std::string> errors;  // why it failed, or what went wrong on the way: the engine's texts or the command line's own
};

// "sounds like audio (roughness 0.21)", "sounds like noise (roughness 1.38)" or "almost all silence"
std::string VerdictText(const AudioVerdict& verdict);
// The verdict's JSON members, with their leading comma: "sounds_like_audio" null when there is none.
std::string VerdictJson(const std::optional<AudioVerdict>& verdict);
// "take1.wav -> take1_fixed.wav: PCM 2 ch 44100 Hz 16 bit, 3:21.5, 35.4 MB, sounds like audio (roughness 0.21)"
std::string SummaryLine(const FileResult& result);
// "take1.wav: <warning>" for each message of a file that was repaired all the same
std::vector<std::string> WarningLines(const FileResult& result);
// "take1.wav: not repaired: <reasons>"
std::string FailureLine(const FileResult& result);
// One JSON object on one line.
std::string JsonLine(const FileResult& result);

// A JSON string with escapes; bytes that are not UTF-8 become the lone surrogates U+DC80..U+DCFF.
std::string Quote(const std::string& text);
// One line of text whatever it holds: control characters shown escaped.
std::string Printable(const std::string& text);

// "3:21.5", or "1:02:03.4" past an hour.
std::string FormatDuration(double seconds);
// "35.4 MB", decimal units.
std::string FormatSize(std::uint64_t bytes);

}  // namespace kestrune::cli
