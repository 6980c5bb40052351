// The framework's text table: one text per language-file key, named after its key, English until loaded.
#pragma once

#include <QString>
#include <span>

namespace mendo {

#define MENDO_TEXT(section, key, english) extern QString key;
#include "text/MendoStringList.h"
#undef MENDO_TEXT

// Declared by the framework, filled only by the product's loader.
extern QString SOpenFilter;
extern QString SSaveFilter;
extern QString SOpenFixedFileOption;
extern QString SRepairSuccess;
extern QString SShowReparationReport;

// The About page's legal notice: SCopyrightNotice1, 2 and 3 joined without separator.
extern QString SCopyrightNotice;

// Copied from the settings before the first load; no loader touches them.
extern QString ProductURL;
extern QString SupportURL;
extern QString FacebookURL;
extern QString FeedbackURL;

// One key of a language file and the text it fills.
struct TextEntry {
    const char* section;
    const char* key;
    QString* text;
    const char* english;
};

// The framework's keys in the order the loader reads them.
std::span<const TextEntry> MendoTextEntries();

// The separator line of logs and reports: 56 hyphens.
inline const QString kSeparatorLine = QString(56, '-');

}  // namespace mendo
