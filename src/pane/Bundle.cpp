#include "Bundle.h"

#include <sys/stat.h>

namespace brellow {

std::optional<std::string> Bundle::pathForResource(const std::string& name, const std::string& type) const
{
    const std::string fileName = type.empty() ? name : name + "." + type;
    const std::filesystem::path path = std::filesystem::absolute(mResourceFolder / fileName);
    // Follows links: the archiver is a link to the system's 7-Zip.
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0)
        return std::nullopt;
    return path.lexically_normal().string();
}

} // namespace brellow
