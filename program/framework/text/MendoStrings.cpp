// Storage of the framework's texts and the table of their keys.
#include "text/MendoStrings.h"

namespace mendo {

#define MENDO_TEXT(section, key, english) QString key;
#include "text/MendoStringList.h"
#undef MENDO_TEXT

QString SOpenFilter;
QString SSaveFilter;
QString SOpenFixedFileOption;
QString SRepairSuccess;
QString SShowReparationReport;
QString SCopyrightNotice;
QString ProductURL;
QString SupportURL;
QString FacebookURL;
QString FeedbackURL;

std::span<const TextEntry> MendoTextEntries()
{
    static const TextEntry entries[] = {
#define MENDO_TEXT(section, key, english) {#section, #key, &key, english},
#include "text/MendoStringList.h"
#undef MENDO_TEXT
    };
    return entries;
}

}  // namespace mendo
