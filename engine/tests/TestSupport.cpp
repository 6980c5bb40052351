// Implementation of the engine test helpers.
#include "TestSupport.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <stdexcept>

#include "Utf.h"

namespace kstrn::test {

// Builds the byte sources the engine tests use and runs the engine with a recording callback. The
// builders make little-endian fields, format records, tones, noise, and RIFF and Wave64 chunks;
// all return Bytes that combine through Concat, and ChunkBody walks a RIFF image back apart.
// Repair fills a TOptionsStruct and call block from RepairOptions, then calls KSTRN_MaskCallBlock
// and KSTRN_Repair. RecordReport turns each callback into a code and text in a RepairRun, keeping
// the output path and written count and answering stop queries. RepairRun's accessors filter and
// render those reports; TempDir gives a test a directory it removes, contents included.
std::string U8(std::u16string_view text)
{
    return ToUtf8(text);
}

std::u16string U16(std::string_view text)
{
    return FromUtf8(text);
}

TempDir::TempDir(const std::string& parent)
{
    std::string pattern = parent + "/kstrn-test-XXXXXX";
    // mkdtemp fills in the XXXXXX in place, so the pattern must be a writable buffer.
    if (!mkdtemp(pattern.data()))
        throw std::runtime_error("mkdtemp failed");
    m_path = pattern;
}

TempDir::~TempDir()
{
    std::error_code ignored;
    // Owner permissions are added first so remove_all can enter directories a test made read-only.
    // Errors are ignored so the destructor never throws.
    std::filesystem::permissions(m_path, std::filesystem::perms::owner_all, std::filesystem::perm_options::add, ignored);
    std::filesystem::remove_all(m_path, ignored);
}

Bytes ReadBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    // A missing file yields empty Bytes rather than an error.
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

void WriteBytes(const std::string& path, const Bytes& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!out)
        throw std::runtime_error("cannot write " + path);
}

bool Exists(const std::string& path)
{
    std::error_code ignored;
    return std::filesystem::exists(path, ignored);
}

// Lowest byte first: 0x12345678 becomes 78 56 34 12. The caller must provide at + 4 bytes.
void PutLE32(Bytes& bytes, std::size_t at, std::uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        bytes[at + i] = static_cast<std::uint8_t>(value >> (8 * i));
}

std::uint32_t GetLE32(const Bytes& bytes, std::size_t at)
{
    // The top byte is widened before the shift by 24, so values of 0x80 and above do not shift
    // into the sign bit of an int.
    return bytes[at] | (bytes[at + 1] << 8) | (bytes[at + 2] << 16) | (static_cast<std::uint32_t>(bytes[at + 3]) << 24);
}

Bytes LE32(std::uint32_t value)
{
    Bytes b(4);
    PutLE32(b, 0, value);
    return b;
}

Bytes Text(std::string_view text)
{
    return Bytes(text.begin(), text.end());
}

Bytes Concat(std::initializer_list<Bytes> parts)
{
    Bytes all;
    for (const Bytes& part : parts)
        all.insert(all.end(), part.begin(), part.end());
    return all;
}

// Lays out tag, channels, rate, byte rate, block align and bits as 16 little-endian bytes. For (1,
// 2, 48000, 24), align is 6 and byte rate is 288000. Bits below 8, such as 4, give 0 for both.
Bytes FormatRecord(std::uint16_t tag, std::uint16_t channels, std::uint32_t rate, std::uint16_t bits)
{
    const std::uint16_t align = static_cast<std::uint16_t>(bits / 8 * channels);
    Bytes r(16);
    r[0] = tag & 0xFF, r[1] = tag >> 8;
    r[2] = channels & 0xFF, r[3] = channels >> 8;
    PutLE32(r, 4, rate);
    PutLE32(r, 8, bits / 8u * channels * rate);
    r[12] = align & 0xFF, r[13] = align >> 8;
    r[14] = bits & 0xFF, r[15] = bits >> 8;
    return r;
}

