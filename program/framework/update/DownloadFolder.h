// The private folder the update's downloads go to, and its removal when the program ends.
#pragma once

#include <QString>

namespace mendo {

class TDownloadFolder {
public:
    // The folder of this run: made on first use under the user's cache folder, created exclusively and
    // open to the user alone (0700). Folders that earlier runs left there for a day or more go then.
    // Throws std::runtime_error with the system's reason when it cannot be made.
    static QString Path();
    // A package in the folder went to the desktop's installer, which reads it after this program has
    // ended: the folder stays.
    static void Keep();
    // Removes the folder and what it holds (a package the user declined), unless it is kept. Runs by
    // itself when the program ends.
    static void Remove();
};

}  // namespace mendo
