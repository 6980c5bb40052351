// Summary lines and JSON objects for repaired files.
#include "FileResult.h"

#include <cmath>
#include <cstdio>

namespace kestrune::cli {
namespace {

// Length of the well-formed UTF-8 sequence at `i`, or 0: overlong forms and surrogates are not well-formed.
std::size_t Utf8SequenceLength(const std::string& text, std::size_t i)
{
    // The second byte's range does the exclusions. After 0xE0 it must be A0..BF (no overlong
    // forms), after 0xED 80..9F (no surrogates), after 0xF0 90..BF, and after 0xF4 80..8F (nothing
    // above U+10FFFF). Lead bytes C0, C1, F5..FF and stray continuation bytes get length 0.
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned char c = byte(i);
    std::size_t length = 0;
    unsigned char low = 0x80, high = 0xBF;  // the range of the second byte
    if (c >= 0xC2 && c <= 0xDF) {
        length = 2;
    } else if (c >= 0xE0 && c <= 0xEF) {
        length = 3;
        low = c == 0xE0 ? 0xA0 : 0x80;
        high = c == 0xED ? 0x9F : 0xBF;
    } else if (c >= 0xF0 && c <= 0xF4) {
        length = 4;
        low = c == 0xF0 ? 0x90 : 0x80;
        high = c == 0xF4 ? 0x8F : 0xBF;
    }
    // The length and size tests run before any byte past `i` is read, so a sequence cut off at the
    // end of the text returns 0 without reading out of range.
    if (length == 0 || i + length > text.size() || byte(i + 1) < low || byte(i + 1) > high)
        return 0;
    // The bytes after the second only need the continuation pattern 10xxxxxx.
    for (std::size_t k = 2; k < length; ++k)
        if ((byte(i + k) & 0xC0) != 0x80)
            return 0;
    return length;
}

}  // namespace

// JSON string with escapes. Bytes that are not UTF-8 (possible in file names) become the lone
// surrogates U+DC80..U+DCFF, as the engine itself spells them, so distinct names stay distinct.
std::string Quote(const std::string& text)
{
    std::string out = "\"";
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        char escape[8];
        if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c == '\n') {
            out += "\\n";
        } else if (c < 0x20) {
            std::snprintf(escape, sizeof escape, "\\u%04x", c);
            out += escape;
        } else if (c < 0x80) {
            out += static_cast<char>(c);
        } else if (const std::size_t length = Utf8SequenceLength(text, i)) {
            out.append(text, i, length);
            i += length - 1;
        } else {
            std::snprintf(escape, sizeof escape, "\\udc%02x", c);
            out += escape;
        }
    }
    return out + "\"";
}

// One line of text whatever the name holds: control characters are shown escaped.
std::string Printable(const std::string& text)
{
    // Bytes from 0x80 up pass through unchanged. Other controls and DEL appear as \x escapes, so
    // ESC (0x1B) shows as "\x1b".
    std::string out;
    for (const char ch : text) {
        const auto c = static_cast<unsigned char>(ch);
        if (c == '\n') {
            out += "\\n";
        } else if (c == '\t') {
            out += "\\t";
        } else if (c < 0x20 || c == 0x7F) {
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\x%02x", c);
            out += escape;
        } else {
            out += ch;
        }
    }
    return out;
}

namespace {

// A message on one line: the engine's texts break lines where a dialog would.
std::string OneLine(std::string text)
{
    // Newlines become spaces before Printable runs, so they are not shown as \n.
    for (char& c : text)
        if (c == '\n')
            c = ' ';
    return Printable(text);
}

}  // namespace

std::string FormatDuration(double seconds)
{
    // Rounding to tenths before splitting keeps the carries right: 59.96 s gives 600 tenths and
    // "1:00.0". 3725.4 s gives 37254 tenths, so h 1, m 62 % 60 = 2, s 3725 % 60 = 5, t 4, which
    // prints "1:02:05.4".
    const auto tenths = static_cast<long long>(std::llround(seconds * 10));
    const long long h = tenths / 36000, m = tenths / 600 % 60, s = tenths / 10 % 60, t = tenths % 10;
    char text[48];
    if (h > 0)
        std::snprintf(text, sizeof text, "%lld:%02lld:%02lld.%lld", h, m, s, t);
    else
        std::snprintf(text, sizeof text, "%lld:%02lld.%lld", m, s, t);
    return text;
}

