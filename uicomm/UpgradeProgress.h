#pragma once

#include "comm/GlobalParams.h"
#include "uicomm/MsgProgressUi.h"

// Progress dialog of a network-mode camera upgrade. The camera posts its reports to the local
// HTTP service, which re-emits them as GlobalParams::devUpgradeProgress; the main window
// connects that signal to onUpgradeProgressUpdate for the dialog's lifetime. Each report is
// shown, whichever camera sent it. Without a final report within timeoutMs of the start of
// exec() the dialog gives up.
class UpgradeProgress : public MsgProgressUi
{
    Q_OBJECT

public:
    static constexpr int kDefaultTimeoutMs = 180000;

    explicit UpgradeProgress(QWidget* parent);
    UpgradeProgress(int timeoutMs, QWidget* parent);

    int exec() override;

public slots:
    void onUpgradeProgressUpdate(vexa::pc::GlobalParams::UgProgressEnum type, const QString& uuid,
                                 const QString& msg);
    void onTimeout();

private:
    void init();

    bool finished = false;
    int progress = 0;
    int timeoutMs;
};
