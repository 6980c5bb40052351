// Filling the product's texts.
#include "SpecLoadStr.h"

#include "SpecStrings.h"
#include "text/MendoLoadStr.h"

namespace kestrune {

void LoadSpecStrings(const mendo::IniReader* reader)
{
    if (reader)
        mendo::ReadTextEntries(*reader, SpecTextEntries());
}

}  // namespace kestrune
