// Filling the product's texts.
#include "SpecLoadStr.h"

#include "MendoLoadStr.h"
#include "SpecStrings.h"

namespace kestrune {

void LoadSpecStrings(const mendo::IniReader* reader)
{
    if (reader)
        mendo::ReadTextEntries(*reader, SpecTextEntries());
}

}  // namespace kestrune
