// srm: overwrites regular files before removing them; see Remover.h.

#include "Options.h"
#include "Remover.h"

#include <sys/resource.h>

#include <cstdio>

namespace {

// Each folder level of a recursive removal holds one descriptor open, so
// allow as many as the hard limit permits.
void raiseDescriptorLimit()
{
    rlimit limit {};
    if (::getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur < limit.rlim_max) {
        limit.rlim_cur = limit.rlim_max;
        ::setrlimit(RLIMIT_NOFILE, &limit);
    }
}

} // namespace

int main(int argc, char* argv[])
{
    using namespace brellow::srm;
    const ParseResult parsed = parseArguments(argc, argv);
    if (parsed.help) {
        std::fputs(kUsage, stdout);
        return 0;
    }
    if (!parsed.error.empty()) {
        std::fprintf(stderr, "srm: %s\n%s", parsed.error.c_str(), kUsage);
        return 2;
    }
    const Options& options = parsed.options;
    if (options.paths.empty()) {
        if (options.force)
            return 0;
        std::fprintf(stderr, "srm: missing operand\n%s", kUsage);
        return 2;
    }
    raiseDescriptorLimit();
    Remover remover(options);
    bool allGone = true;
    for (const std::string& path : options.paths)
        allGone = remover.removeNamed(path) && allGone;
    return allGone ? 0 : 1;
}
