// A plain byte-by-byte chunk scanner, the yardstick for the engine's bulk scanner.
#pragma once

namespace kstrn {
class CFileEx;
class CWAVFile5;
}  // namespace kstrn

namespace kstrn::test {

// Offset by offset: a stop query, one read of the bytes a header and a record can take, the checks,
// a seek to the next offset and the progress report.
void ReferenceScanChunks(CWAVFile5& wav, CFileEx& reader, bool lookForData, bool& formatFound, bool& dataFound);

}  // namespace kstrn::test
