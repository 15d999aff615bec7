// The device strip, the current camera's status and its sleep and wake.
#include "vistrel/mainwindow/MainUserUi.h"

#include "ui_MainUserUi.h"

#include "cloud/CloudJobs.h"
#include "cloud/DevActionToServer.h"
#include "cloud/PushDevUsageState.h"
#include "cloud/PushToServer.h"
#include "uvc/device/UvcDevice.h"
#include "vistrel/mainwindow/DevButton.h"
#include "vistrel/mainwindow/DevNames.h"
#include "vistrel/mainwindow/DevSleep.h"
#include "vistrel/mainwindow/MainWindowTimings.h"
#include "vistrel/mainwindow/PresetMath.h"
#include "vistrel/mainwindow/PresetPosition.h"
#include "vistrel/mainwindow/RunStateRelay.h"
#include "vistrel/mainwindow/SettingsPanelHost.h"
#include "vistrel/mainwindow/ZoomScale.h"
#include "vistrel/widgets/CameraRelays.h"
#include "vistrel/widgets/DirectionHandler.h"
#include "vistrel/widgets/NotResponding.h"

#include <QJsonObject>
#include <QSysInfo>
#include <QtDebug>

using vexa::pc::CameraStatus;
using vexa::pc::GlobalParams;
using vexa::pc::MainWindowTimings;
using vexa::pc::StatusFields;
using vexa::pc::UvcDevice;
using vexa::pc::UvcDevices;
using vexa::pc::ZoomScale;

namespace {

constexpr int kRunAwake = StatusFields::kRunAwake;
constexpr int kShownDevButtons = 4;
// Polls postponed after sleep or wake: the next status comes about 5 s later.
constexpr int kSleepPollPostpone = -150;
constexpr uint kUsageStateFlags = 0x30000;

bool isAsleep(int runState)
{
    return runState == StatusFields::kRunAsleep || runState == StatusFields::kRunPrivacy;
}

const char* const kActiveLabelStyle = "background: transparent; color: #FFFFFF;";
const char* const kGreyLabelStyle = "background: transparent; color: #666666;";
const char* const kActiveButtonStyle =
    "QPushButton { color: white; border: 2px solid rgb(102, 102, 102); border-radius: 13px; "
    "background: transparent; }"
    "QPushButton:hover, QPushButton:pressed { background-color: black; }";
const char* const kGreyButtonStyle =
    "QPushButton { color: #666666; border: 2px solid rgb(102, 102, 102); border-radius: 13px; "
    "background: transparent; }"
    "QPushButton:hover { background-color: rgb(20, 20, 20); }";
const char* const kActiveSliderStyle =
    "QSlider::groove:horizontal { height: 4px; border-radius: 2px; }"
    "QSlider::sub-page:horizontal { background: rgb(230, 0, 51); border-radius: 2px; }"
    "QSlider::add-page:horizontal { background: rgb(124, 124, 124); border-radius: 2px; }"
    "QSlider::handle:horizontal { background: white; width: 12px; margin: -4px 0; "
    "border-radius: 6px; }";
const char* const kGreySliderStyle =
    "QSlider::groove:horizontal { height: 4px; border-radius: 2px; }"
    "QSlider::sub-page:horizontal { background: rgb(56, 56, 56); border-radius: 2px; }"
    "QSlider::add-page:horizontal { background: rgb(64, 64, 64); border-radius: 2px; }"
    "QSlider::handle:horizontal { background: rgb(192, 192, 192); width: 12px; "
    "margin: -4px 0; border-radius: 6px; }";

}  // namespace

DevButton* MainUserUi::createDevButton(int index)
{
    auto* button = new DevButton(index, ui->wDevCtrl);
    connect(button, &DevButton::devBtnSelected, this, &MainUserUi::chooseCamera);
    connect(button, &DevButton::devBtnNameChanged, this, &MainUserUi::onDevRenamed);
    return button;
}

