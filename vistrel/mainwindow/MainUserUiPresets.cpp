// The three preset slots of the current camera, kept on the camera and in the registry.
#include "vistrel/mainwindow/MainUserUi.h"

#include "ui_MainUserUi.h"

#include "cloud/DevActionToServer.h"
#include "uvc/commands/UvcPreSetPosInfo.h"
#include "uvc/device/UvcDevice.h"
#include "vistrel/mainwindow/PresetMath.h"
#include "vistrel/mainwindow/PresetPosition.h"
#include "vistrel/mainwindow/ZoomScale.h"
#include "vistrel/widgets/NotResponding.h"

#include <QtDebug>

#include <algorithm>
#include <cstring>

using vexa::pc::CameraStatus;
using vexa::pc::GlobalParams;
using vexa::pc::PresetMath;
using vexa::pc::UvcPreSetPosInfo;
using vexa::pc::ZoomScale;

namespace {

// The longest prefix of `bytes` of at most `limit` bytes that ends on a character boundary.
int utf8Prefix(const QByteArray& bytes, int limit)
{
    int length = std::min<int>(bytes.size(), limit);
    if (length == bytes.size())
        return length;
    // Continuation bytes (10xxxxxx) cannot start a character.
    while (length > 0 && (static_cast<uint8_t>(bytes.at(length)) & 0xC0) == 0x80)
        --length;
    return length;
}

double limitedRatio(double ratio)
{
    return std::clamp(ratio, 1.0, 2.0);
}

}  // namespace

bool MainUserUi::presetPortrait(const DevicePtr& device) const
{
    return CurrentCamera::fieldsOf(device, device->lastCameraStatus()).screenMode() != 0;
}

void MainUserUi::on_pbPresetPositionHelp_clicked()
{
    showInfoDialog(tr("Tips"), tr("Please add the preset position among ±130° on the "
                                  "pan axis and ±60° on the pitch axis, otherwise the "
                                  "operation will fail."));
}

bool MainUserUi::presetIsValid(int pitch, int pan)
{
    const QString tail = tr("° and the preset addition is failed, which is beyond the "
                            "recommended range. Please add a preset position within ±130° "
                            "of the pan axis and ±60° of the pitch axis.");
    QString text;
    if (!PresetMath::pitchInRange(pitch))
        text = tr("The current pitch axis is at ")
               + QString::number(PresetMath::pitchDegrees(pitch), 'g', 3) + tail;
    else if (!PresetMath::panInRange(pan))
        text = tr("The current pan axis is at ")
               + QString::number(PresetMath::panDegrees(pan), 'g', 3) + tail;
    else
        return true;
    showInfoDialog(tr("Tips"), text);
    return false;
}

// An attitude that could not be read is never stored, reported or used for speeds; the user
// learns why nothing happened.
bool MainUserUi::readAttitude(const DevicePtr& device, int16_t& x, int16_t& y, int16_t& z)
{
    if (device->gimbalGetAttitudeInfo(x, y, z) == 0)
        return true;
    qWarning() << "Gimbal attitude not read; preset action skipped";
    NotResponding::tell(this);
    return false;
}

// The zoom as a ratio 1.0-2.0, or false (the user told) when it could not be read.
bool MainUserUi::readZoomRatio(const DevicePtr& device, double& ratio)
{
    ratio = device->cameraGetZoomRatio();
    if (ratio >= 0.0)
        return true;
    qWarning() << "Zoom not read; preset action skipped";
    NotResponding::tell(this);
    return false;
}

void MainUserUi::storeCurrentPosition(PresetPosition* p, int16_t x, int16_t y, int16_t z,
                                      double ratio)
{
    p->x = x;
    p->y = y;
    p->z = z;
    p->zoom = limitedRatio(ratio);
    p->used = true;
}

void MainUserUi::onPresetAction(int action)
{
    auto* p = qobject_cast<PresetPosition*>(sender());
    if (!p)
        return;
    const auto source = static_cast<vexa::pc::ActionSourceType>(actionSource);
    const int slot = p->index + 1;
    // The range box of an add runs its own loop; the report is the camera's the action began on.
    const QString sn = camera.sn;
    switch (action) {
    case PresetPosition::ActionDelete:
        if (deletePrePos(p))
            vexa::pc::devActionToServer(sn, vexa::pc::ActionDeletePresetPosition, source, QString(),
                                        slot);
        break;
    case PresetPosition::ActionUpdate:
        updatePreset(p);
        break;
    case PresetPosition::ActionRename: {
        GlobalParams::PrePosParam before = p->stored();
        before.name = p->renamedFrom;
        if (commitPreset(p, before))
            vexa::pc::devActionToServer(sn, vexa::pc::ActionRenamePresetPosition, source, QString(),
                                        slot);
        break;
    }
    case PresetPosition::ActionTrigger:
        moveToPrePos(p->x, p->y, p->z, GlobalParams::get().preset_speed_ref, p->zoom);
        vexa::pc::devActionToServer(sn, vexa::pc::ActionTriggerPresetPosition, source, QString(),
                                    slot);
        break;
    case PresetPosition::ActionAdd:
        onPresetPositionAdd(p->index);
        vexa::pc::devActionToServer(sn, vexa::pc::ActionAddPresetPosition, source, QString(), slot,
                                    int(p->z), int(p->y), p->zoom);
        break;
    default:
        break;
    }
}

