// The product's text table: its own keys, named after them, English until loaded.
#pragma once

#include <QString>
#include <span>

#include "text/MendoStrings.h"

namespace kestrune {

#define SPEC_TEXT(section, key, english) extern QString key;
#define SPEC_FRAMEWORK_TEXT(section, key, english)
#include "SpecStringList.h"
#undef SPEC_TEXT
#undef SPEC_FRAMEWORK_TEXT

// The product's keys in the order its loader reads them; seven of them fill framework texts.
std::span<const mendo::TextEntry> SpecTextEntries();

}  // namespace kestrune