QString MainUserUi::freeDevName() const
{
    QStringList taken;
    for (const DevButton* button : devBtnList)
        taken.append(button->devInfo.dev_name);
    return vexa::pc::DevNames::lowestFree(taken);
}

void MainUserUi::onDevChanged(QByteArray dev_sn, bool flag)
{
    const int nul = dev_sn.indexOf('\0');
    const QString sn = QString::fromLatin1(nul < 0 ? dev_sn : dev_sn.left(nul));
    GlobalParams& params = GlobalParams::get();
    GlobalParams::DevInfo info = params.getDevInfo(sn);
    qInfo().noquote() << (flag ? "Device connected:" : "Device disconnected:") << sn;
    if (!flag) {
        // The registry may have dropped the record meanwhile: the button goes by its serial.
        info.dev_sn = sn;
        removeOneDev(info);
        return;
    }
    if (info.dev_sn.compare(sn, Qt::CaseInsensitive) != 0) {
        params.addOneDevInfo(freeDevName(), sn);
        info = params.getDevInfo(sn);
    } else if (vexa::pc::DevNames::isGenerated(info.dev_name)) {
        const QString name = freeDevName();
        params.setDevName(name, sn);
        info.dev_name = name;
    }
    addOneDev(info);
}

void MainUserUi::addOneDev(const GlobalParams::DevInfo& info)
{
    const MainWindowTimings::Values timings = MainWindowTimings::current();
    if (usageTimer.remainingTime() >= timings.usageQuietMs) {
        const QString sn = info.dev_sn;
        QTimer::singleShot(timings.deviceAddedReportMs, this,
                           [this, sn] { reportDeviceAdded(sn); });
    }

    DevButton* first = devBtnList.first();
    if (!first->bound) {
        first->setDevInfo(info);
        first->selected = true;
        first->bound = true;
        first->setText(info.dev_name);
        devSleep->addDevButton(0, info.dev_name);
        onDevSelectedChanged(first);
        return;
    }

    DevButton* button = createDevButton(devBtnList.size());
    button->bound = true;
    button->setDevInfo(info);
    button->setBtnStyle(DevButton::BtnStyleNormal);
    button->setText(info.dev_name);
    button->setVisible(devBtnList.size() < kShownDevButtons);
    devBtnList.append(button);
    devSleep->appendDevButton(button->text());
    if (button->devInfo.dev_sn == markedDevSn) {
        onDevSelectedChanged(button);
        const DevicePtr device = uvcDevices->getDevBySn(button->devInfo.dev_sn);
        if (device && device->devMode() == UvcDevice::DevModeUvc)
            markedDevSn.clear();
    }
}

void MainUserUi::removeOneDev(const GlobalParams::DevInfo& info)
{
    for (int i = 0; i < devBtnList.size(); ++i) {
        DevButton* button = devBtnList.at(i);
        if (button->devInfo.dev_sn.compare(info.dev_sn, Qt::CaseInsensitive) != 0)
            continue;
        disconnect(button, &DevButton::devBtnSelected, this, &MainUserUi::chooseCamera);
        devSleep->deleteDevButton(i);
        devBtnList.removeAt(i);
        delete button;
        break;
    }

    if (devBtnList.isEmpty()) {
        DevButton* placeholder = createDevButton(0);
        placeholder->setText(tr("None"));
        placeholder->show();
        devBtnList.append(placeholder);
        onDevSelectedChanged(placeholder);
        return;
    }
    bool anySelected = false;
    for (int i = 0; i < devBtnList.size(); ++i) {
        devBtnList.at(i)->modifyIndex(i);
        anySelected = anySelected || devBtnList.at(i)->selected;
    }
    if (anySelected)
        return;
    DevButton* first = devBtnList.first();
    if (first->bound) {
        first->setBtnStyle(DevButton::BtnStyleSelected);
        first->selected = true;
        onDevSelectedChanged(first);
    }
}

