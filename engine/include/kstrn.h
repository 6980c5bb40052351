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
/* Sent only in a dry run (KSTRN_DRY_RUN): */
#define KSTRN_REPORT_CHUNK 1590u      /* param: const TChunkReport*, one chunk of the source's chain from byte 12, in order */
#define KSTRN_REPORT_UNREADABLE 1591u /* param: const uint64_t[2], offset and length of bytes that could not be read */

/* Every pointer passed to the callback belongs to the engine and is valid only during that call. */
typedef int32_t(KSTRN_CALL* TRepairCallback)(uint32_t code, void* param, void* userData);

#pragma pack(push, 1)
/* Filled by the caller; the strings it points to stay valid for the whole engine call. */
typedef struct TOptionsStruct {
    uint16_t wLangID;                   /* Windows language identifier of the engine's texts */
    const KSTRN_CHAR16* lpszTempDirStr; /* folder for the temporary output; null or empty: $TMPDIR, else /tmp */
    const KSTRN_CHAR16* lpszSampleFile; /* WAV made with the same recorder settings; null or empty: none */
    uint16_t wNumChannels;              /* default format, used when neither source nor sample has one */
    uint32_t dwSampleRate;
    uint16_t wBitsPerSample;
} TOptionsStruct;
#pragma pack(pop)

/* OR-ed into wNumChannels or wBitsPerSample: when neither source nor sample has a format, that value is
   determined from the audio itself (and with either, integer or float and the byte order too); the rest
   of the value is the fallback when the audio does not tell clearly (0: 2 channels, 16 bits). A
   wNumChannels of 0 asks for both, with those fallbacks. The sample rate is always dwSampleRate. */
#define KSTRN_DETERMINE 0x8000u

/* OR-ed into wBitsPerSample, apart from the format: */
/* the chunks of the source that survive intact (bext, LIST, iXML, cue, smpl, ...) follow the output's
   audio, with their pad bytes; without it the output is the header and the audio alone. */
#define KSTRN_KEEP_METADATA 0x4000u
/* a dry run: format and audio are found and the audio read through as a repair would, but no output
   is created (no KSTRN_REPORT_OUTPUT_PATH; KSTRN_REPORT_END counts the audio a repair would write);
   the chunk chain and unreadable ranges are reported, the result record tells the rest. */
#define KSTRN_DRY_RUN 0x2000u

/* How the format of the output was found: TRepairResult.dwFormatSource. */
#define KSTRN_FORMAT_UNKNOWN 0u       /* the repair ended before it chose one */
#define KSTRN_FORMAT_FROM_CHUNK 1u    /* a "fmt " chunk of the source */
#define KSTRN_FORMAT_FROM_RECORD 2u   /* a format record of the source whose "fmt " id was lost */
#define KSTRN_FORMAT_FROM_SAMPLE 3u   /* the sample file */
#define KSTRN_FORMAT_FROM_DEFAULTS 4u /* the options' default channels, rate and bits */
#define KSTRN_FORMAT_FROM_W64 5u      /* the format chunk of a Sony Wave64 source */
#define KSTRN_FORMAT_FROM_AUDIO 6u    /* told from the audio itself (KSTRN_DETERMINE); the rate is the default */

/* Where the audio copied from the source began: TRepairResult.dwAudioSource. */
#define KSTRN_AUDIO_UNKNOWN 0u          /* the repair ended before it chose one */
#define KSTRN_AUDIO_FROM_DATA_HEADER 1u /* a "data" chunk header gave start and size */
#define KSTRN_AUDIO_FROM_CHAIN 2u       /* no data header: the chunk chain, the frame phase or a zeroed header placed the start */
#define KSTRN_AUDIO_FROM_NOTHING 3u     /* no data header and no clue: the source from its first byte */

/* How the source was read: TRepairResult.dwContainer. */
#define KSTRN_CONTAINER_SCANNED 0u /* damaged (or the repair ended first): scanned byte by byte */
#define KSTRN_CONTAINER_RIFF 1u    /* an intact RIFF chunk chain */
#define KSTRN_CONTAINER_RF64 2u    /* an intact RF64 chunk chain */
#define KSTRN_CONTAINER_W64 3u     /* an intact Sony Wave64 file */

#pragma pack(push, 1)
/* One chunk header of the source: KSTRN_REPORT_CHUNK. */
typedef struct TChunkReport {
    uint64_t qwOffset; /* of its header */
    char id[4];
    uint32_t dwSize;  /* as its header states it, pad byte not counted */
    uint32_t dwState; /* KSTRN_CHUNK_* */
} TChunkReport;
#pragma pack(pop)

#define KSTRN_CHUNK_INTACT 0u /* a printable id and a chunk that fits in the file */
#define KSTRN_CHUNK_BROKEN 1u /* where the chain breaks: the id is not text or the chunk runs past the end */

#pragma pack(push, 1)
/* What a repair found, for a caller that wants to tell a repair from a guess. The caller owns the record,
   sets cbSize to sizeof(TRepairResult) and passes its address in the call block's reserved slot (0 there
   asks for nothing). Before returning, the engine fills the fields that lie wholly within cbSize and
   leaves the rest alone, so that later versions can add fields at the end. */
typedef struct TRepairResult {
    uint32_t cbSize;         /* set by the caller */
    uint32_t dwFormatSource; /* KSTRN_FORMAT_* */
    uint32_t dwAudioSource;  /* KSTRN_AUDIO_* */
    uint32_t dwContainer;    /* KSTRN_CONTAINER_* */
    uint64_t qwAudioOffset;  /* where the audio copied begins in the source */
    uint64_t qwAudioSize;    /* audio bytes written (in a dry run: that would be written) */
    uint64_t qwFormatOffset; /* where the source's format was found: its "fmt " header or bare record; UINT64_MAX: elsewhere */
    uint16_t wFormatTag;     /* the output's format (KSTRN_FORMAT_UNKNOWN: the built-in default) */
    uint16_t nChannels;
    uint32_t nSamplesPerSec;
    uint16_t nBlockAlign;
    uint16_t wBitsPerSample;
    uint32_t dwSwapBytes; /* bytes per sample turned round from a big-endian source; 0: none */
} TRepairResult;
#pragma pack(pop)

/* The call block: six pointer-sized slots, masked byte by byte with KSTRN_MASK_BYTE. */
typedef struct TRepairCallBlock {
    const KSTRN_CHAR16* lpszSrcFile; /* NUL-terminated UTF-16 source path */
    const TOptionsStruct* pOptions;
    uintptr_t reserved;              /* 0, or the address of a TRepairResult to fill */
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
static_assert(sizeof(TRepairResult) == 56, "result record is packed");
static_assert(sizeof(TChunkReport) == 20, "chunk report is packed");
#endif

#endif /* KSTRN_H */
