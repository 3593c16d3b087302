#pragma once
// Where the programs of one installation are, for every program. brellow and
// brellow-settings lie in bin/; the resource folder (libexec/brellow, below
// whichever libexec folder the build was configured with) holds the helper
// brellowd, the login item's BrellowLauncher.app, srm, the link 7za to the
// system's 7-Zip and the second edition's marker. The build tree has the same
// relative layout, so a build runs uninstalled.
//
// A program belongs to the installation where its resource folder is found
// at its place relative to the program: first beside the path it was started
// as, then beside each target of that path's links in turn, then beside the
// running file as the kernel names it. So a link to brellow in ~/bin finds
// the installation it points into, while a helper linked into a resource
// folder of its own (as the tests make them) uses that folder.

#include <filesystem>
#include <string>

namespace brellow {

// Records element 0 of the argument list; call first thing in main().
void setProgramArguments(int argc, char** argv);

// What packs the Trash's items: the 7-Zip of the resource folder, or without
// it Info-ZIP's zip, which makes zip archives whatever format is chosen.
struct Archiver {
    enum class Kind { SevenZip, Zip };

    std::string path;
    Kind kind = Kind::SevenZip;

    // The format (and the archives' extension) it makes when `chosen` ("zip",
    // "7z") is asked for.
    std::string formatFor(const std::string& chosen) const { return kind == Kind::Zip ? "zip" : chosen; }
};

inline constexpr const char* kZipTool = "/usr/bin/zip";

class Installation {
public:
    // Where a program lies in its installation.
    enum class Place { Bin, ResourceFolder };

    explicit Installation(std::filesystem::path resourceFolder) : mResourceFolder(std::move(resourceFolder)) {}

    // The installation of the running program (after setProgramArguments).
    static Installation ofThisProgram(Place place);
    // The installation of a program started as startedAs whose resource
    // folder lies at resourcesFromProgram relative to the program's folder
    // (empty: the program's folder itself). The running file is tried last
    // (nothing: not at all).
    static Installation find(const std::filesystem::path& startedAs, const std::filesystem::path& resourcesFromProgram,
                             const std::filesystem::path& runningFile = {});

    const std::filesystem::path& resourceFolder() const { return mResourceFolder; }
    std::filesystem::path helper() const { return mResourceFolder / "brellowd"; }
    std::filesystem::path launcher() const { return mResourceFolder / "BrellowLauncher.app"; }
    std::filesystem::path secureRemover() const { return mResourceFolder / "srm"; }
    // The link to the system's 7-Zip (there or not).
    std::filesystem::path sevenZip() const { return mResourceFolder / "7za"; }

    // The archiver the helper packs with: 7za when its link leads to a file,
    // else zip.
    Archiver archiver() const;

private:
    std::filesystem::path mResourceFolder;
};

} // namespace brellow
