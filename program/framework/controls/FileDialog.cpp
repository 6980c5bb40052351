// Qt's file dialog set up for each kind of question, with the test hook that answers instead of it.
#include "controls/FileDialog.h"

#include <QCheckBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>

#include "MendoUtils.h"

namespace mendo {
namespace {

// The queue of test answers, created on first use; each Ask takes its front entry while any
// remain.
QList<FileDialog::Answer>& NextAnswers()
{
    static QList<FileDialog::Answer> answers;
    return answers;
}

// OpenFile and OpenFiles accept only existing files, SaveFile switches only the accept mode, and
// Folder shows only directories.
void SetMode(QFileDialog& dialog, FileDialog::Mode mode)
{
    switch (mode) {
    case FileDialog::Mode::OpenFile:
        dialog.setFileMode(QFileDialog::ExistingFile);
        break;
    case FileDialog::Mode::OpenFiles:
        dialog.setFileMode(QFileDialog::ExistingFiles);
        break;
    case FileDialog::Mode::SaveFile:
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        break;
    case FileDialog::Mode::Folder:
        dialog.setFileMode(QFileDialog::Directory);
        dialog.setOption(QFileDialog::ShowDirsOnly);
        break;
    }
}

// The check box goes into a row of its own under Qt's own dialog, which the desktop's native one has no room for.
QCheckBox* AddOption(QFileDialog& dialog, const FileDialog::Option& option, bool checked)
{
    // Set before the layout is read, because only Qt's own dialog has a layout the box can be
    // added to.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    auto* box = new QCheckBox(option.caption, &dialog);
    box->setObjectName(QStringLiteral("SystemInfoCheckBox"));
    box->setToolTip(option.hint);
    box->setChecked(checked);
    if (auto* grid = qobject_cast<QGridLayout*>(dialog.layout()))
        grid->addWidget(box, grid->rowCount(), 0, 1, grid->columnCount());
    return box;
}

QStringList ShowDialog(QWidget* parent, const FileDialog::Request& request, FileDialogPlace* place, const FileDialog::Option* option,
                       bool* checked)
{
    QFileDialog dialog(parent, request.title, request.folder);
    SetMode(dialog, request.mode);
    // The box is made only when both the option and the flag to report into are given.
    QCheckBox* box = option && checked ? AddOption(dialog, *option, *checked) : nullptr;
    const QStringList filters = QtNameFilters(request.filter);
    // Maps a Qt name filter back to its 1-based entry in the catalogue filter; a filter not in the
    // list gives -1 + 1 = 0. With "WAV files (*.wav)|*.wav|All files (*.*)|*.*", "All files (*.*)"
    // gives 2.
    const auto entryOf = [&filters](const QString& nameFilter) { return static_cast<int>(filters.indexOf(nameFilter)) + 1; };
    if (!filters.isEmpty()) {
        dialog.setNameFilters(filters);
        // An index outside 1..size leaves Qt's default selection, the first filter.
        if (request.filterIndex >= 1 && request.filterIndex <= filters.size())
            dialog.selectNameFilter(filters[request.filterIndex - 1]);
    }
    if (request.mode == FileDialog::Mode::SaveFile) {
        // The extension added to a typed name follows the file type the user picks.
        const auto followFilter = [&](const QString& nameFilter) {
            // With the WAV example, entry 1 gives the suffix "wav" and entry 2 gives none.
            dialog.setDefaultSuffix(FileDialog::DefaultSuffix(request.filter, entryOf(nameFilter)));
        };
        // Applied once for the filter the dialog opens on, because filterSelected reports only
        // later changes.
        followFilter(dialog.selectedNameFilter());
        QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog, followFilter);
    }
    const bool accepted = dialog.exec() == QDialog::Accepted;
    // The check box state is reported back even when the user cancels.
    if (box)
        *checked = box->isChecked();
    // The folder and filter entry are saved even on cancel; a filter entry of 0 leaves filterIndex
    // unchanged.
    if (place) {
        place->folder = dialog.directory().absolutePath();
        if (const int entry = entryOf(dialog.selectedNameFilter()); entry > 0)
            place->filterIndex = entry;
    }
    // Cancel gives an empty list, which the single-name callers turn into an empty string through
    // value(0).
    return accepted ? dialog.selectedFiles() : QStringList();
}

// The names a test queued stand for what the user chose; the place moves as the dialog would have moved it.
QStringList TakeAnswer(FileDialogPlace* place, bool* checked)
{
    // Only called when the queue is not empty, which Ask checks first.
    const FileDialog::Answer answer = NextAnswers().takeFirst();
    // An answer without a check box state leaves the caller's flag as offered.
    if (checked && answer.optionChecked)
        *checked = *answer.optionChecked;
    // The folder of the first chosen name becomes the place's folder; an answer with no names
    // leaves the folder unchanged.
    if (place && !answer.files.isEmpty())
        place->folder = QFileInfo(answer.files.first()).absolutePath();
    if (place && answer.filterIndex > 0)
        place->filterIndex = answer.filterIndex;
    return answer.files;
}

QStringList Ask(QWidget* parent, const FileDialog::Request& request, FileDialogPlace* place, const FileDialog::Option* option = nullptr,
                bool* checked = nullptr)
{
    // Every request is recorded before it is answered or shown, so a test sees both kinds in
    // Asked().
    FileDialog::Asked() << request;
    return NextAnswers().isEmpty() ? ShowDialog(parent, request, place, option, checked) : TakeAnswer(place, checked);
}

FileDialog::Request RequestAt(FileDialog::Mode mode, const QString& title, const QString& filter, const FileDialogPlace& place)
{
    // The dialog opens where the place says, with no check box.
    return {mode, title, place.folder, filter, place.filterIndex, QString(), false};
}

}  // namespace

