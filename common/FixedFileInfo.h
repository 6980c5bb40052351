/* The fixed version record every binary of ours carries in its own ELF section, laid out like VS_FIXEDFILEINFO. */
#ifndef KESTRUNE_FIXED_FILE_INFO_H
#define KESTRUNE_FIXED_FILE_INFO_H

#include <stdint.h>

#define KESTRUNE_VERSION_SECTION ".kestrune_version"
#define KESTRUNE_VERSION_SIGNATURE 0xFEEF04BDu

typedef struct VS_FIXEDFILEINFO {
    uint32_t dwSignature; /* KESTRUNE_VERSION_SIGNATURE */
    uint32_t dwStrucVersion;
    uint32_t dwFileVersionMS; /* major << 16 | minor */
    uint32_t dwFileVersionLS; /* patch << 16 | build */
    uint32_t dwProductVersionMS;
    uint32_t dwProductVersionLS;
    uint32_t dwFileFlagsMask;
    uint32_t dwFileFlags;
    uint32_t dwFileOS;
    uint32_t dwFileType; /* 1 program, 2 library */
    uint32_t dwFileSubtype;
    uint32_t dwFileDateMS;
    uint32_t dwFileDateLS;
} VS_FIXEDFILEINFO;

#endif