Bytes ToneAudio(std::size_t count, unsigned seed)
{
    Bytes audio(count);
    // f1 grows with the seed, and seed 0 leaves only the second tone.
    const double f1 = 220.0 * seed, f2 = 331.0 + seed;
    // Writes 16-bit little-endian samples as if at 44100 per second, with sample index i / 2. An
    // odd count leaves the last byte 0.
    for (std::size_t i = 0; i + 1 < count; i += 2) {
        const double t = static_cast<double>(i / 2) / 44100.0;
        const double v = 9000.0 * std::sin(2 * M_PI * f1 * t) + 5000.0 * std::sin(2 * M_PI * f2 * t);
        const auto s = static_cast<std::int16_t>(std::lround(v));
        audio[i] = static_cast<std::uint8_t>(s & 0xFF);
        audio[i + 1] = static_cast<std::uint8_t>((s >> 8) & 0xFF);
    }
    return audio;
}

void PutSample(Bytes& out, double value, std::uint16_t bits, std::uint16_t tag)
{
    // For float tag 3, 32 bits stores the float and any other width stores that many leading bytes
    // of the double, all in native byte order.
    if (tag == 3) {
        const float f = static_cast<float>(value);
        const auto* bytes = bits == 32 ? reinterpret_cast<const std::uint8_t*>(&f) : reinterpret_cast<const std::uint8_t*>(&value);
        out.insert(out.end(), bytes, bytes + bits / 8);
    } else if (bits == 8) {
        // Unsigned 8-bit, centred on 128: a value from -1 to 1 maps to 1 through 255.
        out.push_back(static_cast<std::uint8_t>(128 + std::lround(value * 127)));
    } else {
        // Scales to the largest positive value for the width (8388607 for 24 bits) and writes bits
        // / 8 bytes, lowest first.
        const auto v = static_cast<std::int64_t>(std::llround(value * static_cast<double>((1ll << (bits - 1)) - 1)));
        for (int i = 0; i < bits / 8; ++i)
            out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
    }
}

Bytes ToneFrames(std::size_t frames, std::uint16_t channels, std::uint16_t bits, std::uint16_t tag, double level)
{
    Bytes audio;
    audio.reserve(frames * channels * bits / 8);
    for (std::size_t i = 0; i < frames; ++i) {
        const double t = static_cast<double>(i) / 48000.0;
        // Swell varies between 0.5 and 1.0, so the level rises and falls slowly.
        const double swell = 0.75 + 0.25 * std::sin(2 * M_PI * 0.7 * t);
        for (std::uint16_t c = 0; c < channels; ++c) {
            // Each channel shifts both frequencies and the phase, so the interleaved channels
            // differ.
            const double v = 0.6 * std::sin(2 * M_PI * (196.0 + 61.0 * c) * t) + 0.4 * std::sin(2 * M_PI * (523.0 + 37.0 * c) * t + c);
            PutSample(audio, level * swell * v, bits, tag);
        }
    }
    return audio;
}

Bytes RandomBytes(std::size_t count, unsigned seed)
{
    std::mt19937 rng(seed);
    Bytes bytes(count);
    for (auto& b : bytes)
        b = static_cast<std::uint8_t>(rng());
    return bytes;
}

Bytes Chunk(std::string_view id, const Bytes& body)
{
    Bytes chunk = Concat({Text(id), LE32(static_cast<std::uint32_t>(body.size())), body});
    // An odd body gets one zero pad byte that the size field does not count, keeping chunks at
    // even offsets.
    if (body.size() % 2)
        chunk.push_back(0);
    return chunk;
}

Bytes RiffWave(const Bytes& chunks)
{
    // The RIFF size counts the 4-byte "WAVE" plus the chunks.
    return Concat({Text("RIFF"), LE32(static_cast<std::uint32_t>(chunks.size() + 4)), Text("WAVE"), chunks});
}

Bytes Wave64Chunk(std::string_view id, const Bytes& body)
{
    const Bytes guidTail = {0xF3, 0xAC, 0xD3, 0x11, 0x8C, 0xD1, 0x00, 0xC0, 0x4F, 0x8E, 0xDB, 0x8A};
    // The size counts the 24-byte header (id, 12-byte tail, 8-byte size) plus the body, and the
    // chunk is zero-padded to a multiple of 8: a 16-byte body gives size 40, an 8-byte body size
    // 32.
    const std::uint64_t size = 24 + body.size();
    Bytes chunk = Concat({Text(id), guidTail, LE32(static_cast<std::uint32_t>(size)), LE32(static_cast<std::uint32_t>(size >> 32)), body});
    chunk.resize((chunk.size() + 7) / 8 * 8, 0);
    return chunk;
}

