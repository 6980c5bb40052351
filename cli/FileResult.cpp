// Summary lines and JSON objects for repaired files.
#include "FileResult.h"

#include <cmath>
#include <cstdio>

namespace kestrune::cli {
namespace {

// JSON string with escapes; bytes that are not UTF-8 (possible in file names) become U+FFFD.
std::string Quote(const std::string& text)
{
    std::string out = "\"";
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c == '\n') {
            out += "\\n";
        } else if (c < 0x20) {
            char esc[8];
            std::snprintf(esc, sizeof esc, "\\u%04x", c);
            out += esc;
        } else if (c < 0x80) {
            out += static_cast<char>(c);
        } else {
            const std::size_t len = c >= 0xF0 && c < 0xF5 ? 4 : c >= 0xE0 ? 3 : c >= 0xC2 && c < 0xE0 ? 2 : 0;
            bool valid = len > 0 && i + len <= text.size();
            for (std::size_t k = 1; valid && k < len; ++k)
                valid = (static_cast<unsigned char>(text[i + k]) & 0xC0) == 0x80;
            if (valid) {
                out.append(text, i, len);
                i += len - 1;
            } else {
                out += "\\ufffd";
            }
        }
    }
    return out + "\"";
}

}  // namespace

std::string FormatDuration(double seconds)
{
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

std::string SummaryLine(const FileResult& r)
{
    std::string line = r.source + " -> " + r.output + ": ";
    if (!r.format)
        return line + FormatSize(r.bytesWritten) + " of audio";
    const WrittenFormat& f = *r.format;
    line += FormatTagName(f.tag) + " " + std::to_string(f.channels) + " ch " + std::to_string(f.rate) + " Hz " + std::to_string(f.bits) +
            " bit, " + FormatDuration(f.Seconds()) + ", " + FormatSize(f.fileBytes);
    if (f.rf64)
        line += " (RF64)";
    return line;
}

std::string FailureLine(const FileResult& r)
{
    std::string line = r.source + ": not repaired";
    for (const std::string& e : r.errors) {
        std::string flat = e;
        for (char& c : flat)
            if (c == '\n')
                c = ' ';
        line += ": " + flat;
    }
    return line;
}

std::string JsonLine(const FileResult& r)
{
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
    json += ",\"errors\":[";
    for (std::size_t i = 0; i < r.errors.size(); ++i)
        json += (i ? "," : "") + Quote(r.errors[i]);
    return json + "]}";
}

}  // namespace kestrune::cli
