#pragma once
// The hidden work folder of a batch in a Trash folder, which the archivers
// write into (a name beginning with "." is never an item): made on first use,
// one for each Trash folder a pass works on, its archives handed out by
// number, a discarded archive removed, and the folder removed once its
// archives are placed or discarded. Also tells a work folder that an
// interrupted pass left, and removes it.

#include <optional>
#include <string>

namespace brellow {

class ReportedRemoval;

class PackingWorkFolder {
public:
    explicit PackingWorkFolder(ReportedRemoval& removal);
    PackingWorkFolder(const PackingWorkFolder&) = delete;
    PackingWorkFolder& operator=(const PackingWorkFolder&) = delete;

    // The path for the next archive in the work folder in folder (made on
    // first use, the one of another folder closed first); nothing, with errno
    // set, when it cannot be made.
    std::optional<std::string> newArchive(const std::string& folder, const std::string& extension);
    void discard(const std::string& workArchive);
    // Removes the work folder, with what a failed archiver left in it.
    void close();

    // Whether name in folder is a work folder of this user, and its removal
    // (false when something other than the archiver's files is in it).
    static bool isWorkFolder(const std::string& folder, const std::string& name);
    static bool remove(const std::string& workFolder);

private:
    ReportedRemoval& mRemoval;
    std::string mPath; // "" until its first archive
    unsigned mArchives = 0;
};

} // namespace brellow
