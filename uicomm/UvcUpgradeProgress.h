#pragma once

#include "uicomm/MsgProgressUi.h"

#include <functional>

class QThread;

// Progress dialog of a camera upgrade over UVC. It owns the upgrade job: the constructor
// creates it for the camera with serial number `sn` and starts it, the job reports in the
// progress codes through its signal progressUpdate(int, QString), and the destructor deletes
// it, which stops a job that still runs (cooperatively, waiting for it).
class UvcUpgradeProgress : public MsgProgressUi
{
    Q_OBJECT

public:
    // Creates the (not yet started) upgrade job of a camera: a thread with the signal
    // progressUpdate(int, QString) whose destructor stops it and waits for it.
    using JobFactory = std::function<QThread*(const QString& sn)>;

    UvcUpgradeProgress(const QString& sn, QWidget* parent);
    ~UvcUpgradeProgress() override;

    // Tests only: replaces the job factory for the rest of the process; an empty factory
    // restores the default, the camera library's UVC upgrade job.
    static void setJobFactory(JobFactory factory);

public slots:
    void ondevDisconnDuringUg();

private:
    static constexpr uint kJobStackSize = 0x8000000;  // 128 MiB: the patch routines recurse deeply

    void startJob(const QString& sn);
    void stopJob();

    QThread* upgradeJob = nullptr;
};
