// Registering the launcher as a hidden login item while automatic compaction
// is on, and withdrawing it (and any helper entry) when it is turned off.

#include "SettingsPage.h"

#include "DesktopEntry.h"
#include "LoginItems.h"
#include "PaneContext.h"

#include <algorithm>
#include <cstring>

namespace brellow {

void SettingsPage::addToUsersLoginItems()
{
    if (!mContext.launcherPath())
        return;
    if (const int error = LIAEAddURLAtEnd(desktop::fileURLForPath(*mContext.launcherPath()), true))
        mContext.showError(QT_TRANSLATE_NOOP("brellow::BrellowPref", "Brellow could not be added to the programs started at login: %1"),
                  QString::fromLocal8Bit(std::strerror(error)));
}

void SettingsPage::removeFromUsersLoginItems()
{
    if (mContext.helperPath())
        removeURLForLoginItems(desktop::fileURLForPath(*mContext.helperPath()));
    if (mContext.launcherPath())
        removeURLForLoginItems(desktop::fileURLForPath(*mContext.launcherPath()));
}

void SettingsPage::removeURLForLoginItems(const std::string& url)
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
        mContext.showError(QT_TRANSLATE_NOOP("brellow::BrellowPref", "Brellow could not be removed from the programs started at login: %1"),
                  QString::fromLocal8Bit(std::strerror(error)));
}

} // namespace brellow
