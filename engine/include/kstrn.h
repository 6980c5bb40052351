/* Interface of the KSTRN repair engine: the masked call block, the options record, the callback and its report codes. */
#ifndef KSTRN_H
#define KSTRN_H

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
#define KSTRN_CHAR16 char16_t
extern "C" {
#else
#include <uchar.h>
#define KSTRN_CHAR16 char16_t
#endif

#if defined(_WIN32)
#define KSTRN_CALL __stdcall
#define KSTRN_EXPORT __declspec(dllexport)
#else
#define KSTRN_CALL
#define KSTRN_EXPORT __attribute__((visibility("default")))
#endif

/* Every byte of the call block is XORed with this byte by the caller and again by the engine. */
#define KSTRN_MASK_BYTE 0xA7u

/* Report codes: the callback's first argument. */
#define KSTRN_REPORT_PROGRESS 1524u    /* param: const uint8_t*, percentage 0..100 */
#define KSTRN_REPORT_BEGIN 1535u       /* param: const char16_t*, the source path */
#define KSTRN_REPORT_LOG_LINE 1568u    /* param: const char16_t*, one log line */
#define KSTRN_REPORT_OUTPUT_PATH 1569u /* param: const char16_t*, the engine's temporary output file */
#define KSTRN_REPORT_STOP_QUERY 1575u  /* param: null; a nonzero result means stop */
#define KSTRN_REPORT_LOG_ERROR 1577u   /* param: const char16_t*, error text for the log */
#define KSTRN_REPORT_END 1581u         /* param: const uint64_t*, audio bytes written to the output */
#define KSTRN_REPORT_USER_ERROR 1724u  /* param: const char16_t*, error text for the user */

/* Every pointer passed to the callback belongs to the engine and is valid only during that call. */
typedef int32_t(KSTRN_CALL* TRepairCallback)(uint32_t code, void* param, void* userData);

#pragma pack(push, 1)
/* Filled by the caller; the strings it points to stay valid for the whole engine call. */
typedef struct TOptionsStruct {
    uint16_t wLangID;                   /* Windows language identifier of the engine's texts */
    const KSTRN_CHAR16* lpszTempDirStr; /* not read; leave null */
    const KSTRN_CHAR16* lpszSampleFile; /* WAV made with the same recorder settings; null or empty: none */
    uint16_t wNumChannels;              /* default format, used when neither source nor sample has one */
    uint32_t dwSampleRate;
    uint16_t wBitsPerSample;
} TOptionsStruct;
#pragma pack(pop)

/* The call block: six pointer-sized slots, masked byte by byte with KSTRN_MASK_BYTE. */
typedef struct TRepairCallBlock {
    const KSTRN_CHAR16* lpszSrcFile; /* NUL-terminated UTF-16 source path */
    const TOptionsStruct* pOptions;
    uintptr_t reserved;              /* always 0 */
    const KSTRN_CHAR16* lpszDstFile; /* the caller's output path; the engine does not use it */
    TRepairCallback pfnCallback;     /* may be null: no reports, never stopped */
    void* pUserData;                 /* handed back as the callback's third argument */
} TRepairCallBlock;

/* The engine's one entry: repairs one file. Returns 1 when audio data was written, else 0. */
KSTRN_EXPORT int32_t KSTRN_CALL KSTRN_Repair(const TRepairCallBlock* maskedBlock);

/* Masks (or unmasks) a call block in place; callers mask their block right before the call. */
static inline void KSTRN_MaskCallBlock(TRepairCallBlock* block)
{
    unsigned char* bytes = (unsigned char*)block;
    for (size_t i = 0; i < sizeof *block; ++i)
        bytes[i] ^= KSTRN_MASK_BYTE;
}

#ifdef __cplusplus
}

static_assert(sizeof(TOptionsStruct) == 2 + 2 * sizeof(void*) + 2 + 4 + 2, "options record is packed");
static_assert(sizeof(TRepairCallBlock) == 6 * sizeof(void*), "call block is six pointer-sized slots");
#endif

#endif /* KSTRN_H */
