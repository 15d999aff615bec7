#include "uicomm/UpgradeProgress.h"

#include "comm/Util.h"
#include "uicomm/DialogTimings.h"
#include "uvc/upgrade/ProgressCodes.h"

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
    onUpgradeProgressUpdate(GlobalParams::UgStarted, QString(), tr("Start to upgrade. Please do not disconnect!"));
}

int UpgradeProgress::exec()
{
    return execWithTimeout(timeoutMs, [this] { onTimeout(); });
}

void UpgradeProgress::onUpgradeProgressUpdate(GlobalParams::UgProgressEnum type, const QString& uuid,
                                              const QString& msg)
{
    qDebug() << "type =" << static_cast<int>(type) << "uuid =" << uuid << "msg =" << msg;
    const QString text = GlobalParams::get().ug_info_type != 0
        ? msg
        : tr("Warning: Do not disconnect the device during upgrade, otherwise the device will crash!");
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
    onProgressUpdate(vexa::pc::kErrCodeFailure,
                     tr("No response from device for a long time, please restart device and try again!"));
}