// The user chose the camera: one that comes back from a restart no longer takes the selection.
void MainUserUi::chooseCamera(DevButton* dev_btn)
{
    markedDevSn.clear();
    onDevSelectedChanged(dev_btn);
}

void MainUserUi::onDevSelectedChanged(DevButton* dev_btn)
{
    // A movement belongs to the camera it began on: another camera never takes it over.
    if (!dev_btn->bound || dev_btn->devInfo.dev_sn != camera.sn)
        endHeldMovements();
    stopStatusWatch();
    if (!dev_btn->bound) {
        camera.sn.clear();
        settingsPanel->setCamera(QString(), nullptr);
        for (PresetPosition* slot : qAsConst(presetBtnList)) {
            slot->used = false;
            slot->cameraSn.clear();
        }
        updatePresetBtn();
        setDisplayState(false);
        resetControls();
        showResponding(true);
        camera.awake = false;
        devSleep->hide();
        return;
    }
    setDisplayState(true);
    camera.sn = dev_btn->devInfo.dev_sn;
    for (DevButton* button : qAsConst(devBtnList)) {
        const bool chosen = button == dev_btn;
        button->setBtnStyle(chosen ? DevButton::BtnStyleSelected : DevButton::BtnStyleNormal);
        button->selected = chosen;
    }
    devSleep->selectDev(devBtnList.indexOf(dev_btn));
    qDebug() << "Device selected:" << camera.sn;
    selectCamera(dev_btn);
}

// The part of a selection that needs the camera itself.
void MainUserUi::selectCamera(DevButton* dev_btn)
{
    for (const DevicePtr& listed : uvcDevices->devList())
        listed->setStatusUpdateEnabled(false);
    const DevicePtr device = camera.device();
    if (!device) {
        showResponding(true);
        return;
    }

    device->setStatusPollCount(0);
    // A failed read leaves the record zeroed and the run state unknown, so the camera is asked
    // again below; zoom and screen mode read as their defaults.
    CameraStatus status;
    const bool read = device->getCameraStatus(status);
    if (!read)
        status = CameraStatus{};
    const StatusFields fields = CurrentCamera::fieldsOf(device, status);
    const int runState = read ? fields.runState() : 0;
    if (isAsleep(runState) || runState == kRunAwake) {
        camera.awake = runState == kRunAwake;
        devSleep->setVisible(!camera.awake);
    } else {
        askRunState(device);
    }
    const QJsonObject devInfo = device->devInfo();
    if (!devInfo.isEmpty())
        GlobalParams::get().setProductInfo(devInfo);
    camera.is4K = device->is4K();
    camera.is4KPortrait = camera.is4K && fields.screenMode() != 0;
    settingsPanel->setCamera(dev_btn->devInfo.dev_sn, &status);
    device->setStatusUpdateEnabled(true);

    const int zoom = device->normalizedZoom(fields.rawZoom());
    ui->lbZoomValue->setText(ZoomScale::positionText(zoom, camera.is4K, camera.is4KPortrait));
    ui->slZoom->setValue(zoom);

    bool locked = false;
    if (device->aiGetTargetSelect(locked) != 0)
        locked = false;
    showAiLock(locked);

    loadPresets(device);
    updatePresetBtn();
    // The quiet time after a selection starts when its reads are over, however long they took.
    camera.stampCtrlTime();
    watchCamera(device);
}

// A status or responding change of this camera, queued before another camera was selected,
// may still be delivered after the disconnect: each goes by the serial it came with.
void MainUserUi::watchCamera(const DevicePtr& device)
{
    devStateConn = connect(device.data(), &UvcDevice::devStateUpdate, this,
                           [this, sn = camera.sn](const CameraStatus& status) {
                               if (sn == camera.sn)
                                   onDevStateUpdate(status);
                           });
    respondingConn = connect(device.data(), &UvcDevice::respondingChanged, this,
                             [this, sn = camera.sn](bool responding) {
                                 if (sn == camera.sn)
                                     showResponding(responding);
                             });
    devStateSource = device;
    // Read after connecting: a change from now on arrives as a signal.
    showResponding(device->responding());
}