Bytes Wave64(const Bytes& chunks)
{
    const Bytes riffGuid = {'r', 'i', 'f', 'f', 0x2E, 0x91, 0xCF, 0x11, 0xA5, 0xD6, 0x28, 0xDB, 0x04, 0xC1, 0x00, 0x00};
    const Bytes wave = Wave64Chunk("wave", {});
    // 40 covers the 16-byte id, the 8-byte size and the 16-byte wave id taken from Wave64Chunk.
    // The high half of the size is written as 0.
    const auto size = static_cast<std::uint32_t>(40 + chunks.size());
    return Concat({riffGuid, LE32(size), LE32(0), Bytes(wave.begin(), wave.begin() + 16), chunks});
}

Bytes ChunkBody(const Bytes& riff, std::string_view id)
{
    // Starts after the 12-byte RIFF header and stops when fewer than 8 bytes remain. Bodies are
    // clipped at the end of the image, the pad byte after odd sizes is skipped, and empty Bytes
    // mean the id was not found.
    for (std::size_t at = 12; at + 8 <= riff.size();) {
        const std::uint32_t size = GetLE32(riff, at + 4);
        if (std::string_view(reinterpret_cast<const char*>(&riff[at]), 4) == id)
            return Bytes(riff.begin() + static_cast<std::ptrdiff_t>(at + 8),
                         riff.begin() + static_cast<std::ptrdiff_t>(std::min<std::size_t>(riff.size(), at + 8 + size)));
        at += 8 + size + (size & 1);
    }
    return {};
}

Bytes ExtensibleFmt(std::uint16_t subFormat, std::uint16_t channels, std::uint16_t bits)
{
    const Bytes guidTail = {0x00, 0x00, 0x00, 0x00, 0x10, 0x00, 0x80, 0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};
    // After the 16-byte record come the extension size 22 and the valid bits, a channel mask of 3
    // for two channels or 4 otherwise, and the low byte of the sub-format.
    return Concat({FormatRecord(0xFFFE, channels, 48000, bits),
                   {22, 0, static_cast<std::uint8_t>(bits), 0},
                   LE32(channels == 2 ? 3 : 4),
                   {static_cast<std::uint8_t>(subFormat), 0},
                   guidTail});
}

Bytes Damaged(Bytes bytes, std::size_t at, const Bytes& with)
{
    // Overwrites without growing, so at + with.size() must fit inside bytes.
    std::copy(with.begin(), with.end(), bytes.begin() + static_cast<std::ptrdiff_t>(at));
    return bytes;
}

Bytes CanonicalWav(const Bytes& record, const Bytes& audio)
{
    const auto size = static_cast<std::uint32_t>(audio.size());
    // A 44-byte header: 5000 bytes of audio give a RIFF size of 5036. Odd audio is not padded.
    return Concat({Text("RIFF"), LE32(size + 36), Text("WAVEfmt "), LE32(16), record, Text("data"), LE32(size), audio});
}

