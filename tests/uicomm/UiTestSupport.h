#pragma once

#include <QString>

#include <functional>

class QWidget;

namespace vexa::pc::test {

struct ModalRun
{
    int result = 0;
    bool guardFired = false;
};

// Runs a modal `exec` with `action` scheduled to run inside its event loop. Should the run
// not end within `guardMs`, `abort` is called to end it and guardFired is set.
ModalRun runModal(const std::function<int()>& exec, const std::function<void()>& action,
                  const std::function<void()>& abort, int guardMs = 10000);

// What a progress dialog shows, read through the object names of its form.
class ProgressView
{
public:
    explicit ProgressView(QWidget* dialog);

    QString title() const;
    QString text() const;
    QString textStyle() const;
    int bar() const;
    int barMaximum() const;
    QString percent() const;
    bool okAvailable() const;
    bool okShown() const;

private:
    QWidget* dialog;
};

// Ends the run of a progress dialog whatever its state: makes its OK button available and
// clicks it (the guard of runModal for progress dialogs).
void forceOk(QWidget* dialog);

// Clicks a button child of `parent` by object name; false when there is none.
bool clickButton(QWidget* parent, const char* objectName);

}  // namespace vexa::pc::test
