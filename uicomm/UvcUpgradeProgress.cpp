#include "uicomm/UvcUpgradeProgress.h"

#include "uicomm/ProgressCodes.h"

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
    onProgressUpdate(0, tr("Warning:\n1 Do not disconnect the device during upgrade, otherwise the device will "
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
    if (!upgradeJob) {
        qCritical() << "No upgrade job for device, sn =" << sn;
        onProgressUpdate(vexa::pc::kErrCodeFailure, tr("Upgrade failed, please try again later."));
        return;
    }
    // The job lives in the interface thread and emits from its own: the reports arrive queued
    // (those of its progress timer directly), in the order they were sent.
    if (!connect(upgradeJob, SIGNAL(progressUpdate(int, QString)), this, SLOT(onProgressUpdate(int, QString))))
        qCritical() << "Upgrade job reports no progress, sn =" << sn;
    upgradeJob->setStackSize(kJobStackSize);
    upgradeJob->start(QThread::HighPriority);
}

// A job that still runs when its dialog goes is asked to stop and waited for: it must not
// be cut off in the middle of a transfer to the camera.
void UvcUpgradeProgress::stopJob()
{
    if (!upgradeJob)
        return;
    if (upgradeJob->isRunning()) {
        upgradeJob->requestInterruption();
        upgradeJob->quit();
        upgradeJob->wait();
    }
    delete upgradeJob;
    upgradeJob = nullptr;
}

void UvcUpgradeProgress::ondevDisconnDuringUg()
{
    qCritical() << "Error: ondevDisconnDuringUg";
    onProgressUpdate(vexa::pc::kErrCodeError, tr("Upgrade failed, please try again later."));
}
