// What one run of kestrune-cli is asked to do.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace kestrune::cli {

struct RepairSettings {
    // inspect: what the engine would do, nothing written (a dry run of the engine)
    bool inspect = false;
    std::string waveform;  // inspect --waveform: the picture of the audio as a PNG file
    std::vector<std::string> sources;
    std::string output;     // -o: the one output file
    std::string outputDir;  // --output-dir: where the outputs go, named as beside their sources
    std::string sampleFile;
    std::uint16_t channels = 2;
    std::uint32_t rate = 44100;
    std::uint16_t bits = 16;
    // Given on the command line: used as given. What is not given the engine tells from the audio of
    // a source without a format, with the value above as its fallback.
    bool channelsGiven = false;
    bool bitsGiven = false;
    std::uint16_t langId = 0x0409;
    unsigned jobs = 1;
    bool keepMetadata = false;  // the source's intact metadata chunks follow the audio
    bool overwrite = false;
    bool json = false;
    bool quiet = false;
    bool verbose = false;
};

}  // namespace kestrune::cli
