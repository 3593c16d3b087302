#pragma once
// The pane's resource folder: <prefix>/libexec/brellow in an installed tree,
// the same relative place in the build tree. A resource named N with type T is
// the file "N.T" there ("N" without a type).

#include <filesystem>
#include <optional>
#include <string>

namespace brellow {

class Bundle {
public:
    explicit Bundle(std::filesystem::path resourceFolder) : mResourceFolder(std::move(resourceFolder)) {}

    // The folder beside a program's bin/: <program folder>/../libexec/brellow.
    static Bundle besideProgram(const std::filesystem::path& programFolder);

    // The resource's absolute path when a file exists there, else nothing.
    std::optional<std::string> pathForResource(const std::string& name, const std::string& type = {}) const;

private:
    std::filesystem::path mResourceFolder;
};

} // namespace brellow
