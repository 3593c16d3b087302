#pragma once
// Brellow's icon for the window, drawn in code after data/icons/.../brellow.svg
// (a packed Trash can), so that no image plug-in is needed to show it.

#include <QIcon>
#include <QImage>

#include <vector>

namespace brellow {

// The drawing at each size the icon offers. Images, not pixmaps: any thread
// may paint them.
std::vector<QImage> brellowIconImages();
// The icon of those drawings (on the main thread).
QIcon brellowIcon(const std::vector<QImage>& images);

} // namespace brellow
