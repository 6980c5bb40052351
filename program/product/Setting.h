// The product's settings: the framework's, plus the sample file and the default WAV parameters.
#pragma once

#include "settings/MendoSetting.h"

namespace kestrune {

class TSetting : public mendo::TMendoSetting {
public:
    // The framework's key is named by the program file less a trailing "64", the product's key
    // by the plain program file name, so a 64-bit build keeps its own product values.
    TSetting();

    QString GetDefaultOpenDirectory() const override;
    void SaveSetting() override;
    void LoadSetting() override;

    // The product's copy of the option, the one the window shows; its default is on.
    bool OpenFixed = false;
    QString SampleFile;
    int NumChannels = 0;
    int SampleRate = 0;
    int BitsPerSample = 0;
    // Whether the audio of a source without a format tells channels, bits and encoding; the three
    // values above are then the fallback. On for new settings.
    bool AutoFormat = true;
    // Whether the source's intact metadata chunks follow the audio in the output. Off for new settings,
    // so an output is the header and the audio alone unless asked.
    bool KeepMetadata = false;
    // TempDir and BufSize are the framework's fields, kept under the product's key as well.

private:
    QString FProductKey;
};

}  // namespace kestrune
