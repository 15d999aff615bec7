#pragma once

#include "comm/GlobalParams.h"
#include "uicomm/MsgProgressUi.h"

#include <QElapsedTimer>
#include <QTimer>

namespace vexa::pc {
class UvcDevices;
}

// Progress dialog of a network-mode camera upgrade. The camera posts its reports to the local
// HTTP service, which re-emits them as GlobalParams::devUpgradeProgress; the main window
// connects that signal to onUpgradeProgressUpdate for the dialog's lifetime. Without a final
// report within timeoutMs of the start of exec() the dialog gives up.
//
// Once it knows the camera being upgraded (setCamera), only that camera's reports count, and
// its final report is success only when the camera is listed again at the new version. That
// wait runs on the dialog's timers, after the report's delivery has returned: nothing waits
// inside it, and a close ends the run at once.
class UpgradeProgress : public MsgProgressUi
{
    Q_OBJECT

public:
    static constexpr int kDefaultTimeoutMs = 180000;

    explicit UpgradeProgress(QWidget* parent);
    UpgradeProgress(int timeoutMs, QWidget* parent);

    // The camera being upgraded: its id as `list` knows it (a report names it in hexadecimal)
    // and the firmware version it is to come back with.
    void setCamera(vexa::pc::UvcDevices& list, const QByteArray& uuid, const QString& version);

    int exec() override;

public slots:
    void onUpgradeProgressUpdate(vexa::pc::GlobalParams::UgProgressEnum type, const QString& uuid,
                                 const QString& msg);
    void onTimeout();

private:
    void init();
    bool fromCamera(const QString& uuid) const;
    bool cameraIsBack() const;
    void startReturnWait();
    void lookForCamera();
    void announce(bool upgraded);

    bool finished = false;
    // The camera restarts after its final report: first the settle time, then a look at the
    // camera list every pollTimer interval until cameraReturnMs have passed.
    QTimer settleTimer;
    QTimer pollTimer;
    QElapsedTimer returnClock;
    int progress = 0;
    int timeoutMs;
    vexa::pc::UvcDevices* cameras = nullptr;
    QByteArray cameraUuid;
    QString newVersion;
};
