// BrellowLauncher.app: what the login item starts. It starts brellowd from its
// own folder unless a helper of this user runs already, and ends: through
// the user's service manager where the helper runs as its service
// (HelperService.h), else detached.

#include "DetachedProcess.h"
#include "HelperService.h"
#include "Log.h"
#include "ProcessInfo.h"
#include "ProcessList.h"

#include <cstring>

using namespace brellow;

int main(int argc, char** argv)
{
    setProgramArguments(argc, argv);
    openLog("BrellowLauncher");
    if (findRunningHelper() != -1)
        return 0;
    if (helperRunsAsService(programFolder()) && startHelperService())
        return 0;
    const std::string helper = (programFolder() / "brellowd").string();
    if (auto started = DetachedProcess::spawn(helper, {}); !started)
        logLine("Cannot start the helper " + helper + ": " + errnoText(started.error().code()));
    return 0;
}