// Qt reads the sender of a connection while disconnecting it, after it let go of its lock, and
// the devices thread deletes a removed camera as soon as nobody holds it: the camera is held
// until its connection is gone.
void MainUserUi::stopStatusWatch()
{
    disconnect(devStateConn);
    disconnect(respondingConn);
    devStateSource.reset();
}

void MainUserUi::showResponding(bool responding)
{
    notRespondingMark->setText(NotResponding::mark());
    notRespondingMark->setVisible(!responding);
}

// With no camera the grey controls show where they start, not the last camera's values.
void MainUserUi::resetControls()
{
    camera.is4K = false;
    camera.is4KPortrait = false;
    {
        const QSignalBlocker quiet(ui->slZoom);
        ui->slZoom->setValue(0);
    }
    ui->lbZoomValue->setText(QStringLiteral("1.0x"));  // the form's start text
    showAiLock(false);
    // A zoom report still pending belongs to the camera that left.
    zoomReportSource = vexa::pc::ActionSourceNone;
}

void MainUserUi::setAwake(bool awake)
{
    settingsPanel->setDevState(awake);
    camera.awake = awake;
    devSleep->setVisible(!awake);
}

void MainUserUi::onDevRenamed(DevButton* dev_btn)
{
    devSleep->changeDevName(devBtnList.indexOf(dev_btn), dev_btn->text());
}

void MainUserUi::setDisplayState(bool present)
{
    const char* labelStyle = present ? kActiveLabelStyle : kGreyLabelStyle;
    for (QLabel* label : {ui->lbAiTracking, ui->lbDeviceStatus, ui->lbGimbalReset})
        label->setStyleSheet(QLatin1String(labelStyle));
    const char* buttonStyle = present ? kActiveButtonStyle : kGreyButtonStyle;
    QList<QPushButton*> buttons{ui->pbAiTracking, ui->pbDeviceStatus, ui->pbGimbalReset};
    for (PresetPosition* slot : qAsConst(presetBtnList))
        buttons.append(slot);
    for (QPushButton* button : buttons) {
        button->blockSignals(!present);
        button->setStyleSheet(QLatin1String(buttonStyle));
    }
    directionHandler->setWidgetState(present);
    ui->slZoom->setStyleSheet(QLatin1String(present ? kActiveSliderStyle : kGreySliderStyle));
    ui->slZoom->setEnabled(present);
}

void MainUserUi::updatePresetBtn()
{
    const QString prefix = tr("Preset Location ");
    for (PresetPosition* slot : qAsConst(presetBtnList)) {
        if (!slot->used) {
            slot->setText(tr("Add"));
            continue;
        }
        slot->setVisible(true);
        slot->setGeometry(presetBtnRect.translated(slot->index * presetBtnPitch, 0));
        slot->name = vexa::pc::PresetMath::withPrefix(slot->name, prefix);
        slot->setText(slot->name);
    }
}

void MainUserUi::onDevStateUpdate(CameraStatus camera_status)
{
    const DevicePtr device = camera.device();
    if (!device || camera.inQuietTime())
        return;
    const StatusFields fields = CurrentCamera::fieldsOf(device, camera_status);
    const int runState = fields.runState();
    if (camera.awake && isAsleep(runState)) {
        setAwake(false);
        return;
    }
    if (!camera.awake) {
        if (isAsleep(runState))
            return;
        if (runState == kRunAwake)
            setAwake(true);
    }
    // A model whose status carries no lock keeps what the button shows.
    if (const std::optional<int> locked = fields.value(StatusFields::AiTargetLock))
        showAiLock(*locked != 0);
    settingsPanel->pushStatus(fields);
    if (zoomFactorActive)
        return;
    applyStatusZoom(fields.rawZoom(), device);
    countGimbalReport();
    emit cameraStatusApplied();
}

