// The product's repair job: one repair through the KSTRN engine.
#pragma once

#include "main/MendoMainThread.h"

namespace kestrune {

class TMainThread : public mendo::TMendoMainThread {
public:
    using TMendoMainThread::TMendoMainThread;

protected:
    int RepairFile(const QString& srcFile, const QString& dstFile, const TOptionsStruct* options) override;
};

}  // namespace kestrune
