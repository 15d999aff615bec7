#pragma once

// Driving the settings panel's modal dialogs from a test: a widget of the form by object
// name, and one modal run with something done inside it.

#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTimer>
#include <QWidget>

#include <functional>

namespace vexa::pc::test {

template <typename T>
T* child(QWidget* dialog, const char* name)
{
    return dialog->findChild<T*>(QString::fromLatin1(name));
}

// Shows and runs the dialog, does `during` inside its modal loop, then clicks `endButton`
// unless it is null (`during` then ends the run itself).
template <typename Dialog>
void runDialog(Dialog& dialog, const std::function<void()>& during, const char* endButton = nullptr)
{
    QTimer::singleShot(0, &dialog, [&dialog, during, endButton] {
        during();
        if (endButton)
            child<QPushButton>(&dialog, endButton)->click();
    });
    dialog.show();
    dialog.exec();
}

// What a run hidden from outside (the settings panel hides the dialogs when their camera falls
// asleep) did: whether it went on and a second exec() showed it again instead of starting
// another, and how many zoom hand-overs the dialog emitted in all.
struct HiddenRun
{
    bool shownAgain = false;
    int handOvers = 0;
};

template <typename Dialog>
HiddenRun runHiddenAndBack(Dialog& dialog, const char* endButton)
{
    QSignalSpy handOver(&dialog, &Dialog::zoomFactor);
    HiddenRun result;
    runDialog(dialog, [&] {
        dialog.hide();
        dialog.exec();  // returns at once
        result.shownAgain = dialog.isVisible();
        child<QPushButton>(&dialog, endButton)->click();
    });
    result.handOvers = handOver.count();
    return result;
}

// Deletes a dialog during its run, hidden: the zoom hand-overs it emitted, or -1 when exec()
// did not come back with the dialog gone.
template <typename Dialog>
int handOversWhenDeletedDuringAHiddenRun(Dialog* dialog)
{
    QPointer<Dialog> guard(dialog);
    QSignalSpy handOver(dialog, &Dialog::zoomFactor);
    QTimer::singleShot(0, [dialog] {
        dialog->hide();
        delete dialog;
    });
    dialog->show();
    dialog->exec();
    return guard.isNull() ? handOver.count() : -1;
}

}  // namespace vexa::pc::test