void MainUserUi::applyStatusZoom(int rawZoom, const DevicePtr& device)
{
    const int zoom = device->normalizedZoom(rawZoom);
    if (videoCfgOpened) {
        ui->lbZoomValue->setText(ZoomScale::positionText(zoom, camera.is4K, camera.is4KPortrait));
        ui->slZoom->setValue(zoom);
        return;
    }
    zoomIgnoreCount = zoomIgnoreCount < 0 ? zoomIgnoreCount + 1 : 0;
    if (zoomIgnoreCount < 0)
        return;
    if (zoom != ui->slZoom->value()) {
        zoomFromDevice = true;
        ui->lbZoomValue->setText(ZoomScale::positionText(zoom, camera.is4K, camera.is4KPortrait));
        ui->slZoom->setValue(zoom);
    }
    if (zoomReportSource != vexa::pc::ActionSourceNone) {
        vexa::pc::devActionToServer(camera.sn, vexa::pc::ActionZooming,
                                    static_cast<vexa::pc::ActionSourceType>(zoomReportSource),
                                    QString(), ui->lbZoomValue->text());
        zoomReportSource = vexa::pc::ActionSourceNone;
    }
}

// The gimbal report goes out 29 applied status updates after the last stop; the band the
// count runs in says who steered.
void MainUserUi::countGimbalReport()
{
    if (gimbalReportCount > 0)
        ++gimbalReportCount;
    vexa::pc::ActionSourceType source;
    if (gimbalReportCount == 30)
        source = vexa::pc::ActionSourceMouse;
    else if (gimbalReportCount == 60)
        source = vexa::pc::ActionSourceKey;
    else if (gimbalReportCount >= 90)
        source = vexa::pc::ActionSourceRemote;
    else
        return;
    gimbalReportCount = 0;
    vexa::pc::devActionToServer(camera.sn, vexa::pc::ActionGimbalControl, source);
}

void MainUserUi::onDevStatusUpdate(int dev_status)
{
    if (dev_status == kRunAwake || isAsleep(dev_status))
        setAwake(dev_status == kRunAwake);
}

void MainUserUi::onCurrDevStateRefresh()
{
    const DevicePtr device = camera.device();
    if (!device)
        return;
    settingsPanel->setCamera(camera.sn, nullptr);
    askRunState(device);
}

// The answer goes through the camera's relay, which drops it once another camera is current.
void MainUserUi::askRunState(const DevicePtr& device)
{
    device->cameraGetDevRunStatus(
        nullptr, QSharedPointer<QString>::create(QStringLiteral("onDevStatusUpdate")),
        runStateRelay(camera.sn), UvcDevice::GetNonBlock);
}

RunStateRelay* MainUserUi::runStateRelay(const QString& sn)
{
    return cameraRelay<RunStateRelay>(this, sn);
}

void MainUserUi::postponeStatus(const DevicePtr& device)
{
    device->setStatusPollCount(kSleepPollPostpone);
    camera.stampCtrlTime();
}

void MainUserUi::reportSleepAction(const DevicePtr& device, int action, int source,
                                   const char* actype)
{
    QJsonObject body = device->getDevInfoForServer();
    body.insert(QStringLiteral("actype"), QLatin1String(actype));
    vexa::pc::CloudJobs::start(
        new vexa::pc::PushToServer(body, vexa::pc::PushToServer::PushFunctionCount));
    vexa::pc::devActionToServer(
        camera.sn, static_cast<vexa::pc::ActionType>(action),
        static_cast<vexa::pc::ActionSourceType>(source), QString(),
        CurrentCamera::fieldsOf(device, device->lastCameraStatus()).runState());
}

