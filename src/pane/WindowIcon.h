#pragma once
// Brellow's icon for the window, drawn in code after data/icons/.../brellow.svg
// (a packed Trash can), so that no image plug-in is needed to show it.

#include <QIcon>

namespace brellow {

QIcon brellowIcon();

} // namespace brellow
