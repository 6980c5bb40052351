// The library's one exported function: unmask the call block and run the repair.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "CCommunicator.h"
#include "CWAVFile.h"
#include "RepairWAVFile.h"
#include "kstrn.h"

namespace {

// Fills the fields of the caller's record that lie wholly within the size it states; its size field and
// anything past the fields it knows stay as the caller left them.
void FillRepairResult(TRepairResult* record, const kstrn::CWAVFile5& wav)
{
    std::uint32_t callerSize;
    std::memcpy(&callerSize, record, sizeof callerSize);
    TRepairResult found{};
    found.dwFormatSource = wav.m_dwFormatSource;
    found.dwAudioSource = wav.m_dwAudioSource;
    found.dwContainer = wav.m_dwContainer;
    found.qwAudioOffset = wav.m_dwAudioSource == KSTRN_AUDIO_UNKNOWN ? 0 : wav.m_qwDataOffset;
    found.qwAudioSize = wav.m_qwAudioWritten;
    found.qwFormatOffset = wav.m_qwFormatOffset.value_or(UINT64_MAX);
    found.wFormatTag = wav.m_fmt.wFormatTag;
    found.nChannels = wav.m_fmt.nChannels;
    found.nSamplesPerSec = wav.m_fmt.nSamplesPerSec;
    found.nBlockAlign = wav.m_fmt.nBlockAlign;
    found.wBitsPerSample = wav.m_fmt.wBitsPerSample;
    found.dwSwapBytes = wav.m_uSwapBytes;
    // A caller of an earlier version knows fewer fields: each is filled only when it lies wholly within.
    constexpr std::size_t kFieldEnds[] = {
        offsetof(TRepairResult, dwAudioSource),  offsetof(TRepairResult, dwContainer),    offsetof(TRepairResult, qwAudioOffset),
        offsetof(TRepairResult, qwAudioSize),    offsetof(TRepairResult, qwFormatOffset), offsetof(TRepairResult, wFormatTag),
        offsetof(TRepairResult, nChannels),      offsetof(TRepairResult, nSamplesPerSec), offsetof(TRepairResult, nBlockAlign),
        offsetof(TRepairResult, wBitsPerSample), offsetof(TRepairResult, dwSwapBytes),    sizeof(TRepairResult)};
    std::size_t filled = sizeof found.cbSize;
    for (const std::size_t end : kFieldEnds)
        if (end <= callerSize)
            filled = end;
    std::memcpy(reinterpret_cast<std::uint8_t*>(record) + sizeof found.cbSize,
                reinterpret_cast<const std::uint8_t*>(&found) + sizeof found.cbSize, filled - sizeof found.cbSize);
}

}  // namespace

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
        const int result = RepairWAVFile(wav, srcPath, dstPath, block.pOptions);
        if (block.reserved != 0)
            FillRepairResult(reinterpret_cast<TRepairResult*>(block.reserved), wav);
        return result;
    } catch (...) {
        return 0;
    }
}
