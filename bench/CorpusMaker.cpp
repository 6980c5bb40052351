// The corpus of the exactness benchmark: damaged recordings of speech, music and tones in every plain
// encoding, each beside the exact audio a repair should give back; and the check of an output against it.
//   corpus_maker make DIR          writes DIR/<name>.wav, its audio DIR/<name>.orig and format record DIR/<name>.fmt
//   corpus_maker same NAME OUTPUT  exits 0 when OUTPUT states the format of NAME.fmt (encoding, channels,
//                                  bits, rate) and its data chunk holds exactly the bytes of NAME.orig
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "AudioMaterial.h"
#include "TestSupport.h"

using namespace kstrn::test;

namespace {

struct Encoding {
    const char* name;
    std::uint16_t bits, tag;
};
constexpr Encoding kEncodings[] = {{"u8", 8, 1}, {"s16", 16, 1}, {"s24", 24, 1}, {"s32", 32, 1}, {"f32", 32, 3}, {"f64", 64, 3}};
constexpr unsigned kChannelCounts[] = {1, 2, 6};
constexpr std::size_t kFrames = 44100 * 3 / 2;

std::vector<double> Tones(std::size_t frames, unsigned channels)
{
    std::vector<double> samples;
    for (std::size_t f = 0; f < frames; ++f)
        for (unsigned c = 0; c < channels; ++c)
            samples.push_back(0.4 * std::sin(2 * M_PI * (220.0 * (c + 1)) * static_cast<double>(f) / 44100.0));
    return samples;
}

Bytes List()
{
    return Chunk("LIST", Concat({Text("INFO"), Chunk("INAM", Text("corpus take\0")), Chunk("ISFT", Text("a recorder\0"))}));
}

// The damages of the engine's tests, each as a function of the intact file's parts.
struct Damage {
    const char* name;
    Bytes (*make)(const Bytes& record, const Bytes& audio);
};

const Damage kDamages[] = {
    {"intact", [](const Bytes& r, const Bytes& a) { return CanonicalWav(r, a); }},
    {"data_size_zero",
     [](const Bytes& r, const Bytes& a) {
         Bytes w = CanonicalWav(r, a);
         PutLE32(w, 40, 0);
         return w;
     }},
    {"riff_and_data_size_wrong",
     [](const Bytes& r, const Bytes& a) {
         Bytes w = CanonicalWav(r, a);
         PutLE32(w, 4, 0x7FFFFFFF);
         PutLE32(w, 40, 0x7FFFFFFF);
         return w;
     }},
    {"data_header_lost", [](const Bytes& r, const Bytes& a) { return Damaged(CanonicalWav(r, a), 36, Bytes(8, 0)); }},
    {"fmt_id_lost", [](const Bytes& r, const Bytes& a) { return Damaged(CanonicalWav(r, a), 12, Bytes(4, 0)); }},
    {"header_zeroed", [](const Bytes& r, const Bytes& a) { return Damaged(CanonicalWav(r, a), 0, Bytes(44, 0)); }},
    // A LIST chunk before the data, and every byte before the audio zeroed.
    {"list_then_header_zeroed",
     [](const Bytes& r, const Bytes& a) {
         const Bytes header = RiffWave(Concat({Chunk("fmt ", r), List(), Text("data"), LE32(static_cast<std::uint32_t>(a.size()))}));
         return Concat({Bytes(header.size(), 0), a});
     }},
    {"header_gone", [](const Bytes&, const Bytes& a) { return a; }},
};

int Make(const std::string& dir)
{
    const std::pair<const char*, int> materials[] = {{"speech", 0}, {"music", 1}, {"tones", 2}};
    int files = 0;
    for (const auto& [material, kind] : materials)
        for (const unsigned channels : kChannelCounts) {
            const std::vector<double> samples =
                kind == 2 ? Tones(kFrames, channels) : MaterialSamples(kind == 0 ? Material::Speech : Material::Music, kFrames, channels);
            for (const Encoding& e : kEncodings) {
                const Bytes audio = Encode(samples, e.bits, e.tag);
                const Bytes record = FormatRecord(e.tag, static_cast<std::uint16_t>(channels), 44100, e.bits);
                for (const Damage& d : kDamages) {
                    const std::string name = dir + "/" + material + "-" + std::to_string(channels) + "ch-" + e.name + "-" + d.name;
                    WriteBytes(name + ".wav", d.make(record, audio));
                    WriteBytes(name + ".orig", audio);
                    WriteBytes(name + ".fmt", record);
                    ++files;
                }
            }
        }
    std::printf("%d files in %s\n", files, dir.c_str());
    return 0;
}

// The body of the first chunk with this id in a RIFF or RF64 file (to its end when the size says more).
bool FindChunk(const Bytes& wav, const char* id, Bytes& body)
{
    if (wav.size() < 12 || (std::memcmp(wav.data(), "RIFF", 4) != 0 && std::memcmp(wav.data(), "RF64", 4) != 0))
        return false;
    for (std::size_t at = 12; at + 8 <= wav.size();) {
        const std::uint32_t size = GetLE32(wav, at + 4);
        if (std::memcmp(wav.data() + at, id, 4) == 0) {
            const std::size_t end = std::min<std::size_t>(wav.size(), at + 8 + static_cast<std::size_t>(size));
            body.assign(wav.begin() + static_cast<std::ptrdiff_t>(at + 8), wav.begin() + static_cast<std::ptrdiff_t>(end));
            return true;
        }
        at += 8 + static_cast<std::size_t>(size) + (size & 1);
    }
    return false;
}

// Whether a fmt chunk states the format of the record: the same encoding (an extensible chunk by its
// sub-format), channels, bits and rate.
bool SameFormat(const Bytes& fmt, const Bytes& record)
{
    if (fmt.size() < 16)
        return false;
    const auto Le16 = [](const Bytes& b, std::size_t at) { return static_cast<std::uint16_t>(b[at] | b[at + 1] << 8); };
    std::uint16_t tag = Le16(fmt, 0);
    if (tag == 0xFFFE && fmt.size() >= 26)
        tag = Le16(fmt, 24);
    return tag == Le16(record, 0) && Le16(fmt, 2) == Le16(record, 2) && GetLE32(fmt, 4) == GetLE32(record, 4) &&
           Le16(fmt, 14) == Le16(record, 14);
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc == 3 && std::string(argv[1]) == "make")
        return Make(argv[2]);
    if (argc == 4 && std::string(argv[1]) == "same") {
        const std::string name = argv[2];
        Bytes fmt, data;
        if (!Exists(argv[3]))
            return 1;
        const Bytes wav = ReadBytes(argv[3]), record = ReadBytes(name + ".fmt");
        if (record.size() != 16)
            return 2;
        return FindChunk(wav, "fmt ", fmt) && FindChunk(wav, "data", data) && SameFormat(fmt, record) && data == ReadBytes(name + ".orig")
                   ? 0
                   : 1;
    }
    std::fprintf(stderr, "usage: corpus_maker make DIR | same NAME OUTPUT\n");
    return 2;
}
