#pragma once
// One settings window per user session: the first brellow-settings owns the
// well-known name com.ostrella.BrellowSettings on the session bus and answers
// Activate on /com/ostrella/BrellowSettings (interface
// com.ostrella.BrellowSettings) by bringing its window to the front. A later
// start calls Activate and exits.

#include <QDBusConnection>
#include <QObject>

#include <functional>

namespace brellow {

inline constexpr const char* kSettingsServiceName = "com.ostrella.BrellowSettings";
inline constexpr const char* kSettingsObjectPath = "/com/ostrella/BrellowSettings";

class SingleInstance : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "com.ostrella.BrellowSettings")
public:
    enum class Outcome { First, ActivatedOther, Failed };

    explicit SingleInstance(QDBusConnection connection, QObject* parent = nullptr);

    // Takes the name, or asks the one that has it to come to the front.
    Outcome claim();
    void setActivationHandler(std::function<void()> handler) { mHandler = std::move(handler); }

public slots:
    Q_SCRIPTABLE void Activate();

private:
    QDBusConnection mConnection;
    std::function<void()> mHandler;
};

} // namespace brellow
