// Small functions the framework's windows and modules share: names, links, times, markup, versions, questions.
#pragma once

#include <QString>
#include <QStringList>
#include <QVariantList>

#include "FixedFileInfo.h"
#include "controls/SkinData.h"
#include "controls/SkinMessageBox.h"

class QCheckBox;
class QWidget;

namespace mendo {

// The program file: its folder (or the installed data folder) holds Lang/ and Help/, its name names them and the
// settings keys. The running program unless set otherwise (by a host, or a test).
QString ProgramFilePath();
void SetProgramFilePath(const QString& path);

// The program's data folder of that name (Lang, Help): beside the program (the build tree, an unpacked copy),
// else in ../share/<program>/ as installed under a prefix; the one beside the program when neither exists.
QString ProgramDataFolder(const QString& folder);

// The name without its extension: the text before the last full stop, when that comes after every
// path delimiter ('/', '\\') and drive colon.
QString RemoveFileExt(const QString& name);

// The registry application name of a program file: its name without directory and extension, less
// a trailing "64", so a 64-bit build shares the settings of the 32-bit one.
QString GetRegAppName(const QString& programPath);

// The installer's tracking code ("TrackingCode" in the framework's "Misc" key), or empty.
QString GetTrackingCode();
// The address with the query parameter utm_source=<tracking code> added, or unchanged without a code.
QString AddTrackingCode(const QString& url);

// Formats an elapsed time (in days, as a date-time value) with a pattern such as
// "\"%d day(s)\" h \"hour(s)\" n \"minute(s) \"": quoted parts are literal, h n s z are hours,
// minutes, seconds and milliseconds (doubled: with leading zeros), and the %d takes the whole days.
QString FormatElapsedTime(const QString& pattern, double elapsedDays);

// The program's small HTML texts as plain text: <BR> in any case becomes CR LF, other tags go.
QString HTMLToPlainText(const QString& text);

// Reads the version record a binary of ours carries in its ELF section; false for any other file.
bool GetFixedFileVersion(const QString& fileName, VS_FIXEDFILEINFO& version);

// A path File<n><ext> in the temporary folder under which no file exists yet; empty when none is free.
QString GetUniqueTempFileName(const QString& ext);

// Fills a catalogue text's placeholders in order: %s a text, %d and %u whole numbers, %.0n a number
// with the user's thousands separators and no decimals, %% a per cent sign. In a right-to-left interface each
// filled-in value is wrapped in Unicode isolates, so a path or a number keeps its order inside the sentence.
QString FormatText(const QString& pattern, const QVariantList& args);

// A dialog filter of description and mask pairs ("WAV files (*.wav)|*.wav|...") as Qt name filters.
QStringList QtNameFilters(const QString& filter);

// The extension (without dot) of the first mask of the index-th (from 1) pair of a dialog filter.
QString GetFilterExt(const QString& filter, int index);

// Asks a batch question with Yes, No, Cancel, No to All and Yes to All; the "to All" answers
// are remembered in the flags and answer later questions without asking. Cancel, or closing the
// box, sets the cancelled flag (the result is then true, so callers test the flag first).
bool AskYesNoToAll(const SkinMessageBox* box, const QString& question, bool& yesToAll, bool& noToAll, bool& cancelled);

// "caption: Yes" or "caption: No" (caption as shown, accelerator mark included).
QString CheckBoxStateLine(const QCheckBox* checkBox);
// Width in pixels of the text in the check box's font.
int GetCheckBoxTextWidth(const QString& text, const QCheckBox* checkBox);
// The control's left plus its width plus the gap.
int RightEdgeOf(const QWidget* control, int gap);

// Opens the file with the desktop's default handler; false when nothing could open it.
bool OpenFileWithShell(QWidget* owner, const QString& fileName);
// Opens an absolute http or https address in the browser; anything else (a file: address, another
// scheme, a bare path) opens nothing, since addresses come from files any program of the user can
// edit. False when nothing was opened.
bool OpenWebAddress(const QString& address);
// Opens the application's help file, as the main window names it when it applies its interface texts
// (Help/<program>_<code>.html, the English one when the language has none). Failures pass silently.
void OpenHelpFile(QWidget* owner);
// Gives a dialog the help key (F1), which opens the help file.
void AddHelpKey(QWidget* dialog);

// Makes the target use the source's stored skin, skin list and index, and dialog texts, where the source has them.
void CopySkinData(const SkinData& source, SkinData& target);

}  // namespace mendo
