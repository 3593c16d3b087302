/*
 * Builds Landlock rulesets with raw system calls and applies them to the calling process.
 * writeOnlyBeneath handles the write rights that the kernel's ABI knows and grants them back below
 * one folder; confineSelf then makes the ruleset binding. Building a ruleset and logging its
 * absence both hang on confinementAvailable, which joins the environment switch with the ABI
 * query.
 */
#include "Landlock.h"

#include "Log.h"

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <linux/landlock.h>
#include <mutex>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace brellow {

namespace {

// Truncation became an access right of its own in ABI 3; older headers lack it.
constexpr std::uint64_t kAccessTruncate = 1ULL << 14;

// Every right that changes the file system. Reading, listing and running
// stay unhandled, so they are allowed everywhere.
std::uint64_t writeRights(int abi)
{
    std::uint64_t rights = LANDLOCK_ACCESS_FS_WRITE_FILE | LANDLOCK_ACCESS_FS_REMOVE_DIR |
                           LANDLOCK_ACCESS_FS_REMOVE_FILE | LANDLOCK_ACCESS_FS_MAKE_CHAR | LANDLOCK_ACCESS_FS_MAKE_DIR |
                           LANDLOCK_ACCESS_FS_MAKE_REG | LANDLOCK_ACCESS_FS_MAKE_SOCK | LANDLOCK_ACCESS_FS_MAKE_FIFO |
                           LANDLOCK_ACCESS_FS_MAKE_BLOCK | LANDLOCK_ACCESS_FS_MAKE_SYM;
    // The kernel refuses a ruleset naming rights it does not know, so these go by version: ABI 1
    // gets neither, 2 gets REFER, 3 and later get both.
    if (abi >= 2)
        rights |= LANDLOCK_ACCESS_FS_REFER;
    if (abi >= 3)
        rights |= kAccessTruncate;
    return rights;
}

bool turnedOff()
{
    const char* value = std::getenv(kConfinementVariable);
    return value && std::strcmp(value, "off") == 0;
}

} // namespace

int landlockAbi()
{
    static const int abi = [] {
        // With this flag, a null attribute and size 0, the call gives the ABI version and creates
        // no ruleset; a failure (-1) becomes 0.
        const long version = ::syscall(SYS_landlock_create_ruleset, nullptr, 0, LANDLOCK_CREATE_RULESET_VERSION);
        return version > 0 ? static_cast<int>(version) : 0;
    }();
    return abi;
}

bool confinementAvailable()
{
    return !turnedOff() && landlockAbi() > 0;
}

void noteMissingConfinement()
{
    if (confinementAvailable())
        return;
    static std::once_flag noted;
    std::call_once(noted, [] {
        logLine(std::string("The archiver runs unconfined (") +
                (turnedOff() ? std::string(kConfinementVariable) + "=off" : "this kernel has no Landlock") +
                "): archives with entries inside their own links are refused");
    });
}

UniqueFd writeOnlyBeneath(const std::string& folder)
{
    if (!confinementAvailable()) {
        // No system call has failed here, so errno is set by hand.
        errno = ENOSYS;
        return UniqueFd();
    }
    const std::uint64_t rights = writeRights(landlockAbi());
    landlock_ruleset_attr attributes {};
    attributes.handled_access_fs = rights;
    UniqueFd ruleset(static_cast<int>(::syscall(SYS_landlock_create_ruleset, &attributes, sizeof attributes, 0)));
    // Without a rule, each handled right is refused everywhere, which is what an empty folder asks
    // for.
    if (!ruleset.valid() || folder.empty())
        return ruleset;
    const UniqueFd beneath(::open(folder.c_str(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (!beneath.valid())
        return UniqueFd();
    landlock_path_beneath_attr rule {};
    rule.allowed_access = rights;
    rule.parent_fd = beneath.get();
    if (::syscall(SYS_landlock_add_rule, ruleset.get(), LANDLOCK_RULE_PATH_BENEATH, &rule, 0) != 0)
        return UniqueFd();
    return ruleset;
}

int confineSelf(int ruleset)
{
    // Must come first: without it, restricting needs CAP_SYS_ADMIN.
    if (::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0)
        return errno;
    if (::syscall(SYS_landlock_restrict_self, ruleset, 0) != 0)
        return errno;
    return 0;
}

} // namespace brellow
