// Speech made of formant-shaped harmonics and music made of decaying notes, mixed per channel.
#include "AudioMaterial.h"

#include <algorithm>
#include <cmath>
#include <random>

namespace kstrn::test {
namespace {

// One talker: syllables of 120 to 260 ms with pauses between, a pitch that glides, vowels of three formants.
std::vector<double> Talker(std::size_t frames, unsigned seed, double rate)
{
    // Seeding a private engine makes each talker depend only on its seed, so every run and every
    // call with the same seed gives identical samples.
    std::mt19937 rng(seed);
    std::uniform_real_distribution<double> uni(0, 1);
    std::normal_distribution<double> breath(0, 1);
    std::vector<double> out(frames);
    // The base pitch can be 95, 120, 145, 170 or 195 Hz. Seed 11 gives 11 % 5 = 1, which is 120
    // Hz, and seed 12 gives 145 Hz.
    const double basePitch = 95 + 25 * (seed % 5);
    // The first syllable starts at a random frame between 0 and 1999, so talkers on different
    // channels do not begin together.
    std::size_t at = static_cast<std::size_t>(uni(rng) * 2000);
    double phase = 0;
    while (at < frames) {
        // A syllable lasts 0.12 to 0.26 s. At 44100 Hz that is 5292 to 11466 frames.
        const auto length = static_cast<std::size_t>((0.12 + 0.14 * uni(rng)) * rate);
        const double f1 = 300 + 500 * uni(rng), f2 = 900 + 1400 * uni(rng), f3 = 2400 + 600 * uni(rng);
        // The pitch moves linearly from the base pitch to glide times it across the syllable, with
        // glide between 0.8 and 1.2.
        const double glide = 0.8 + 0.4 * uni(rng);
        for (std::size_t i = 0; i < length && at + i < frames; ++i) {
            const double u = static_cast<double>(i) / static_cast<double>(length);
            const double pitch = basePitch * (1 + (glide - 1) * u);
            // The phase is accumulated from the current pitch instead of computed as pitch times
            // time, so the glide bends the waveform without jumps. It is never reset, which also
            // keeps it continuous from one syllable to the next.
            phase += 2 * M_PI * pitch / rate;
            double v = 0;
            // Only harmonics below 3800 Hz are summed. At 120 Hz that is k = 1 to 31.
            for (int k = 1; k * pitch < 3800; ++k) {
                const double f = k * pitch;
                // Three bell-shaped peaks around the formants, of widths 90, 120 and 160 Hz and
                // weights 1, 0.6 and 0.3. A harmonic lying exactly on f1 gets at least 1.
                const double shape = 1 / (1 + std::pow((f - f1) / 90, 2)) + 0.6 / (1 + std::pow((f - f2) / 120, 2)) +
                                     0.3 / (1 + std::pow((f - f3) / 160, 2));
                v += shape * std::sin(k * phase) / k;
            }
            // The half-sine window rises from 0 to 1 and back over the syllable, so syllables
            // start and end silent. Breath noise exists only inside syllables, and pauses stay at
            // the vector's zeros.
            out[at + i] = std::sin(M_PI * u) * (0.45 * v + 0.01 * breath(rng));
        }
        // The pause after a syllable lasts 30 to 180 ms.
        at += length + static_cast<std::size_t>((0.03 + 0.15 * uni(rng)) * rate);
    }
    return out;
}

// One instrument: notes of a pentatonic scale, each a few harmonics decaying from its onset.
std::vector<double> Instrument(std::size_t frames, unsigned seed, double rate)
{
    static const double kScale[] = {261.63, 293.66, 329.63, 392.00, 440.00, 523.25};
    std::mt19937 rng(seed);
    std::uniform_int_distribution<int> note(0, 5);
    std::vector<double> out(frames);
    // The octave factor is 0.5, 1 or 2 for seed % 3 = 0, 1 or 2. Seeds 3 to 6 give 0.5, 1, 2 and
    // 0.5.
    const double octave = std::pow(2.0, static_cast<int>(seed % 3) - 1);
    // A note lasts 0.15 to 0.30 s. Seed 3 gives 3 % 4 = 3, which is 0.30 s.
    const auto noteLength = static_cast<std::size_t>(rate * (0.15 + 0.05 * (seed % 4)));
    // Notes follow back to back with no gap, and the last one is cut at the end of the buffer.
    for (std::size_t start = 0; start < frames; start += noteLength) {
        const double f = kScale[note(rng)] * octave;
        for (std::size_t i = 0; i < noteLength && start + i < frames; ++i) {
            const double t = static_cast<double>(i) / rate;
            // The level rises linearly to 1 in the first 5 ms (t * 200 reaches 1 at t = 0.005),
            // then decays by exp(-6t). After 0.3 s it is about 0.165.
            const double envelope = std::min(1.0, t * 200) * std::exp(-t * 6);
            double v = 0;
            // Six harmonics at 1/k² give a soft, quickly falling spectrum.
            for (int k = 1; k <= 6; ++k)
                v += std::sin(2 * M_PI * f * k * t) / (k * k);
            out[start + i] += 0.35 * envelope * v;
        }
    }
    return out;
}

}  // namespace

std::vector<double> MaterialSamples(Material material, std::size_t frames, unsigned channels, double rate)
{
    // The samples are interleaved: frame i of channel c is at i * channels + c.
    std::vector<double> samples(frames * channels);
    if (material == Material::Speech) {
        for (unsigned c = 0; c < channels; ++c) {
            // Seeds 11, 12 and so on give each channel a different talker, with its own pitch and
            // timing.
            const std::vector<double> talker = Talker(frames, 11 + c, rate);
            for (std::size_t i = 0; i < frames; ++i)
                samples[i * channels + c] = talker[i];
        }
        return samples;
    }
    // The same four instruments, seeds 3 to 6, are shared by all channels; only their gains
    // differ.
    std::vector<std::vector<double>> band;
    for (unsigned i = 0; i < 4; ++i)
        band.push_back(Instrument(frames, 3 + i, rate));
    for (unsigned c = 0; c < channels; ++c) {
        for (unsigned i = 0; i < band.size(); ++i) {
            // Each gain lies between 0.25 and 0.75 and depends on both channel and instrument. For
            // c = 0, i = 0 it is 0.25; for c = 0, i = 1 it is 0.25 + 0.5·|sin 2.1| ≈ 0.68.
            const double gain = 0.25 + 0.5 * std::fabs(std::sin(1.3 * c + 2.1 * i));
            for (std::size_t f = 0; f < frames; ++f)
                samples[f * channels + c] += gain * band[i][f];
        }
    }
    return samples;
}

Bytes Encode(const std::vector<double>& samples, std::uint16_t bits, std::uint16_t tag, bool bigEndian)
{
    Bytes out;
    // Reserves bits / 8 bytes per sample, for example 3 bytes at 24 bits.
    out.reserve(samples.size() * bits / 8);
    for (const double v : samples) {
        const std::size_t at = out.size();
        // Clamping to ±0.99 keeps every value strictly inside full scale before it is encoded.
        PutSample(out, std::clamp(v, -0.99, 0.99), bits, tag);
        // Reverses only the bytes this sample just appended, from at to the end. A one-byte 8-bit
        // sample is unchanged.
        if (bigEndian)
            std::reverse(out.begin() + static_cast<std::ptrdiff_t>(at), out.end());
    }
    return out;
}

}  // namespace kstrn::test
