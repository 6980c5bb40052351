// The desktop's "open" for a downloaded package, replaceable by tests.
#include "update/PackageOpener.h"

#include <QDesktopServices>
#include <QUrl>

namespace mendo {
namespace {

std::function<bool(const QString&)>& TestOpener()
{
    static std::function<bool(const QString&)> opener;
    return opener;
}

}  // namespace

bool OpenPackage(const QString& fileName)
{
    if (TestOpener())
        return TestOpener()(fileName);
    return QDesktopServices::openUrl(QUrl::fromLocalFile(fileName));
}

void SetPackageOpenerForTesting(std::function<bool(const QString&)> opener)
{
    TestOpener() = std::move(opener);
}

}  // namespace mendo
