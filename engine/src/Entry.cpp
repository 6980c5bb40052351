// The library's one exported function: unmask the call block and run the repair.
#include <cstring>

#include "CCommunicator.h"
#include "CWAVFile.h"
#include "RepairWAVFile.h"
#include "kstrn.h"

extern "C" KSTRN_EXPORT int32_t KSTRN_CALL KSTRN_Repair(const TRepairCallBlock* maskedBlock)
{
    using namespace kstrn;
    // Nothing may escape into a C caller: a failure before the repair's own handling
    // (no memory for the path strings) simply means nothing was written.
    try {
        TRepairCallBlock block;
        std::memcpy(&block, maskedBlock, sizeof block);
        KSTRN_MaskCallBlock(&block);

        CCommunicator communicator(block.pfnCallback, block.pUserData);
        CWAVFile5 wav(&communicator);
        const std::u16string srcPath = block.lpszSrcFile ? block.lpszSrcFile : u"";
        const std::u16string dstPath = block.lpszDstFile ? block.lpszDstFile : u"";
        return RepairWAVFile(wav, srcPath, dstPath, block.pOptions);
    } catch (...) {
        return 0;
    }
}
