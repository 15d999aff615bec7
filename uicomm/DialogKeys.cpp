#include "uicomm/DialogKeys.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPushButton>

namespace {

bool usable(const QPushButton* button)
{
    return button && button->isVisible() && button->isEnabled();
}

void press(QPushButton* button)
{
    if (usable(button))
        button->click();
}

}  // namespace

bool DialogKeys::handle(QKeyEvent* event, QPushButton* defaultButton, QPushButton* cancelButton)
{
    if ((event->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
        return false;
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter: {
        auto* focused = qobject_cast<QPushButton*>(QApplication::focusWidget());
        const bool ours = focused && (focused == defaultButton || focused == cancelButton);
        press(ours && usable(focused) ? focused : defaultButton);
        return true;
    }
    case Qt::Key_Escape: {
        // A cancelling answer that is shown but held back keeps Escape from answering at all.
        const bool singleAnswer = !cancelButton || cancelButton->isHidden();
        press(singleAnswer ? defaultButton : cancelButton);
        return true;
    }
    default:
        return false;
    }
}

void DialogKeys::makeReachable(QPushButton* button)
{
    button->setFocusPolicy(Qt::TabFocus);
}
