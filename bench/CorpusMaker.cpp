// The corpus of the exactness benchmark: damaged recordings of speech, music and tones in every plain
// encoding, each beside the exact audio a repair should give back; and the check of an output against it.
//   corpus_maker make DIR          writes DIR/<name>.wav and DIR/<name>.orig
//   corpus_maker same ORIG OUTPUT  exits 0 when OUTPUT's data chunk holds exactly the bytes of ORIG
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
    {"list_then_zeroed_142",
     [](const Bytes& r, const Bytes& a) {
         return Damaged(RiffWave(Concat({Chunk("fmt ", r), List(), Chunk("data", a)})), 0, Bytes(142, 0));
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
                    ++files;
                }
            }
        }
    std::printf("%d files in %s\n", files, dir.c_str());
    return 0;
}

// The bytes of the first data chunk of a RIFF or RF64 file (to its end when the size says more).
bool DataChunk(const Bytes& wav, Bytes& data)
{
    if (wav.size() < 12 || (std::memcmp(wav.data(), "RIFF", 4) != 0 && std::memcmp(wav.data(), "RF64", 4) != 0))
        return false;
    for (std::size_t at = 12; at + 8 <= wav.size();) {
        const std::uint32_t size = GetLE32(wav, at + 4);
        if (std::memcmp(wav.data() + at, "data", 4) == 0) {
            const std::size_t end = std::min<std::size_t>(wav.size(), at + 8 + static_cast<std::size_t>(size));
            data.assign(wav.begin() + static_cast<std::ptrdiff_t>(at + 8), wav.begin() + static_cast<std::ptrdiff_t>(end));
            return true;
        }
        at += 8 + static_cast<std::size_t>(size) + (size & 1);
    }
    return false;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc == 3 && std::string(argv[1]) == "make")
        return Make(argv[2]);
    if (argc == 4 && std::string(argv[1]) == "same") {
        Bytes data;
        return Exists(argv[3]) && DataChunk(ReadBytes(argv[3]), data) && data == ReadBytes(argv[2]) ? 0 : 1;
    }
    std::fprintf(stderr, "usage: corpus_maker make DIR | same ORIG OUTPUT\n");
    return 2;
}
