// BrellowLauncher.app: what the login item starts. It starts brellowd from its
// own folder unless a helper of this user runs already, and ends: through
// the user's service manager where the helper runs as its service
// (HelperService.h), else detached.

#include "DetachedProcess.h"
#include "HelperService.h"
#include "Installation.h"
#include "Log.h"
#include "ProcessList.h"

#include <cstring>

using namespace brellow;

int main(int argc, char** argv)
{
    setProgramArguments(argc, argv);
    openLog("BrellowLauncher");
    if (findRunningHelper() != -1)
        return 0;
    const auto installation = Installation::ofThisProgram(Installation::Place::ResourceFolder);
    if (helperRunsAsService(installation.resourceFolder()) && startHelperService())
        return 0;
    const std::string helper = installation.helper().string();
    if (auto started = DetachedProcess::spawn(helper, {}); !started)
        logLine("Cannot start the helper " + helper + ": " + errnoText(started.error().code()));
    return 0;
}
