// The file layer's error record and exception: a cause code, the operating-system error and the file name.
#pragma once

#include <exception>
#include <string>

namespace kstrn {

class CFileException : public std::exception {
public:
    enum Cause {
        none = 0,
        genericException = 1,
        fileNotFound = 2,
        badPath = 3,
        tooManyOpenFiles = 4,
        accessDenied = 5,
        invalidFile = 6,
        removeCurrentDir = 7,
        directoryFull = 8,
        badSeek = 9,
        hardIO = 10,
        sharingViolation = 11,
        lockViolation = 12,
        diskFull = 13,
        endOfFile = 14,
    };

    CFileException() = default;
    CFileException(int cause, int osError, std::u16string fileName);

    // Fills the record from an errno value.
    void Set(int osError, std::u16string fileName);

    // The cause's English description with the file name in it; false when the cause has none.
    bool GetErrorMessage(std::u16string& message) const;
    const char* what() const noexcept override { return "file error"; }

    static int OsErrorToCause(int osError);

    int m_cause = none;
    int m_lOsError = 0;
    std::u16string m_strFileName;
};

}  // namespace kstrn
