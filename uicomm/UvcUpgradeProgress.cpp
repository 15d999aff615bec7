#include "uicomm/UvcUpgradeProgress.h"

#include "uvc/upgrade/ProgressCodes.h"
#include "uvc/upgrade/UvcPatchUpgrade.h"

#include <QThread>
#include <QtDebug>

namespace {

UvcUpgradeProgress::JobFactory& jobFactory()
{
    static UvcUpgradeProgress::JobFactory factory;
    return factory;
}

}  // namespace

UvcUpgradeProgress::UvcUpgradeProgress(const QString& sn, QWidget* parent)
    : MsgProgressUi(parent)
{
    setFixedWidth(360);
    setMaxProg(100);
    onProgressUpdate(
        0,
        tr("Warning:\n1 Do not disconnect the device during upgrade, otherwise the device will "
           "crash!\n2 Please make sure that you close all applications that may use device during "
           "upgrade, such as OBS Studio, Zoom, Skype, and Google Meet, etc.\n"));
    startJob(sn);
}

UvcUpgradeProgress::~UvcUpgradeProgress()
{
    stopJob();
}

void UvcUpgradeProgress::setJobFactory(JobFactory factory)
{
    jobFactory() = std::move(factory);
}

void UvcUpgradeProgress::startJob(const QString& sn)
{
    if (jobFactory())
        upgradeJob = jobFactory()(sn);
    else
        upgradeJob = new vexa::pc::UvcPatchUpgrade(sn, vexa::pc::UvcPatchUpgrade::UvcTaskUpgrade);
    if (!upgradeJob) {
        qCritical() << "No upgrade job for device, sn =" << sn;
        onProgressUpdate(vexa::pc::kErrCodeFailure, tr("Upgrade failed, please try again later."));
        return;
    }
    // The job lives in the interface thread and emits from its own: the reports arrive queued
    // (those of its progress timer directly), in the order they were sent.
    if (!connect(upgradeJob, SIGNAL(progressUpdate(int, QString)), this,
                 SLOT(onProgressUpdate(int, QString))))
        qCritical() << "Upgrade job reports no progress, sn =" << sn;
    upgradeJob->setStackSize(kJobStackSize);
    upgradeJob->start(QThread::HighPriority);
}

// The job's own destructor stops a job that still runs and waits for it: cut off in the middle
// of a transfer, it would leave the camera half written.
void UvcUpgradeProgress::stopJob()
{
    delete upgradeJob;
    upgradeJob = nullptr;
}

void UvcUpgradeProgress::ondevDisconnDuringUg()
{
    qCritical() << "Error: ondevDisconnDuringUg";
    onProgressUpdate(vexa::pc::kErrCodeError, tr("Upgrade failed, please try again later."));
}
