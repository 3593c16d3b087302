#include "Edition.h"

#include <sys/stat.h>

namespace brellow {

std::string appIDForMarker(bool markerPresent)
{
    return markerPresent ? kSecondEditionAppID : kStandardAppID;
}

std::string appIDForFolder(const std::filesystem::path& folder)
{
    // Only the marker's existence counts; a path that cannot be examined means
    // the standard edition.
    const auto marker = folder / kEditionMarkerName;
    struct stat info {};
    return appIDForMarker(::stat(marker.c_str(), &info) == 0);
}

} // namespace brellow
