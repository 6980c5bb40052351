// The file dialogs of every window, opened in one place so that tests can answer them.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

class QWidget;

namespace mendo {

// Where a file dialog opens and which entry of its filter it shows. A window keeps one per dialog
// whose state lasts between uses; each call leaves in it where the user left the dialog.
struct FileDialogPlace {
    QString folder;       // empty: where Qt's file dialogs were last
    int filterIndex = 1;  // from 1; outside the filter, its first entry
};

// Filters are the catalogue's pairs of description and mask, "WAV files (*.wav)|*.wav|All files (*.*)|*.*".
// An empty title leaves the dialog its own. The calls return nothing when the user cancels.
class FileDialog {
public:
    enum class Mode { OpenFile, OpenFiles, SaveFile, Folder };

    // A check box a save dialog shows below its own controls.
    struct Option {
        QString caption;
        QString hint;
    };

    // What a dialog was asked to show.
    struct Request {
        Mode mode;
        QString title;
        QString folder;
        QString filter;
        int filterIndex;
        QString option;              // the check box's caption; empty: none
        bool optionChecked = false;  // the state it was offered in
    };

    // A test's answer to one dialog: the names chosen (none: cancelled), the filter entry it
    // was left on (0: the one it opened with) and the state the check box was left in (none: as offered).
    struct Answer {
        Answer() = default;
        Answer(QStringList chosen, int filterEntry = 0, std::optional<bool> checked = std::nullopt)
            : files(std::move(chosen)), filterIndex(filterEntry), optionChecked(checked)
        {
        }
        QStringList files;
        int filterIndex = 0;
        std::optional<bool> optionChecked;
    };

    FileDialog() = delete;

    static QString OpenFileName(QWidget* parent, const QString& title, const QString& filter, FileDialogPlace& place);
    static QStringList OpenFileNames(QWidget* parent, const QString& title, const QString& filter, FileDialogPlace& place);
    // Asks before replacing a file; a name typed without extension gets the selected entry's (DefaultSuffix).
    static QString SaveFileName(QWidget* parent, const QString& title, const QString& filter, FileDialogPlace& place);
    // The same with the check box: it shows `checked`, and `checked` takes the state the user left it in.
    static QString SaveFileName(QWidget* parent, const QString& title, const QString& filter, FileDialogPlace& place, const Option& option,
                                bool& checked);
    static QString ExistingFolder(QWidget* parent, const QString& title, const QString& start);

    // The extension a save dialog gives a typed name for an entry of its filter: that of the entry's
    // first mask, none for "*.*" or a mask without one.
    static QString DefaultSuffix(const QString& filter, int filterIndex);

    // Test hook: the next dialogs take these answers, in order, without being shown. Every dialog
    // asked for, answered or shown, is remembered in Asked().
    static void SetNextAnswers(const QList<Answer>& answers);
    static QList<Request>& Asked();
};

}  // namespace mendo
