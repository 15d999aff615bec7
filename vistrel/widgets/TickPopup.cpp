#include "vistrel/widgets/TickPopup.h"

#include <QPushButton>

TickPopup::TickPopup(QWidget* parent, const QString& tickIconPath)
    : PopupFrame(parent)
    , m_tick(tickIconPath)
{
}

void TickPopup::setEntryButtons(const QVector<QPushButton*>& byValue)
{
    m_buttons = byValue;
    m_value = 0;
    tick(0);
}

QPushButton* TickPopup::entryButton(int value) const
{
    return isValue(value) ? m_buttons.at(value) : nullptr;
}

void TickPopup::tick(int value)
{
    if (!isValue(value))
        return;
    for (int v = 0; v < m_buttons.size(); ++v)
        m_buttons.at(v)->setIcon(v == value ? m_tick : QIcon());
}

void TickPopup::choose(int value)
{
    m_value = value;
    tick(value);
    announce(value);
    close();
}
