#include "PaneContext.h"

#include "Edition.h"
#include "Log.h"
#include "NotificationCenter.h"
#include "PaneText.h"
#include "Installation.h"

namespace brellow {

void PaneContext::findResources(const Bundle& bundle)
{
    mPathToZULI = bundle.pathForResource(kEditionMarkerName);
    chooseDomain();
    mPathToHelper = bundle.pathForResource("brellowd");
    mPathToLauncher = bundle.pathForResource("BrellowLauncher", "app");
    mPathTo7Zip = bundle.pathForResource("7za");
    mPathToSecureRemove = bundle.pathForResource("srm");
    mRemoval = std::make_shared<const Removal>(
        appID, mPathToSecureRemove.value_or(Installation(bundle.resourceFolder()).secureRemover().string()));
}

void PaneContext::chooseDomain()
{
    appID = appIDForMarker(mPathToZULI.has_value());
}

void PaneContext::postCommand(const char* name) const
{
    mCenter.post(name, appID);
}

void PaneContext::inform(const QString& text) const
{
    if (information)
        information->setText(text);
}

void PaneContext::showError(const QString& message) const
{
    logLine(message.toStdString());
    inform(message);
}

void PaneContext::showError(const char* text, const QString& argument) const
{
    const QString english = QString::fromUtf8(text);
    const QString shown = PaneText::tr(text);
    logLine((argument.isNull() ? english : english.arg(argument)).toStdString());
    inform(argument.isNull() ? shown : shown.arg(argument));
}

void PaneContext::showError(const char* text, const Error& why) const
{
    logLine(QString::fromUtf8(text).arg(QString::fromStdString(why.message())).toStdString());
    inform(PaneText::tr(text).arg(QString::fromStdString(why.shown())));
}

} // namespace brellow
