// Storage of the product's texts and the table of its keys.
#include "SpecStrings.h"

namespace kestrune {

#define SPEC_TEXT(section, key, english) QString key;
#define SPEC_FRAMEWORK_TEXT(section, key, english)
#include "SpecStringList.h"
#undef SPEC_TEXT
#undef SPEC_FRAMEWORK_TEXT

std::span<const mendo::TextEntry> SpecTextEntries()
{
    static const mendo::TextEntry entries[] = {
#define SPEC_TEXT(section, key, english) {#section, #key, &kestrune::key, english},
#define SPEC_FRAMEWORK_TEXT(section, key, english) {#section, #key, &mendo::key, english},
#include "SpecStringList.h"
#undef SPEC_TEXT
#undef SPEC_FRAMEWORK_TEXT
    };
    return entries;
}

}  // namespace kestrune