QString FileDialog::OpenFileName(QWidget* parent, const QString& title, const QString& filter, FileDialogPlace& place)
{
    return Ask(parent, RequestAt(Mode::OpenFile, title, filter, place), &place).value(0);
}

QStringList FileDialog::OpenFileNames(QWidget* parent, const QString& title, const QString& filter, FileDialogPlace& place)
{
    return Ask(parent, RequestAt(Mode::OpenFiles, title, filter, place), &place);
}

QString FileDialog::SaveFileName(QWidget* parent, const QString& title, const QString& filter, FileDialogPlace& place)
{
    return Ask(parent, RequestAt(Mode::SaveFile, title, filter, place), &place).value(0);
}

QString FileDialog::SaveFileName(QWidget* parent, const QString& title, const QString& filter, FileDialogPlace& place, const Option& option,
                                 bool& checked)
{
    Request request = RequestAt(Mode::SaveFile, title, filter, place);
    request.option = option.caption;
    request.optionChecked = checked;
    return Ask(parent, request, &place, &option, &checked).value(0);
}

QString FileDialog::ExistingFolder(QWidget* parent, const QString& title, const QString& start)
{
    // A folder dialog has no place: it starts at the caller's folder and writes nothing back.
    return Ask(parent, {Mode::Folder, title, start, QString(), 0, QString(), false}, nullptr).value(0);
}

QString FileDialog::DefaultSuffix(const QString& filter, int filterIndex)
{
    const QString ext = GetFilterExt(filter, filterIndex);
    // The "*" of a "*.*" mask stands for any extension, so no suffix is forced.
    return ext == QLatin1String("*") ? QString() : ext;
}

void FileDialog::SetNextAnswers(const QList<Answer>& answers)
{
    // Replaces any answers still waiting in the queue.
    NextAnswers() = answers;
}

QList<FileDialog::Request>& FileDialog::Asked()
{
    // Nothing here empties this list; it grows with every dialog until a caller clears it.
    static QList<Request> requests;
    return requests;
}

}  // namespace mendo
