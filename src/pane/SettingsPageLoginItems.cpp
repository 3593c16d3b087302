// Registering the launcher as a hidden login item while automatic compaction
// is on, and withdrawing it (and any helper entry) when it is turned off.

#include "SettingsPage.h"

#include "DesktopEntry.h"
#include "LoginItems.h"
#include "PaneContext.h"

#include <algorithm>

namespace brellow {

void SettingsPage::addToUsersLoginItems()
{
    if (!mContext.launcherPath())
        return;
    if (auto added = LIAEAddURLAtEnd(desktop::fileURLForPath(*mContext.launcherPath()), true); !added)
        mContext.showError(QT_TRANSLATE_NOOP("brellow::BrellowPref",
                                             "Brellow could not be added to the programs started at login: %1"),
                           added.error());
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
    Result<void> done = LIAECopyLoginItems(items);
    if (done) {
        const auto found =
            std::find_if(items.begin(), items.end(), [&](const LoginItem& item) { return item.URL == url; });
        if (found == items.end())
            return;
        done = LIAERemove(static_cast<int>(found - items.begin()), url);
    }
    if (!done)
        mContext.showError(QT_TRANSLATE_NOOP("brellow::BrellowPref",
                                             "Brellow could not be removed from the programs started at login: %1"),
                           done.error());
}

} // namespace brellow
