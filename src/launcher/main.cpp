// BrellowLauncher.app: what the login item starts. It starts brellowd from its
// own folder, detached, unless a helper of this user runs already, and ends.

#include "DetachedProcess.h"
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
    const std::string helper = (programFolder() / "brellowd").string();
    int error = 0;
    if (!DetachedProcess::spawn(helper, {}, error))
        logLine("Cannot start the helper " + helper + ": " + std::strerror(error));
    return 0;
}
