// Registering the launcher as a hidden login item while automatic compaction
// is on, and withdrawing it (and any helper entry) when it is turned off.

#include "BrellowPref.h"

#include "DesktopEntry.h"
#include "LoginItems.h"

#include <algorithm>
#include <cstring>

namespace brellow {

void BrellowPref::addToUsersLoginItems()
{
    if (!mPathToLauncher)
        return;
    if (const int error = LIAEAddURLAtEnd(desktop::fileURLForPath(*mPathToLauncher), true))
        showError(QT_TR_NOOP("Brellow could not be added to the programs started at login: %1"),
                  QString::fromLocal8Bit(std::strerror(error)));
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
    int error = LIAECopyLoginItems(items);
    if (error == 0) {
        const auto found =
            std::find_if(items.begin(), items.end(), [&](const LoginItem& item) { return item.URL == url; });
        if (found == items.end())
            return;
        error = LIAERemove(static_cast<int>(found - items.begin()), url);
    }
    if (error != 0)
        showError(QT_TR_NOOP("Brellow could not be removed from the programs started at login: %1"),
                  QString::fromLocal8Bit(std::strerror(error)));
}

} // namespace brellow
