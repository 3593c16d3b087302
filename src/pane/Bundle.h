#pragma once
// The pane's resource folder (see Installation.h for where it is). A resource
// named N with type T is the file "N.T" there ("N" without a type).

#include <filesystem>
#include <optional>
#include <string>

namespace brellow {

class Bundle {
public:
    explicit Bundle(std::filesystem::path resourceFolder) : mResourceFolder(std::move(resourceFolder)) {}

    const std::filesystem::path& resourceFolder() const { return mResourceFolder; }

    // The resource's absolute path when a file exists there, else nothing.
    std::optional<std::string> pathForResource(const std::string& name, const std::string& type = {}) const;

private:
    std::filesystem::path mResourceFolder;
};

} // namespace brellow
