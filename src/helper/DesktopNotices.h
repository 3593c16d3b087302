#pragma once
// Where the helper shows a pass's notice; the helper's is the desktop's
// notification service (DesktopNotifier), the tests' a recorder.

#include "PassNotice.h"

namespace brellow {

class DesktopNotices {
public:
    virtual ~DesktopNotices() = default;
    // From the pass thread.
    virtual void show(const PassNotice& notice) = 0;
};

} // namespace brellow
