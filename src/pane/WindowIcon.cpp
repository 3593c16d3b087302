/*
 * Paints the icon from one vector drawing, scaled to each of seven sizes, so a change to the
 * drawing shows in all of them. The painting yields plain images; turning them into pixmaps is a
 * separate, later step, because pixmaps belong to the GUI thread.
 */
#include "WindowIcon.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

#include <utility>

namespace brellow {

namespace {

// The drawing of brellow.svg, on its 128 × 128 grid.
void paintCan(QPainter& painter)
{
    const QColor dark(0x24, 0x52, 0x7c);
    painter.setRenderHint(QPainter::Antialiasing);
    // Lid and handle.
    painter.setPen(QPen(dark, 5));
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(QRectF(50, 10, 28, 10), 4, 4);
    painter.setPen(Qt::NoPen);
    painter.setBrush(dark);
    painter.drawRoundedRect(QRectF(18, 20, 92, 14), 5, 5);
    // The can.
    QPainterPath can;
    can.moveTo(26, 40);
    can.lineTo(102, 40);
    can.lineTo(94, 114);
    can.quadTo(93, 120, 87, 120);
    can.lineTo(41, 120);
    can.quadTo(35, 120, 34, 114);
    can.closeSubpath();
    // Both ends share y 0, so the shade changes only from left to right, across the can's top
    // edge.
    QLinearGradient body(26, 0, 102, 0);
    body.setColorAt(0, QColor(0x3d, 0x7f, 0xb8));
    body.setColorAt(1, QColor(0x2a, 0x5f, 0x8f));
    painter.fillPath(can, body);
    // The zipper down the middle: the items are packed.
    painter.fillRect(QRectF(58, 40, 12, 72), QColor(0xee, 0xf3, 0xf8));
    // Teeth alternate between the strip's left and right halves, 8 units apart: tops run from 46
    // to 86, so the last ends at 91, above the pull tab at 94.
    for (int tooth = 0; tooth < 6; ++tooth)
        painter.fillRect(QRectF(tooth % 2 == 0 ? 58 : 64, 46 + 8 * tooth, 6, 5), dark);
    // The pull tab.
    painter.setBrush(QColor(0xf2, 0xb2, 0x33));
    painter.drawRoundedRect(QRectF(55, 94, 18, 20), 4, 4);
    painter.setBrush(QColor(0x2a, 0x5f, 0x8f));
    painter.drawRoundedRect(QRectF(61, 100, 6, 9), 2, 2);
}

} // namespace

std::vector<QImage> brellowIconImages()
{
    std::vector<QImage> images;
    for (int size : {16, 24, 32, 48, 64, 128, 256}) {
        QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        painter.scale(size / 128.0, size / 128.0);
        paintCan(painter);
        // The painter must let go of the image before it is moved into the list.
        painter.end();
        images.push_back(std::move(image));
    }
    return images;
}

QIcon brellowIcon(const std::vector<QImage>& images)
{
    QIcon icon;
    for (const QImage& image : images)
        icon.addPixmap(QPixmap::fromImage(image));
    return icon;
}

} // namespace brellow
