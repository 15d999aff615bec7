// The state reports of the Sela and Sela4K models, which write their status record in the Sela
// layout. Apart from the pan/tilt and picture controls, everything comes from that record.
#include "cloud/DevStateInfo.h"
#include "cloud/ReportValues.h"

#include "uvc/device/UvcDevice.h"

namespace vexa::pc {

namespace {

// Media modes of the Sela status record.
constexpr int kMediaBackground = 1;
constexpr int kMediaAutoFraming = 2;

// Background options.
constexpr int kBackgroundBlue = 0;
constexpr int kBackgroundGreen = 1;
constexpr int kBackgroundImage = 17;
constexpr int kBackgroundBlur = 18;

QString screenColor(int background)
{
    switch (background) {
    case kBackgroundBlue:
        return QStringLiteral("BLUE");
    case kBackgroundGreen:
        return QStringLiteral("GREEN");
    default:
        return QStringLiteral("OFF");
    }
}

void addBackground(const CameraStatus& status, QJsonObject& out)
{
    const int background = status.u8(CameraStatus::SelaBackgroundKind);
    out.insert(QStringLiteral("background_enabled"),
               status.u8(CameraStatus::SelaMediaMode) == kMediaBackground);
    out.insert(QStringLiteral("background_blur"),
               background == kBackgroundBlur
                   ? QString::number(status.u8(CameraStatus::SelaBlurLevel))
                   : QStringLiteral("OFF"));
    out.insert(QStringLiteral("background_green_color"), screenColor(background));
    out.insert(QStringLiteral("background_replacement_image_index"),
               ReportValues::onOff(background == kBackgroundImage));
}

// With auto framing the camera picks its own view, so no crop position is read.
void addFraming(UvcDevice& device, const CameraStatus& status, QJsonObject& out)
{
    const bool autoFraming = status.u8(CameraStatus::SelaMediaMode) == kMediaAutoFraming;
    out.insert(QStringLiteral("auto_framing"), ReportValues::onOff(autoFraming));
    out.insert(QStringLiteral("view"), autoFraming ? QStringLiteral("OFF") : QStringLiteral("1"));
    out.insert(QStringLiteral("zoom_ratio"),
               ReportValues::zoomRatio(device, status.u16(CameraStatus::SelaZoom)));
    ReportValues::PanTilt crop{QStringLiteral("OFF"), QStringLiteral("OFF")};
    if (!autoFraming)
        crop = ReportValues::panTilt(device);
    out.insert(QStringLiteral("crop_cx"), crop.pan);
    out.insert(QStringLiteral("crop_cy"), crop.tilt);
    out.insert(QStringLiteral("auto_framing_size"),
               status.u8(CameraStatus::SelaAutoFramingSize) != 0 ? QStringLiteral("UPPER BODY")
                                                                 : QStringLiteral("CLOSEUP"));
}

}  // namespace

QJsonObject selaMainStateInfo(const QString& sn)
{
    const UvcDevices::DevicePtr device = ReportValues::usbCamera(sn);
    if (!device)
        return {};
    const CameraStatus status = device->lastCameraStatus();
    QJsonObject out = ReportValues::reportHead(*device);
    out.insert(QStringLiteral("state"),
               ReportValues::runState(status.u8(CameraStatus::SelaRunState)));
    addBackground(status, out);
    addFraming(*device, status, out);
    return out;
}

QJsonObject selaExtStateInfo(const QString& sn)
{
    const UvcDevices::DevicePtr device = ReportValues::usbCamera(sn);
    if (!device)
        return {};
    const CameraStatus status = device->lastCameraStatus();
    const bool autoFocus = status.u8(CameraStatus::SelaAutoFocus) != 0;
    QJsonObject out = ReportValues::reportHead(*device);
    out.insert(QStringLiteral("auto_sleep"),
               ReportValues::autoSleep(status.s16(CameraStatus::SelaSleepTime)));
    out.insert(QStringLiteral("face_ae"), status.u8(CameraStatus::SelaFaceExposure) != 0);
    out.insert(QStringLiteral("anti_flicker"),
               ReportValues::antiFlicker(status.u8(CameraStatus::SelaAntiFlicker)));
    out.insert(QStringLiteral("noise_cancellation"),
               status.u8(CameraStatus::SelaNoiseCancellation) != 0);
    out.insert(QStringLiteral("hdr"), status.u8(CameraStatus::SelaHdr) != 0);
    out.insert(QStringLiteral("auto_focus"), autoFocus);
    out.insert(QStringLiteral("face_focus"),
               autoFocus && status.u8(CameraStatus::SelaFaceFocus) != 0);
    ReportValues::addImageSettings(*device, out);
    out.insert(QStringLiteral("screen_mode"), status.u8(CameraStatus::SelaScreenMode) != 0
                                                  ? QStringLiteral("PORTRAIT")
                                                  : QStringLiteral("LANDSCAPE"));
    return out;
}

}  // namespace vexa::pc
