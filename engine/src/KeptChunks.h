// The chunks of the source that survive intact and carry metadata, copied behind the output's audio.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <vector>

#include "ChunkHeader.h"

namespace kstrn {

class CFile;
class CFileEx;

// Follows the chunk chains that begin at each offset in `chainStarts` as long as their headers are in
// good order (a printable id, a chunk that fits in the file with its pad byte), and returns, in the
// order of the file and each once, the chunks worth keeping: every one but those the output's header
// states itself ("fmt ", "data", "ds64", "fact") and padding ("JUNK", "junk", "PAD ", "FLLR"). A chunk
// that overlaps the audio [audioBegin, audioEnd) is never one: a chain that strayed into the audio
// would otherwise copy audio as metadata.
std::vector<ChunkHeader> FindKeptChunks(CFileEx& reader, std::initializer_list<std::uint64_t> chainStarts, std::uint64_t audioBegin,
                                        std::uint64_t audioEnd);

// The bytes the chunks take in a file: headers, bodies and pad bytes.
std::uint64_t KeptChunksSize(const std::vector<ChunkHeader>& chunks);

// Copies the chunks, each with its pad byte (written as 0), to the output's position.
void WriteKeptChunks(CFile& output, CFileEx& source, const std::vector<ChunkHeader>& chunks);

}  // namespace kstrn