std::string FormatSize(std::uint64_t bytes)
{
    // Units are decimal. The 999.95 threshold moves up a unit any value that %.1f would print as
    // 1000.0. 999960 bytes is 999.96 kB, which becomes 1.0 MB. The unit stops at TB.
    static const char* const units[] = {"kB", "MB", "GB", "TB"};
    if (bytes < 1000)
        return std::to_string(bytes) + " B";
    double value = static_cast<double>(bytes) / 1000;
    int unit = 0;
    while (value >= 999.95 && unit < 3) {
        value /= 1000;
        ++unit;
    }
    char text[32];
    std::snprintf(text, sizeof text, "%.1f %s", value, units[unit]);
    return text;
}

std::string VerdictText(const AudioVerdict& v)
{
    // Almost-silent audio is named as such, and its roughness is not shown.
    if (v.almostSilent)
        return "almost all silence";
    char text[64];
    std::snprintf(text, sizeof text, "sounds like %s (roughness %.2f)", v.soundsLikeAudio ? "audio" : "noise", v.roughness);
    return text;
}

std::string SummaryLine(const FileResult& r)
{
    std::string line = Printable(r.source) + " -> " + Printable(r.output) + ": ";
    // Without a known format, only the audio size is reported.
    if (!r.format)
        return line + FormatSize(r.bytesWritten) + " of audio";
    const WrittenFormat& f = *r.format;
    line += FormatTagName(f.tag) + " " + std::to_string(f.channels) + " ch " + std::to_string(f.rate) + " Hz " + std::to_string(f.bits) +
            " bit, " + FormatDuration(f.Seconds()) + ", " + FormatSize(f.fileBytes);
    if (f.rf64)
        line += " (RF64)";
    // Only the sample, audio and defaults sources are named; chunk, record and w64 add nothing to
    // the line.
    if (r.formatSource == "sample")
        line += ", format from the sample file";
    else if (r.formatSource == "audio")
        line += ", format told from the audio";
    else if (r.formatSource == "defaults")
        line += ", no format found: the defaults were used";
    if (r.verdict)
        line += ", " + VerdictText(*r.verdict);
    return line;
}

// Each engine text becomes its own warning line, prefixed with the source name.
std::vector<std::string> WarningLines(const FileResult& r)
{
    std::vector<std::string> lines;
    for (const std::string& e : r.errors)
        lines.push_back(Printable(r.source) + ": " + OneLine(e));
    return lines;
}

std::string FailureLine(const FileResult& r)
{
    // A failure puts every engine text on the one line, each after a colon.
    std::string line = Printable(r.source) + ": not repaired";
    for (const std::string& e : r.errors)
        line += ": " + OneLine(e);
    return line;
}

std::string VerdictJson(const std::optional<AudioVerdict>& verdict)
{
    // The leading comma lets this be spliced straight after format_source. Without a verdict only
    // sounds_like_audio appears, as null, and the other two keys are left out.
    if (!verdict)
        return ",\"sounds_like_audio\":null";
    char measure[96];
    std::snprintf(measure, sizeof measure, ",\"sounds_like_audio\":%s,\"roughness\":%.3f,\"almost_silent\":%s",
                  verdict->soundsLikeAudio ? "true" : "false", verdict->roughness, verdict->almostSilent ? "true" : "false");
    return measure;
}

std::string JsonLine(const FileResult& r)
{
    // result is the number 1 or 0. format is an object, or null when none is known, and its
    // duration has three decimals.
    std::string json = "{\"source\":" + Quote(r.source) + ",\"output\":" + Quote(r.output) + ",\"result\":" + (r.repaired ? "1" : "0") +
                       ",\"bytes_written\":" + std::to_string(r.bytesWritten) + ",\"format\":";
    if (r.format) {
        const WrittenFormat& f = *r.format;
        char duration[32];
        std::snprintf(duration, sizeof duration, "%.3f", f.Seconds());
        json += "{\"container\":" + Quote(f.rf64 ? "RF64" : "WAVE") + ",\"tag\":" + std::to_string(f.tag) +
                ",\"tag_name\":" + Quote(FormatTagName(f.tag)) + ",\"channels\":" + std::to_string(f.channels) +
                ",\"rate\":" + std::to_string(f.rate) + ",\"bits\":" + std::to_string(f.bits) + ",\"duration\":" + duration + "}";
    } else {
        json += "null";
    }
    // An empty format source is written as JSON null, not as an empty string.
    json += ",\"format_source\":" + (r.formatSource.empty() ? std::string("null") : Quote(r.formatSource));
    json += VerdictJson(r.verdict);
    json += ",\"errors\":[";
    for (std::size_t i = 0; i < r.errors.size(); ++i)
        json += (i ? "," : "") + Quote(r.errors[i]);
    return json + "]}";
}

}  // namespace kestrune::cli
