#pragma once

#include "uicomm/OWidget.h"

#include <functional>

class QEventLoop;

namespace Ui {
class MsgProgressUi;
}

// Modal progress dialog of a long job: title, bar with percentage, text and an OK button.
// It understands the progress codes (uvc/upgrade/ProgressCodes.h) through onProgressUpdate: 0-99
// move the bar, the outcomes colour the text and make OK available. exec() runs the dialog's
// own event loop until OK is pressed and answers QMessageBox::Yes, or QMessageBox::No when
// the job failed. Return, Escape and Space press OK once it is available and do nothing while
// the job runs; a close by the window manager cancels the run, which then answers
// QMessageBox::No.
class MsgProgressUi : public OWidget
{
    Q_OBJECT

public:
    explicit MsgProgressUi(QWidget* parent);
    ~MsgProgressUi() override;

    void setTitle(const QString& title);
    void setText(const QString& text);
    // Negative values are ignored; the percentage label shows the raw value.
    void setProgress(int value);
    void setMaxProg(int max);
    void setOkBtnState(bool visible, bool enabled);

    // The job has failed: OK then answers No. Cleared by the codes 0 and -2, and by the owner
    // of a dialog that is run more than once, before each run.
    bool isFailed() const;
    void setFailed(bool failed);

    virtual int exec();

public slots:
    void onProgressUpdate(int value, const QString& info);

protected:
    // exec() with a time-out of its own: `onTimeout` runs when the run lasts timeoutMs. The
    // time-out ends with the run, so it never reaches a later run of the same dialog.
    int execWithTimeout(int timeoutMs, const std::function<void()>& onTimeout);

    void keyPressEvent(QKeyEvent* event) override;
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private slots:
    void on_pbOk_clicked();

private:
    void showInfo(const char* colourRule, const QString& info);
    void fitTextHeight();

    Ui::MsgProgressUi* ui;
    QEventLoop* eventLoop;
    int result = -1;
    bool failed = false;
};
