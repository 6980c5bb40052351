// The loaders that fill the text tables from a language file, falling back to the built-in English.
#pragma once

#include <span>

#include "controls/SkinData.h"
#include "text/MendoStrings.h"

namespace mendo {

class IniReader;

// Reads every key of the table from the file, the key's English text as default.
void ReadTextEntries(const IniReader& reader, std::span<const TextEntry> entries);

// The framework's texts, and the legal notice joined from its three parts. Nothing without a reader.
void LoadMendoStrings(const IniReader* reader);

// The skin's dialog texts from [StandardResStrings], in file order; the built-in English list
// when the file has no such lines. Nothing without a reader.
void LoadSkinStrings(const IniReader* reader, SkinTexts& inForce, const SkinTexts& defaultResStrings);

}  // namespace mendo
