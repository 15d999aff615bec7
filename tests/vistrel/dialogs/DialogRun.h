#pragma once

// Driving the settings panel's modal dialogs from a test: a widget of the form by object
// name, and one modal run with something done inside it.

#include <QPushButton>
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
void runDialog(Dialog& dialog, const std::function<void()>& during,
               const char* endButton = nullptr)
{
    QTimer::singleShot(0, &dialog, [&dialog, during, endButton] {
        during();
        if (endButton)
            child<QPushButton>(&dialog, endButton)->click();
    });
    dialog.show();
    dialog.exec();
}

}  // namespace vexa::pc::test
