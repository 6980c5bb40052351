// Conversion between the engine's UTF-16 strings and the byte strings of POSIX paths.
#pragma once

#include <string>
#include <string_view>

namespace kstrn {

// Bytes that are not valid UTF-8 become lone surrogates U+DC80..U+DCFF, so any
// path the system hands out survives the trip to UTF-16 and back unchanged.
std::u16string FromUtf8(std::string_view bytes);
std::string ToUtf8(std::u16string_view text);

}  // namespace kstrn
