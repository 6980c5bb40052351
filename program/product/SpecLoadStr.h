// The product's loader: its texts and the framework texts only the product can supply.
#pragma once

namespace mendo {
class IniReader;
}

namespace kestrune {

// Nothing without a reader.
void LoadSpecStrings(const mendo::IniReader* reader);

}  // namespace kestrune
