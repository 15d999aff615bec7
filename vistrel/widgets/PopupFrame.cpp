#include "vistrel/widgets/PopupFrame.h"

#include "resources/ResourceSets.h"

#include <QBitmap>
#include <QEvent>
#include <QHoverEvent>
#include <QPainter>
#include <QPushButton>

namespace {

// How far into the entry level with the owner row the cursor may leave and still count as
// going back into the row: the pointer crossed the popup's left edge from there.
constexpr int kOwnerBandRight = 59;
constexpr int kOwnerBandMargin = 10;

}  // namespace

PopupFrame::PopupFrame(QWidget* parent)
    : QWidget(parent)
{
    // The forms of the popups name their pictures in the compiled-in sets.
    vexa::pc::initResourceSets();
}

PopupFrame::~PopupFrame()
{
    if (isVisible())
        close();
}

void PopupFrame::initFrame()
{
    setWindowFlags(Qt::FramelessWindowHint);
    setAttribute(Qt::WA_Hover);
    installEventFilter(this);
}

void PopupFrame::styleEntries(const QList<QWidget*>& containers, const QString& containerStyle,
                              const QString& buttonStyle, bool rightToLeft)
{
    for (QWidget* container : containers) {
        container->setStyleSheet(containerStyle);
        if (rightToLeft)
            container->setLayoutDirection(Qt::RightToLeft);
        for (QPushButton* button :
             container->findChildren<QPushButton*>(QString(), Qt::FindDirectChildrenOnly)) {
            // A second button of an entry (a help sign) keeps the look of its form.
            if (button->styleSheet().isEmpty())
                button->setStyleSheet(buttonStyle);
        }
    }
}

bool PopupFrame::leavesIntoOwner(QPoint oldPos, int frameHeight, bool openedUpwards)
{
    if (oldPos.x() > kOwnerBandRight)
        return false;
    const int top = openedUpwards ? frameHeight - kEntryHeight : 0;
    const int bottom = openedUpwards ? frameHeight : kEntryHeight;
    return oldPos.y() > top + kOwnerBandMargin && oldPos.y() < bottom - kOwnerBandMargin;
}

bool PopupFrame::openedUpwards() const
{
    const QWidget* owner = parentWidget();
    if (!owner)
        return false;
    return mapToGlobal(QPoint(0, 0)).y() < owner->mapToGlobal(owner->rect().topRight()).y();
}

bool PopupFrame::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == this && event->type() == QEvent::HoverLeave) {
        const QPointF old = static_cast<QHoverEvent*>(event)->oldPosF();
        const QPoint oldPos(qRound(old.x()), qRound(old.y()));
        if (!leavesIntoOwner(oldPos, frameGeometry().height(), openedUpwards()))
            hide();
    }
    return QWidget::eventFilter(watched, event);
}

// The window system shows only the rounded rectangle: a mask rebuilt at every paint follows
// any change of size.
void PopupFrame::paintEvent(QPaintEvent*)
{
    QBitmap mask(geometry().size());
    mask.fill(Qt::white);
    QPainter painter(&mask);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::black);
    painter.drawRoundedRect(mask.rect(), kCornerRadius, kCornerRadius, Qt::AbsoluteSize);
    painter.end();
    setMask(mask);
}

void PopupFrame::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange)
        retranslate();
    else
        QWidget::changeEvent(event);
}