// The Sleep button and the sleep toggle refuse firmware that cannot sleep on command; 4K
// models always can.
bool MainUserUi::sleepBlocked(const DevicePtr& device)
{
    return !device->is4K()
           && onPromptDevUpgrade(device->fwVersion(), QStringLiteral("1.0.2.1"),
                                 QStringLiteral("1.0.5.1"));
}

// The run status travels as a queued frame whose answer is not awaited: a request the camera
// cannot be sent changes nothing, and the camera's status, read again after its transition
// time, brings back what it took.
bool MainUserUi::sendToSleep(const DevicePtr& device, int source)
{
    postponeStatus(device);
    if (device->cameraSetDevRunStatus(UvcDevice::DevStatusSleep) != 0)
        return false;
    camera.awake = false;
    devSleep->show();
    settingsPanel->setDevState(false);
    reportSleepAction(device, vexa::pc::ActionToSleep, source, "Sleep");
    return true;
}

bool MainUserUi::wakeUp(const DevicePtr& device, int source)
{
    postponeStatus(device);
    if (device->cameraSetDevRunStatus(UvcDevice::DevStatusRun) != 0)
        return false;
    camera.awake = true;
    devSleep->hide();
    settingsPanel->setDevState(true);
    reportSleepAction(device, vexa::pc::ActionToWake, source, "Resume");
    return true;
}

void MainUserUi::on_pbDeviceStatus_clicked()
{
    const DevicePtr device = camera.device();
    if (!device || sleepBlocked(device) || !sendToSleep(device, vexa::pc::ActionSourceMouse))
        return;
    const int index = selectedDevIndex();
    if (index >= 0 && index < DevSleep::kMaxButtons)
        devSleep->sleepTime[size_t(index)] = DevSleep::clockMs();
}

void MainUserUi::on_devSleepResume()
{
    const DevicePtr device = camera.device();
    if (!device || sleepBlocked(device))
        return;
    if (camera.awake)
        sendToSleep(device, actionSource);
    else
        wakeUp(device, actionSource);
}

void MainUserUi::onDevResumed()
{
    if (const DevicePtr device = camera.device())
        wakeUp(device, vexa::pc::ActionSourceMouse);
    // A double click on Resume must not put the camera straight back to sleep.
    ui->pbDeviceStatus->blockSignals(true);
    QTimer::singleShot(MainWindowTimings::current().resumeBlockMs, this,
                       [this] { ui->pbDeviceStatus->blockSignals(camera.sn.isEmpty()); });
}

int MainUserUi::selectedDevIndex() const
{
    for (int i = 0; i < devBtnList.size(); ++i) {
        if (devBtnList.at(i)->bound && devBtnList.at(i)->selected)
            return i;
    }
    return -1;
}

void MainUserUi::onDevSnMarked(QString dev_sn)
{
    markedDevSn = dev_sn;
}

void MainUserUi::onUsageTick()
{
    const bool present = devBtnList.size() > 1 || devBtnList.first()->bound;
    if (!present)
        return;
    QJsonObject body;
    body.insert(QStringLiteral("pcsn"), QString::fromUtf8(QSysInfo::machineUniqueId()));
    body.insert(QStringLiteral("devnum"), devBtnList.size());
    vexa::pc::CloudJobs::start(
        new vexa::pc::PushToServer(body, vexa::pc::PushToServer::PushDevNum));
    ++usageTickCount;
    if (usageTickCount % 2 == 0)
        return;
    for (const DevicePtr& device : uvcDevices->devList()) {
        if (device->devMode() == UvcDevice::DevModeUvc)
            vexa::pc::CloudJobs::start(
                new vexa::pc::PushDevUsageState(device->devSn(), kUsageStateFlags));
    }
}

void MainUserUi::reportDeviceAdded(const QString& sn)
{
    const DevicePtr device = uvcDevices->getDevBySn(sn);
    if (device && device->devMode() == UvcDevice::DevModeUvc)
        vexa::pc::CloudJobs::start(new vexa::pc::PushDevUsageState(sn, kUsageStateFlags));
}
