#include "uicomm/UpgradeProgress.h"

#include "comm/Util.h"
#include "uicomm/DialogTimings.h"
#include "uvc/device/UvcDevice.h"
#include "uvc/device/UvcDevices.h"
#include "uvc/upgrade/ProgressCodes.h"

#include <QElapsedTimer>

#include <QtDebug>

using vexa::pc::GlobalParams;

UpgradeProgress::UpgradeProgress(QWidget* parent)
    : UpgradeProgress(kDefaultTimeoutMs, parent)
{
}

UpgradeProgress::UpgradeProgress(int timeout, QWidget* parent)
    : MsgProgressUi(parent)
    , timeoutMs(timeout)
{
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
// the new version. Events keep flowing meanwhile; a dialog closed by the window manager stops
// waiting, so that its caller is not held behind a window nobody sees.
bool UpgradeProgress::awaitCameraBack()
{
    constexpr int kPollMs = 500;
    QElapsedTimer clock;
    clock.start();
    while (!cameraIsBack()) {
        if (!isVisible())
            return false;
        if (clock.elapsed() >= vexa::pc::DialogTimings::current().cameraReturnMs) {
            qCritical().noquote() << "Upgraded camera not back at version" << newVersion;
            return false;
        }
        vexa::pc::Util::delayMs(kPollMs, 100);
    }
    return true;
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
        // for the camera's restart and turn a success into a failure.
        finished = true;
        vexa::pc::Util::delayMs(vexa::pc::DialogTimings::current().upgradeSettleMs, 100);
        if (cameras && !awaitCameraBack())
            onProgressUpdate(vexa::pc::kErrCodeFailure,
                             tr("Upgrade failed, please try again later."));
        else
            onProgressUpdate(vexa::pc::kErrCodeSuccess, tr("Upgrade successfully!"));
        break;
    case GlobalParams::UgFailed:
        finished = true;
        onProgressUpdate(vexa::pc::kErrCodeFailure, tr("Upgrade failed, please try again later."));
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
