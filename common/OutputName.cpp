// Default output names.
#include "OutputName.h"

namespace kestrune {

// The extension is searched for only after the last '/', so a dot in a folder name such as
// /rec.old/take1 yields no extension.
std::string_view FileExtension(std::string_view path)
{
    const std::size_t slash = path.rfind('/');
    const std::size_t dot = path.rfind('.');
    const bool hasExtension = dot != std::string_view::npos && (slash == std::string_view::npos || dot > slash);
    return hasExtension ? path.substr(dot) : std::string_view();
}

std::string DefaultOutputPath(std::string_view source)
{
    const std::string_view ext = FileExtension(source);
    // With an empty extension the whole source is kept and "_fixed" goes at its end.
    return std::string(source.substr(0, source.size() - ext.size())) + "_fixed" + std::string(ext);
}

}  // namespace kestrune
