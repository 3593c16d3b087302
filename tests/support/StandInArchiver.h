#pragma once
// Stand-in archivers are shell scripts that tell a test what they were asked
// (their arguments, a mark that they started, a count of their runs) through
// files beside the test, outside their work folder. The archiver's
// confinement forbids exactly that, so a test that installs a stand-in runs
// the programs it starts unconfined; the confinement has tests of its own,
// with the real archiver. The fixtures undo it when the test ends.

#include "Landlock.h"

#include <cstdlib>

namespace brellow::test {

inline void runStandInsUnconfined()
{
    ::setenv(kConfinementVariable, "off", 1);
}

inline void confineArchiversAgain()
{
    ::unsetenv(kConfinementVariable);
}

} // namespace brellow::test
