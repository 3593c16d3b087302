#pragma once
// The texts the window shows, with the one translation context every page of
// the window shares: a text keeps its translation whichever page shows it.
// The pages translate through PaneText::tr; the buttons' titles go through
// setTitle.

#include "Version.h"

#include <QCoreApplication>

namespace brellow {

class PaneText {
    Q_DECLARE_TR_FUNCTIONS(brellow::BrellowPref)
public:
    static constexpr const char* kHelperMissingText =
        QT_TR_NOOP("Helper Application is missing.  Please re-install Brellow.");
    static constexpr const char* kHelperNotRunningText = QT_TR_NOOP("Helper Application is not running.");
    static constexpr const char* kHelperReadyText = QT_TR_NOOP("Helper is Ready");
    static constexpr const char* kHelperNotRespondingText = QT_TR_NOOP("Helper is not responding");
    static constexpr const char* kArchiverMissingText = QT_TR_NOOP("Install p7zip-full to use 7z archives");
    static constexpr const char* kExtractorMissingText =
        QT_TR_NOOP("Install p7zip-full to restore or extract archives");
    static constexpr const char* kHelperCompactingText = QT_TR_NOOP("Helper is Compacting your Trash");
    static constexpr const char* kVersionText = "v" BRELLOW_VERSION;
    static constexpr const char* kStartTitle = "Start";
    static constexpr const char* kStopTitle = "Stop";
    static constexpr const char* kCompactNowTitle = "Compact Now";
    static constexpr const char* kCancelTitle = "Cancel";
    static constexpr const char* kItemsDeletedText = QT_TR_NOOP("Items are being deleted.  Cancel will wait.");
};

} // namespace brellow
