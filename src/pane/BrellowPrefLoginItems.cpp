// Registering the launcher as a hidden login item while automatic compaction
// is on, and withdrawing it (and any helper entry) when it is turned off.

#include "BrellowPref.h"

#include "DesktopEntry.h"
#include "LoginItems.h"

#include <algorithm>

namespace brellow {

void BrellowPref::addToUsersLoginItems()
{
    if (!mPathToLauncher)
        return;
    LIAEAddURLAtEnd(desktop::fileURLForPath(*mPathToLauncher), true);
}

void BrellowPref::removeFromUsersLoginItems()
{
    if (mPathToHelper)
        removeURLForLoginItems(desktop::fileURLForPath(*mPathToHelper));
    if (mPathToLauncher)
        removeURLForLoginItems(desktop::fileURLForPath(*mPathToLauncher));
}

void BrellowPref::removeURLForLoginItems(const std::string& url)
{
    std::vector<LoginItem> items;
    if (LIAECopyLoginItems(items) != 0)
        return;
    const auto found = std::find_if(items.begin(), items.end(), [&](const LoginItem& item) { return item.URL == url; });
    if (found != items.end())
        LIAERemove(static_cast<int>(found - items.begin()), url);
}

} // namespace brellow
