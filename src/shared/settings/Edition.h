#pragma once
// Which settings domain a program uses: the second edition is marked by a file
// named "zuli" beside the program (or among the settings window's resources).

#include <filesystem>
#include <string>

namespace brellow {

inline constexpr const char* kStandardAppID = "com.ostrella.brellow";
inline constexpr const char* kSecondEditionAppID = "com.ostrella.kestavotindle";
inline constexpr const char* kEditionMarkerName = "zuli";

// The domain for a marker that is present or not.
std::string appIDForMarker(bool markerPresent);
// The domain chosen by a "zuli" file in folder.
std::string appIDForFolder(const std::filesystem::path& folder);

} // namespace brellow
