#pragma once

class QKeyEvent;
class QPushButton;

// The standard keys of the application's own dialogs, which are plain windows rather than
// QDialogs and get none of them from Qt: Return and Enter press the dialog's default answer,
// or the answer that has the keyboard focus; Escape presses the cancelling answer, or, in a
// dialog with a single answer, that one. Only a button that is shown and enabled is pressed,
// so a dialog whose buttons are held back (a running job) ignores the keys.
class DialogKeys
{
public:
    DialogKeys() = delete;

    // True when the key was one of these and was handled (a button pressed or not); the caller
    // passes every other key on. `cancelButton` may be null: Escape then presses the default
    // answer when it is the only one shown.
    static bool handle(QKeyEvent* event, QPushButton* defaultButton, QPushButton* cancelButton);

    // A button the keyboard can reach (Tab) without taking the focus on a click.
    static void makeReachable(QPushButton* button);
};
