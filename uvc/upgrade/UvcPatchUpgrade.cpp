#include "uvc/upgrade/UvcPatchUpgrade.h"

#include "uvc/device/UvcDevice.h"
#include "uvc/device/UvcDevices.h"
#include "uvc/upgrade/LogExtraction.h"
#include "uvc/upgrade/OldCameraUpdate.h"
#include "uvc/upgrade/ProgressCodes.h"
#include "uvc/upgrade/UpgradeCamera.h"
#include "uvc/upgrade/UpgradeProcedure.h"
#include "uvc/upgrade/UpgradeSession.h"
#include "uvc/upgrade/UpgradeTexts.h"
#include "uvc/upgrade/UpgradeTimings.h"
#include "uvc/upgrade/VideoPacketReceiver.h"

#include <QDeadlineTimer>
#include <QDebug>
#include <QTimer>

#include <algorithm>

namespace vexa::pc {

namespace {

constexpr int kProgressTickMs = 1000;
constexpr int kBusyChecks = 10;
constexpr int kBusyRetryMs = 3000;
constexpr int kBeforeHandBackMs = 500;
constexpr int kQuitWaitMs = 1500;
constexpr int kDelaySliceMs = 1000;
constexpr int kLastProgress = 99;  // 100 would read as success to the dialog

}  // namespace

UvcPatchUpgrade::UvcPatchUpgrade(const QString& sn, UvcTaskType task, QObject* parent)
    : UvcPatchUpgrade(sn, task, UvcDevices::get(), parent)
{
}

UvcPatchUpgrade::UvcPatchUpgrade(const QString& sn, UvcTaskType task, UvcDevices& list,
                                 QObject* parent)
    : QThread(parent)
    , m_sn(sn)
    , m_task(task)
    , m_session(std::make_unique<UpgradeSession>(
          sn, [this](int value, const QString& msg) { emit progressUpdate(value, msg); }))
    , m_receiver(std::make_unique<VideoPacketReceiver>())
{
    const QSharedPointer<UvcDevice> device = list.getDevBySn(sn);
    if (!device) {
        qCritical() << "No matched device: sn =" << sn;
        return;
    }
    m_camera = std::make_unique<UpgradeCamera>(*m_session, list, device, [this](UvcDevice& d) {
        connect(&d, &UvcDevice::streamVideoData, this, &UvcPatchUpgrade::onStreamVideoData,
                Qt::ConnectionType(Qt::QueuedConnection | Qt::UniqueConnection));
    });
    m_progressTimer = std::make_unique<QTimer>();
    connect(m_progressTimer.get(), &QTimer::timeout, this, &UvcPatchUpgrade::updateProgress);
    connect(this, &UvcPatchUpgrade::enableTimer, this, &UvcPatchUpgrade::onEnableTimer);
}

UvcPatchUpgrade::~UvcPatchUpgrade()
{
    m_progressTimer.reset();
    if (isRunning())
        endWorker();
    // QObject's destructor would disconnect the listed camera object from the job only after
    // the members let go of it, and the devices thread deletes a listed object as soon as
    // nobody holds it while Qt still reads it there: the connection goes while it is held.
    if (m_camera)
        disconnect(&m_camera->orig(), nullptr, this, nullptr);
}

void UvcPatchUpgrade::endWorker()
{
    // The worker has no event loop, so quit() alone would not reach it: cancelling ends its
    // waits and its steps give up. Ending the thread by force could leave the camera half
    // written and the camera objects' locks held, so the object waits for it.
    m_session->cancel();
    quit();
    if (!wait(QDeadlineTimer(kQuitWaitMs))) {
        qWarning() << "Upgrade job still ending after" << kQuitWaitMs << "ms, waiting for it";
        wait();
    }
}

int UvcPatchUpgrade::progress() const
{
    return m_session->progress();
}

void UvcPatchUpgrade::run()
{
    qDebug() << "Thread =" << QThread::currentThread();
    if (!m_camera) {
        // The creator's dialog would otherwise wait for an outcome that never comes.
        if (m_task == UvcTaskUpgrade)
            emit progressUpdate(kErrCodeFailure, UpgradeTexts::upgradeFailed());
        else if (m_task == UvcTaskExtractLog)
            emit progressUpdate(0, QString());
        return;
    }
    if (m_task == UvcTaskUpgrade) {
        devUpgrade();
    } else if (m_task == UvcTaskExtractLog) {
        QString msg;
        const bool saved = LogExtraction(*m_session, *m_camera, *m_receiver).extractLogFromDev(msg);
        emit progressUpdate(saved ? 1 : 0, msg);
    }
}

bool UvcPatchUpgrade::awaitFreeStream()
{
    for (int check = 1;; ++check) {
        UvcDevice& device = *m_camera->cur();
        if (!device.streamIsOccupied())
            return true;
        qWarning() << "streamIsOccupied";
        emit progressUpdate(kErrCodeWarn, UpgradeTexts::busyWarning());
        if (check == kBusyChecks || !m_session->pause(kBusyRetryMs)) {
            device.setDevMode(UvcDevice::DevModeUvc);
            device.initDev();
            emit progressUpdate(kErrCodeFailure, UpgradeTexts::upgradeFailed());
            return false;
        }
    }
}

bool UvcPatchUpgrade::devUpgrade()
{
    if (!m_camera || !awaitFreeStream())
        return false;
    emit enableTimer(true);
    m_session->setProgress(0);
    UpgradeProcedure procedure(*m_session, *m_camera, *m_receiver);
    const int result = procedure.doUpgrade();
    emit enableTimer(false);
    finishUpgrade(result, procedure.shortfall());
    qDebug() << "Quit Uvc patch upgrade";
    return result == UpgradeProcedure::Upgraded;
}

void UvcPatchUpgrade::finishUpgrade(int result, const UpgradeSpace::Shortfall& shortfall)
{
    if (m_camera->curIsOwn())
        m_camera->releaseCur(true);
    m_session->pause(kBeforeHandBackMs);
    if (m_camera->origStillListed()) {
        m_camera->handBackOrig();
        if (result != UpgradeProcedure::Upgraded)
            m_camera->settleOrig();
    }
    if (result == UpgradeProcedure::PackageTooOld) {
        qCritical() << "upgrade package is too old";
        emit progressUpdate(kErrCodeFailure, UpgradeTexts::packageOutOfDate());
    } else if (result == UpgradeProcedure::HelperMissing) {
        qCritical() << "upgrade failed";
        emit progressUpdate(kErrCodeFailure,
                            UpgradeTexts::helperMissing(OldCameraUpdate::helperPath()));
    } else if (result == UpgradeProcedure::NoSpace) {
        emit progressUpdate(kErrCodeFailure, UpgradeTexts::notEnoughSpace(shortfall));
    } else if (result == UpgradeProcedure::Upgraded) {
        qInfo() << "upgrade successfully!";
        emit progressUpdate(kErrCodeSuccess, UpgradeTexts::upgradeSucceeded());
    } else {
        qCritical() << "upgrade failed";
        emit progressUpdate(kErrCodeFailure, UpgradeTexts::upgradeFailed());
    }
}

void UvcPatchUpgrade::delayMs(int ms, int steps)
{
    const int slice = steps >= 1 ? (ms + steps - 1) / steps : kDelaySliceMs;
    for (int left = ms; left > 0 && slice > 0; left -= slice) {
        if (!m_session->pause(std::min(slice, left)))
            return;
        if (steps >= 1)
            m_session->raiseProgress();
    }
}

void UvcPatchUpgrade::updateProgress()
{
    emit progressUpdate(std::min(m_session->progress(), kLastProgress), QString());
}

void UvcPatchUpgrade::onEnableTimer(bool enable)
{
    if (!m_progressTimer)
        return;
    // Shortened with the job's waits, so that a shortened job still shows its ticks.
    if (enable)
        m_progressTimer->start(UpgradeTimings::scaled(kProgressTickMs));
    else
        m_progressTimer->stop();
}

void UvcPatchUpgrade::onStreamVideoData(QByteArray frame)
{
    m_receiver->take(frame);
}

}  // namespace vexa::pc
