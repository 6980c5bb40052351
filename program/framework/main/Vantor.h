// The binding to the repair engine: builds and masks the call block and calls the engine's one entry.
#pragma once

#include <cstdint>

#include "kstrn.h"

namespace mendo {

// The same mask byte the engine uses.
inline constexpr unsigned char kVantorMaskByte = KSTRN_MASK_BYTE;

// Copies the six values into a call block, masks it and runs the repair; the engine's result (1 or 0).
int CallRepairEngine(const char16_t* srcFile, const TOptionsStruct* options, std::uintptr_t reserved, const char16_t* dstFile,
                     TRepairCallback callback, void* userData);

}  // namespace mendo