void MainUserUi::updatePreset(PresetPosition* p)
{
    const DevicePtr device = camera.device();
    int16_t x = 0;
    int16_t y = 0;
    int16_t z = 0;
    double ratio = 0.0;
    if (!device || !readAttitude(device, x, y, z) || !presetIsValid(y, z)
        || !readZoomRatio(device, ratio))
        return;
    const GlobalParams::PrePosParam before = p->stored();
    storeCurrentPosition(p, x, y, z, ratio);
    if (!commitPreset(p, before))
        return;
    vexa::pc::devActionToServer(camera.sn, vexa::pc::ActionUpdatePresetPosition,
                                static_cast<vexa::pc::ActionSourceType>(actionSource), QString(),
                                p->index + 1, z / 100.0, y / 100.0, ratio);
}

bool MainUserUi::onPresetPositionAdd(int id)
{
    const DevicePtr device = camera.device();
    if (id < 0 || id >= presetBtnList.size() || !device)
        return false;
    int16_t x = 0;
    int16_t y = 0;
    int16_t z = 0;
    double ratio = 0.0;
    if (!readAttitude(device, x, y, z) || !presetIsValid(y, z) || !readZoomRatio(device, ratio))
        return false;
    QStringList names;
    for (const PresetPosition* slot : qAsConst(presetBtnList))
        names.append(slot->name);
    PresetPosition* p = presetBtnList.at(id);
    const GlobalParams::PrePosParam before = p->stored();
    p->name = PresetMath::defaultName(names, id, tr("Preset Location "), presetBtnList.size());
    p->setText(p->name);
    storeCurrentPosition(p, x, y, z, ratio);
    return commitPreset(p, before);
}

// The slot shows what the camera took: a refused or lost request puts back what it held, and
// the user is told.
bool MainUserUi::commitPreset(PresetPosition* p, const GlobalParams::PrePosParam& before)
{
    if (updatePrePosInfo(p->index))
        return true;
    qWarning() << "Preset" << p->index + 1 << "not stored by the camera; slot kept as it was";
    p->restore(before);
    NotResponding::tell(this);
    return false;
}

bool MainUserUi::updatePrePosInfo(int index)
{
    const DevicePtr device = camera.device();
    if (index < 0 || index >= presetBtnList.size() || !device)
        return false;
    const PresetPosition* p = presetBtnList.at(index);
    const GlobalParams::PrePosParam param = p->stored();
    if (p->used) {
        UvcPreSetPosInfo info;
        info.id = static_cast<uint8_t>(index);
        info.x = p->x;
        info.y = p->y;
        info.z = p->z;
        info.zoom = ZoomScale::presetField(p->zoom, device->is4K(), presetPortrait(device));
        const QByteArray name = p->name.toUtf8();
        const int length = utf8Prefix(name, UvcPreSetPosInfo::kNameCapacity);
        std::memcpy(info.name, name.constData(), size_t(length));
        info.nameLen = static_cast<uint8_t>(length);
        if (device->presetPositionAdd(&info) != 0)
            return false;
    } else if (device->presetPositionRemove(static_cast<uint8_t>(index)) != 0) {
        return false;
    }
    GlobalParams::get().setPreposParam(device->devSn(), param, index);
    return true;
}

bool MainUserUi::deletePrePos(PresetPosition* p)
{
    const GlobalParams::PrePosParam before = p->stored();
    p->reset();
    p->setText(tr("Add"));
    return commitPreset(p, before);
}

void MainUserUi::moveToPrePos(short x, short y, short z, double speedRef, double zoom)
{
    const DevicePtr device = camera.device();
    if (!device)
        return;
    aiTracking(0);
    int16_t cx = 0;
    int16_t cy = 0;
    int16_t cz = 0;
    if (!readAttitude(device, cx, cy, cz))
        return;
    const int dx = x - cx;
    const int dy = y - cy;
    const int dz = z - cz;
    const PresetMath::Speeds speeds = PresetMath::travelSpeeds(dx, dy, dz, speedRef);
    device->gimbalSetSpeedPosition(x, y, z, speeds.x, speeds.y, speeds.z);
    ui->slZoom->setValue(ZoomScale::positionOfRatio(zoom));
}

void MainUserUi::loadPresets(const DevicePtr& device)
{
    const bool fourK = device->is4K();
    const bool portrait = presetPortrait(device);
    for (PresetPosition* slot : qAsConst(presetBtnList))
        slot->cameraSn = camera.sn;
    for (PresetPosition* p : qAsConst(presetBtnList)) {
        UvcPreSetPosInfo info;
        if (device->presetPositionGet(static_cast<uint8_t>(p->index), &info) != 0) {
            // Half a camera's slots beside another camera's would be stored onto this one by
            // the next rename or update: show none.
            qWarning() << "Presets not read; slots cleared";
            for (PresetPosition* slot : qAsConst(presetBtnList))
                slot->used = false;
            return;
        }
        p->x = info.x;
        p->y = info.y;
        p->z = info.z;
        p->zoom = ZoomScale::presetRatio(info.zoom, fourK, portrait);
        p->used = info.id == p->index;
        const int length = std::min<int>(info.nameLen, UvcPreSetPosInfo::kNameCapacity);
        const QByteArray bytes(info.name, length);
        const int nul = bytes.indexOf('\0');
        p->name = p->used ? QString::fromUtf8(nul < 0 ? bytes : bytes.left(nul)) : QString();
    }
}
