// Fuzz target: any bytes as a source file run through the whole repair (scanner, reader, copy).
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

#include "Utf.h"
#include "kstrn.h"

namespace {

std::int32_t StopNever(std::uint32_t code, void* param, void*)
{
    // Touch what the engine hands over, so that a dangling pointer shows up under the sanitizers.
    if (code == KSTRN_REPORT_PROGRESS || code == KSTRN_REPORT_END)
        (void)*static_cast<volatile const std::uint8_t*>(param);
    if (code == KSTRN_REPORT_CHUNK)
        (void)static_cast<volatile const TChunkReport*>(param)->dwSize;
    if (code == KSTRN_REPORT_UNREADABLE)
        (void)static_cast<volatile const std::uint64_t*>(param)[1];
    return 0;
}

std::string g_dir;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    char pattern[] = "/tmp/kstrn-fuzz-XXXXXX";
    g_dir = mkdtemp(pattern);
    setenv("TMPDIR", g_dir.c_str(), 1);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string src = g_dir + "/source.wav";
    FILE* f = std::fopen(src.c_str(), "wb");
    std::fwrite(data, 1, size, f);
    std::fclose(f);

    const std::u16string src16 = kstrn::FromUtf8(src);
    TOptionsStruct options{};
    // Half the inputs ask the audio for the format, as both front ends do by default.
    const std::uint16_t determine = size % 2 ? KSTRN_DETERMINE : 0;
    options.wNumChannels = static_cast<std::uint16_t>(2 | determine);
    options.dwSampleRate = 44100;
    // And every other pair of inputs keeps the metadata chunks, which follows chunk chains of its own;
    // every other four are a dry run, which reports the chain.
    const std::uint16_t keep = size % 4 >= 2 ? KSTRN_KEEP_METADATA : 0;
    const std::uint16_t dryRun = size % 8 >= 4 ? KSTRN_DRY_RUN : 0;
    options.wBitsPerSample = static_cast<std::uint16_t>(16 | determine | keep | dryRun);
    TRepairCallBlock block{src16.c_str(), &options, 0, nullptr, StopNever, nullptr};
    KSTRN_MaskCallBlock(&block);
    KSTRN_Repair(&block);
    unlink((g_dir + "/KSTRN0.WAV").c_str());
    return 0;
}