namespace {

struct Recorder {
    RepairRun run;
    // -1 answers every stop query with 0.
    int stopAtQuery = -1;
    int queries = 0;
};

std::int32_t RecordReport(std::uint32_t code, void* param, void* userData)
{
    auto& rec = *static_cast<Recorder*>(userData);
    std::string arg;
    switch (code) {
    case KSTRN_REPORT_PROGRESS:
        arg = std::to_string(*static_cast<const std::uint8_t*>(param));
        break;
    case KSTRN_REPORT_END:
        rec.run.written = *static_cast<const std::uint64_t*>(param);
        arg = std::to_string(rec.run.written);
        break;
    case KSTRN_REPORT_CHUNK: {
        const auto* chunk = static_cast<const TChunkReport*>(param);
        arg = std::string(chunk->id, sizeof chunk->id) + "@" + std::to_string(chunk->qwOffset) + ":" + std::to_string(chunk->dwSize) +
              (chunk->dwState == KSTRN_CHUNK_INTACT ? "" : " broken");
        break;
    }
    case KSTRN_REPORT_UNREADABLE: {
        const auto* range = static_cast<const std::uint64_t*>(param);
        arg = std::to_string(range[0]) + "+" + std::to_string(range[1]);
        break;
    }
    case KSTRN_REPORT_STOP_QUERY:
        rec.run.reports.push_back({code, {}});
        // With stopAtQuery N, queries 0 to N-1 answer 0 and query N and later answer 1, so 0 stops
        // at the first query. The query is stored with empty text and returns before the shared
        // push below.
        return rec.stopAtQuery >= 0 && rec.queries++ >= rec.stopAtQuery ? 1 : 0;
    default:
        // Every code not listed above is read as a char16_t string.
        arg = U8(static_cast<const char16_t*>(param));
        if (code == KSTRN_REPORT_OUTPUT_PATH)
            rec.run.outputPath = arg;
        break;
    }
    rec.run.reports.push_back({code, arg});
    return 0;
}

int CallEngine(const std::string& src, const RepairOptions& options, TRepairCallback callback, void* userData,
               TRepairResult* result = nullptr)
{
    const std::u16string src16 = U16(src);
    // The output is found through the KSTRN_REPORT_OUTPUT_PATH report that RecordReport keeps, not
    // from this path.
    const std::u16string dst16 = u"/nowhere/ignored.wav";
    const std::u16string sample16 = U16(options.sampleFile);
    // The converted strings live until the call returns, so the c_str pointers stay valid. An
    // unset temp dir or empty sample file passes nullptr.
    const std::u16string tempDir16 = U16(options.tempDir.value_or(""));
    TOptionsStruct record{};
    record.wLangID = options.langId;
    record.lpszTempDirStr = options.tempDir ? tempDir16.c_str() : nullptr;
    record.lpszSampleFile = options.sampleFile.empty() ? nullptr : sample16.c_str();
    record.wNumChannels = options.channels;
    record.dwSampleRate = options.rate;
    record.wBitsPerSample = options.bits;
    // The result pointer travels as an integer field of the block.
    TRepairCallBlock block{src16.c_str(), &record, reinterpret_cast<std::uintptr_t>(result), dst16.c_str(), callback, userData};
    KSTRN_MaskCallBlock(&block);
    return KSTRN_Repair(&block);
}

}  // namespace

RepairRun Repair(const std::string& src, const RepairOptions& options, int stopAtQuery, TRepairResult* result)
{
    Recorder rec;
    rec.stopAtQuery = stopAtQuery;
    rec.run.result = CallEngine(src, options, RecordReport, &rec, result);
    return rec.run;
}

int RepairWithoutCallback(const std::string& src, const RepairOptions& options)
{
    return CallEngine(src, options, nullptr, nullptr);
}

std::vector<std::string> RepairRun::Rendered(bool withStopQueries) const
{
    std::vector<std::string> lines;
    for (const Report& r : reports) {
        if (r.code == KSTRN_REPORT_STOP_QUERY && !withStopQueries)
            continue;
        // A stop query renders as the fixed text "1575" rather than code:arg, because it carries
        // no argument.
        lines.push_back(r.code == KSTRN_REPORT_STOP_QUERY ? "1575" : std::to_string(r.code) + ":" + r.arg);
    }
    return lines;
}

std::vector<std::string> RepairRun::TextsOf(std::uint32_t code) const
{
    std::vector<std::string> texts;
    for (const Report& r : reports)
        if (r.code == code)
            texts.push_back(r.arg);
    return texts;
}

std::vector<int> RepairRun::Percents() const
{
    std::vector<int> percents;
    // Progress texts were built with std::to_string, so std::stoi reads them back.
    for (const std::string& p : TextsOf(KSTRN_REPORT_PROGRESS))
        percents.push_back(std::stoi(p));
    return percents;
}

std::size_t RepairRun::Count(std::uint32_t code) const
{
    return TextsOf(code).size();
}

bool CommandSucceeds(const std::string& command)
{
    // Output is discarded; only an exit status of 0 counts as success.
    return std::system((command + " >/dev/null 2>&1").c_str()) == 0;
}

std::string CommandOutput(const std::string& command)
{
    std::string out;
    // If popen fails the result is empty; otherwise output is read until end of file.
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char buf[4096];
        std::size_t n;
        while ((n = fread(buf, 1, sizeof buf, pipe)) > 0)
            out.append(buf, n);
        pclose(pipe);
    }
    return out;
}

}  // namespace kstrn::test
