// Helpers for engine tests: temporary folders, WAV fixtures, and a recorder of engine reports.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "kstrn.h"

namespace kstrn::test {

using Bytes = std::vector<std::uint8_t>;

std::string U8(std::u16string_view text);
std::u16string U16(std::string_view text);

// A fresh folder under /tmp, removed with everything in it when the object goes.
class TempDir {
public:
    explicit TempDir(const std::string& parent = "/tmp");
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::string& Path() const { return m_path; }
    std::string File(const std::string& name) const { return m_path + "/" + name; }

private:
    std::string m_path;
};

Bytes ReadBytes(const std::string& path);
void WriteBytes(const std::string& path, const Bytes& bytes);
bool Exists(const std::string& path);

// 16-byte format record with consistent derived fields.
Bytes FormatRecord(std::uint16_t tag, std::uint16_t channels, std::uint32_t rate, std::uint16_t bits);
inline Bytes PcmRecord(std::uint16_t channels = 2, std::uint32_t rate = 44100, std::uint16_t bits = 16)
{
    return FormatRecord(1, channels, rate, bits);
}
// Audio that looks like audio: a sum of tones, 16-bit little-endian samples, count bytes.
Bytes ToneAudio(std::size_t count, unsigned seed = 1);
// The same kind of audio in any sample format: per channel a sum of two tones of its own under a slow
// swell, peaking at `level` of full scale. Tag 1: 8-bit unsigned, 16, 24 or 32-bit signed; tag 3: 32 or 64-bit float.
Bytes ToneFrames(std::size_t frames, std::uint16_t channels, std::uint16_t bits, std::uint16_t tag = 1, double level = 0.5);
Bytes RandomBytes(std::size_t count, unsigned seed);
// One sample at full scale [-1, 1) in the little-endian bytes of its format (tags as for ToneFrames).
void PutSample(Bytes& out, double value, std::uint16_t bits, std::uint16_t tag);

void PutLE32(Bytes& bytes, std::size_t at, std::uint32_t value);
std::uint32_t GetLE32(const Bytes& bytes, std::size_t at);
Bytes Concat(std::initializer_list<Bytes> parts);
Bytes Text(std::string_view text);
Bytes LE32(std::uint32_t value);
// id + size + body (+ pad byte when odd).
Bytes Chunk(std::string_view id, const Bytes& body);
// "RIFF" size "WAVE" followed by the chunks, sizes consistent.
Bytes RiffWave(const Bytes& chunks);
// A Sony Wave64 chunk: the GUID of "fmt " or "data" (or any four characters with that GUID tail), the
// 64-bit size counting the 24-byte header, the body, padding to 8 bytes.
Bytes Wave64Chunk(std::string_view id, const Bytes& body);
// The riff and wave GUIDs, the 64-bit file size, then the chunks.
Bytes Wave64(const Bytes& chunks);
// The body of the first chunk with this id in a RIFF file; empty when there is none.
Bytes ChunkBody(const Bytes& riff, std::string_view id);
// The body of a WAVE_FORMAT_EXTENSIBLE fmt chunk at 48000 Hz, with the sub-format's tag in its GUID.
Bytes ExtensibleFmt(std::uint16_t subFormat, std::uint16_t channels, std::uint16_t bits);
// The bytes with `with` written over them from `at` on.
Bytes Damaged(Bytes bytes, std::size_t at, const Bytes& with);
// The canonical 44-byte header (RIFF size = data size + 36, no pad byte) followed by the audio.
Bytes CanonicalWav(const Bytes& record, const Bytes& audio);

// One report as the engine sent it, rendered as "code" or "code:argument".
struct Report {
    std::uint32_t code;
    std::string arg;
};

struct RepairOptions {
    std::uint16_t langId = 0x0409;
    std::string sampleFile;
    std::uint16_t channels = 2;
    std::uint32_t rate = 44100;
    std::uint16_t bits = 16;
    std::optional<std::string> tempDir;  // nothing: a null pointer
};

struct RepairRun {
    int result = 0;
    std::vector<Report> reports;
    std::string outputPath;     // from report 1569, empty when none came
    std::uint64_t written = 0;  // from report 1581

    std::vector<std::string> Rendered(bool withStopQueries = true) const;
    std::vector<std::string> TextsOf(std::uint32_t code) const;
    std::vector<int> Percents() const;
    std::size_t Count(std::uint32_t code) const;
};

// Runs one repair through the entry point with a recording callback. stopAtQuery: answer "stop"
// from that stop query on (0 = the first); negative never stops. A result record, when given, goes in
// the call block's reserved slot.
RepairRun Repair(const std::string& src, const RepairOptions& options = {}, int stopAtQuery = -1, TRepairResult* result = nullptr);
// The same with no callback at all.
int RepairWithoutCallback(const std::string& src, const RepairOptions& options = {});

// Whether a command exits 0 (output discarded).
bool CommandSucceeds(const std::string& command);
// Standard output of a command.
std::string CommandOutput(const std::string& command);

}  // namespace kstrn::test
