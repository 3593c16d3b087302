#pragma once
// Starts a program that is to outlive its starter: in a session of its own (so
// a closing terminal or a signal to the starter's process group does not reach
// it), its standard streams on /dev/null, the caller's environment and no
// arguments beyond those given. It is started through a go-between process
// that ends at once, so it is never the starter's child: the system reaps it,
// and it never stays behind as the starter's zombie.

#include "Error.h"

#include <optional>
#include <string>
#include <sys/types.h>
#include <vector>

namespace brellow {

struct DetachedProcess {
    pid_t pid = -1;

    // The started process, or why it could not start (the Error's code is
    // the errno of the failed start: ENOENT, EACCES, ...).
    static Result<DetachedProcess> spawn(const std::string& program, const std::vector<std::string>& arguments);
};

} // namespace brellow
