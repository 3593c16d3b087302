// BrellowLauncher.app: what the login item starts. It starts brellowd from its
// own folder, detached, unless a helper of this user runs already, and ends.

#include "DetachedProcess.h"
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
    const std::string helper = Installation::ofThisProgram(Installation::Place::ResourceFolder).helper().string();
    if (auto started = DetachedProcess::spawn(helper, {}); !started)
        logLine("Cannot start the helper " + helper + ": " + errnoText(started.error().code()));
    return 0;
}
