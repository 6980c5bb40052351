// The engine call.
#include "main/Vantor.h"

namespace mendo {

int CallRepairEngine(const char16_t* srcFile, const TOptionsStruct* options, std::uintptr_t reserved, const char16_t* dstFile,
                     TRepairCallback callback, void* userData)
{
    // The block lives only for this call and is masked in place before the engine reads it; its
    // result is returned as is.
    TRepairCallBlock block{srcFile, options, reserved, dstFile, callback, userData};
    KSTRN_MaskCallBlock(&block);
    return KSTRN_Repair(&block);
}

}  // namespace mendo
