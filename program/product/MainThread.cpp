// The engine call of one repair.
#include "MainThread.h"

#include "main/Vantor.h"

namespace kestrune {

int TMainThread::RepairFile(const QString& srcFile, const QString& dstFile, const TOptionsStruct* options)
{
    mendo::TMendoMainThread* self = this;  // the callback finds the job through this variable
    return mendo::CallRepairEngine(reinterpret_cast<const char16_t*>(srcFile.utf16()), options, 0,
                                   reinterpret_cast<const char16_t*>(dstFile.utf16()), mendo::RepairCallback, &self);
}

}  // namespace kestrune
