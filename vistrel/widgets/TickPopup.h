#pragma once

#include "vistrel/widgets/PopupFrame.h"

#include <QIcon>
#include <QVector>

class QPushButton;

// A choice popup that marks the current value with a tick and holds the value last chosen.
// Values run from 0 to the number of entries less one; entries may stand on screen in another
// order than their values.
class TickPopup : public PopupFrame
{
    Q_OBJECT

protected:
    TickPopup(QWidget* parent, const QString& tickIconPath);

    // The entry buttons by the value each stands for; ticks value 0 and holds it.
    void setEntryButtons(const QVector<QPushButton*>& byValue);
    QPushButton* entryButton(int value) const;
    bool isValue(int value) const { return value >= 0 && value < m_buttons.size(); }

    // The tick on the value's button and no icon on the others; nothing for a value outside
    // the popup's range.
    void tick(int value);
    // An entry was clicked: hold its value, tick it, tell the owner, close.
    void choose(int value);
    // Emits the subclass's signal. The owner may move the tick from inside it.
    virtual void announce(int value) = 0;

    int m_value = 0;

private:
    QIcon m_tick;
    QVector<QPushButton*> m_buttons;
};
