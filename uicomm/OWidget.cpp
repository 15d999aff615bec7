#include "uicomm/OWidget.h"

#include "resources/ResourceSets.h"

#include <QBitmap>
#include <QMouseEvent>
#include <QPainter>
#include <QStyleOption>

OWidget::OWidget(QWidget* parent)
    : QWidget(parent)
{
    vexa::pc::initResourceSets();
}

void OWidget::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        pressed = true;
        pressGlobalPos = event->globalPos();
        pressWindowPos = frameGeometry().topLeft();
    }
    QWidget::mousePressEvent(event);
}

void OWidget::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        pressed = false;
    QWidget::mouseReleaseEvent(event);
}

void OWidget::mouseMoveEvent(QMouseEvent* event)
{
    if (pressed)
        move(event->globalPos() - pressGlobalPos + pressWindowPos);
    QWidget::mouseMoveEvent(event);
}

void OWidget::paintEvent(QPaintEvent* event)
{
    if (!roundCorners) {
        QWidget::paintEvent(event);
        return;
    }
    // A window mask cannot be antialiased; the corners are cut out of the window, the
    // style sheet's background is then painted inside them.
    QBitmap mask(size());
    mask.fill(Qt::color0);
    QPainter maskPainter(&mask);
    maskPainter.setPen(Qt::NoPen);
    maskPainter.setBrush(Qt::color1);
    maskPainter.setRenderHint(QPainter::Antialiasing);
    maskPainter.drawRoundedRect(mask.rect(), kCornerRadius, kCornerRadius, Qt::AbsoluteSize);
    maskPainter.end();
    setMask(mask);

    QStyleOption option;
    option.initFrom(this);
    QPainter painter(this);
    style()->drawPrimitive(QStyle::PE_Widget, &option, &painter, this);
}

void OWidget::centreOnParent()
{
    const QWidget* parent = parentWidget();
    if (!parent)
        return;
    // The parent may itself be a child widget: its rectangle on the screen, not in its own
    // parent's coordinates, is what the window is centred on.
    const QRect area(parent->mapToGlobal(QPoint(0, 0)), parent->size());
    const QRect box = geometry();
    move((area.left() + area.right()) / 2 - (box.right() - box.left()) / 2,
         (area.top() + area.bottom()) / 2 - (box.bottom() - box.top()) / 2);
}
