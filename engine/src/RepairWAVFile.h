// One whole repair: find format and audio in the source, write a clean WAV into the temporary folder.
#pragma once

#include <string>

#include "kstrn.h"

namespace kstrn {

class CWAVFile5;

// Returns 1 when audio bytes were written to the output, else 0; everything else goes out as reports.
int RepairWAVFile(CWAVFile5& wav, const std::u16string& srcPath, const std::u16string& dstPath, const TOptionsStruct* options);

}  // namespace kstrn
