#include "uicomm/UpgradeProgress.h"

#include "uicomm/DialogTimings.h"
#include "uvc/device/UvcDevice.h"
#include "uvc/device/UvcDevices.h"
#include "uvc/upgrade/ProgressCodes.h"

#include <QtDebug>

using vexa::pc::GlobalParams;

namespace {

constexpr int kReturnPollMs = 500;

}  // namespace

UpgradeProgress::UpgradeProgress(QWidget* parent)
    : UpgradeProgress(kDefaultTimeoutMs, parent)
{
}

UpgradeProgress::UpgradeProgress(int timeout, QWidget* parent)
    : MsgProgressUi(parent)
    , timeoutMs(timeout)
{
    settleTimer.setSingleShot(true);
    pollTimer.setSingleShot(true);
    pollTimer.setInterval(kReturnPollMs);
    connect(&settleTimer, &QTimer::timeout, this, &UpgradeProgress::startReturnWait);
    connect(&pollTimer, &QTimer::timeout, this, &UpgradeProgress::lookForCamera);
    init();
}

void UpgradeProgress::init()
{
    finished = false;
    progress = 0;
    setFixedWidth(360);
    setMaxProg(100);
    onUpgradeProgressUpdate(GlobalParams::UgStarted, QString(),
                            tr("Start to upgrade. Please do not disconnect!"));
}

void UpgradeProgress::setCamera(vexa::pc::UvcDevices& list, const QByteArray& uuid,
                                const QString& version)
{
    cameras = &list;
    cameraUuid = uuid;
    newVersion = version;
}

int UpgradeProgress::exec()
{
    return execWithTimeout(timeoutMs, [this] { onTimeout(); });
}

bool UpgradeProgress::fromCamera(const QString& uuid) const
{
    return !cameras
           || uuid.compare(QString::fromLatin1(cameraUuid.toHex()), Qt::CaseInsensitive) == 0;
}

bool UpgradeProgress::cameraIsBack() const
{
    const QSharedPointer<vexa::pc::UvcDevice> device = cameras->getDevByUuid(cameraUuid);
    return device && device->devInited() && device->fwVersion() == newVersion;
}

// The camera's word that it has finished proves nothing yet: it has to come back, running
// the new version. A dialog closed by the window manager stops looking, so that no outcome
// is shown behind a window nobody sees.
void UpgradeProgress::startReturnWait()
{
    returnClock.start();
    lookForCamera();
}

void UpgradeProgress::lookForCamera()
{
    if (!cameras || cameraIsBack()) {
        announce(true);
        return;
    }
    if (!isVisible()) {
        announce(false);
        return;
    }
    if (returnClock.elapsed() >= vexa::pc::DialogTimings::current().cameraReturnMs) {
        qCritical().noquote() << "Upgraded camera not back at version" << newVersion;
        announce(false);
        return;
    }
    pollTimer.start();
}

void UpgradeProgress::announce(bool upgraded)
{
    if (upgraded)
        onProgressUpdate(vexa::pc::kErrCodeSuccess, tr("Upgrade successfully!"));
    else
        onProgressUpdate(vexa::pc::kErrCodeFailure, tr("Upgrade failed, please try again later."));
}

void UpgradeProgress::onUpgradeProgressUpdate(GlobalParams::UgProgressEnum type,
                                              const QString& uuid, const QString& msg)
{
    qDebug() << "type =" << static_cast<int>(type) << "uuid =" << uuid << "msg =" << msg;
    if (!fromCamera(uuid)) {
        qDebug() << "Report of another camera ignored";
        return;
    }
    const QString text = GlobalParams::get().ug_info_type != 0
                             ? msg
                             : tr("Warning: Do not disconnect the device during upgrade, otherwise "
                                  "the device will crash!");
    switch (type) {
    case GlobalParams::UgStarted:
        progress = 0;
        onProgressUpdate(0, text);
        break;
    case GlobalParams::UgStepDone:
        progress = progress <= 80 ? progress + 10 : 90;
        onProgressUpdate(progress, text);
        break;
    case GlobalParams::UgMessage:
        onProgressUpdate(vexa::pc::kErrCodeError, text);
        break;
    case GlobalParams::UgFinished:
        // The final report has arrived: the no-answer time-out must not fire during the wait
        // for the camera's restart and turn a success into a failure. A repeated final report
        // joins the wait under way.
        finished = true;
        if (!settleTimer.isActive() && !pollTimer.isActive())
            settleTimer.start(vexa::pc::DialogTimings::current().upgradeSettleMs);
        break;
    case GlobalParams::UgFailed:
        finished = true;
        announce(false);
        break;
    default:
        break;
    }
}

void UpgradeProgress::onTimeout()
{
    if (finished)
        return;
    onProgressUpdate(
        vexa::pc::kErrCodeFailure,
        tr("No response from device for a long time, please restart device and try again!"));
}
