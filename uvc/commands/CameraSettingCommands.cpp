#include "uvc/commands/CameraSettingCommands.h"

#include "uvc/commands/ByteWriter.h"
#include "uvc/commands/WireValues.h"
#include "uvc/device/DeviceState.h"
#include "uvc/transport/ProtocolMsg.h"

#include <QDebug>
#include <QMessageLogger>

namespace vexa::pc {

namespace {

constexpr uint8_t kCamera = ProtocolMsg::kNodeCamera;
constexpr uint8_t kSetCamera = ProtocolMsg::kSetCamera;
constexpr FrameCommand kFactoryReset{kCamera, kSetCamera, 0x3C4};
constexpr FrameCommand kDevStatus{kCamera, kSetCamera, 0x3C2};  // SET_CAMERA_DEVSTATUS
constexpr FrameCommand kSetFaceFocus{kCamera, kSetCamera, 0x3D2};
constexpr FrameCommand kGetFaceFocus{kCamera, kSetCamera, 0x1D2};  // GET_CAMERA_FACEFOCUS

// First payload byte of the run-status command.
constexpr uint8_t kStatusGet = 0;
constexpr uint8_t kStatusSet = 1;
constexpr uint8_t kFactoryResetAll = 1;

constexpr int kAll = DeviceState::GuardsAll;
constexpr int kFocusBytes = 2;

}  // namespace

CameraSettingCommands::CameraSettingCommands(DeviceChannel& channel)
    : m_sender(channel)
    , m_focusRange(UvcCtFocusAbsolute, "focus range:", "get focus range failed")
{
}

// Blocking: the camera's reply is the proof that it took the reset.
int CameraSettingCommands::cameraRestoreFactorySettings()
{
    if (!m_sender.guards(kAll, Q_FUNC_INFO))
        return -1;
    uint8_t payload[1];
    QByteArray reply;
    return m_sender.sendSync(kFactoryReset, ByteWriter(payload, 1).u8(kFactoryResetAll), reply,
                             Q_FUNC_INFO);
}

int CameraSettingCommands::cameraSetDevRunStatus(DevStatus status)
{
    if (!m_sender.guards(kAll, Q_FUNC_INFO))
        return -1;
    uint8_t payload[2];
    return m_sender.sendAsync(
        kDevStatus, ByteWriter(payload, 2).u8(kStatusSet).u8(static_cast<uint8_t>(status)),
        Q_FUNC_INFO);
}

bool CameraSettingCommands::exchangeByte(const FrameCommand& cmd, const ByteWriter& payload,
                                         int& value, const char* function)
{
    QByteArray reply;
    if (m_sender.sendSync(cmd, payload, reply, function) != 0
        || !CommandSender::replyCovers(reply, 1, function)) {
        return false;
    }
    value = static_cast<int8_t>(reply.at(0));
    return true;
}

int CameraSettingCommands::cameraGetDevRunStatus(int* out, QSharedPointer<QString> slot,
                                                 QObject* receiver, GetMethod m)
{
    if (!m_sender.guards(kAll, Q_FUNC_INFO))
        return -1;
    uint8_t payload[2];
    const ByteWriter query = ByteWriter(payload, 2).u8(kStatusGet).u8(0);
    if (m == GetNonBlock)
        return m_sender.sendNonBlock(kDevStatus, query, std::move(slot), receiver, Q_FUNC_INFO);
    if (!out)
        return -1;
    int status = 0;
    if (!exchangeByte(kDevStatus, query, status, Q_FUNC_INFO)) {
        *out = -1;
        return -1;
    }
    qDebug() << "Camera Status" << int(static_cast<uint8_t>(status));
    *out = status;
    return 0;
}

int CameraSettingCommands::cameraSetFaceFocus(bool on)
{
    if (!m_sender.guards(kAll, Q_FUNC_INFO))
        return -1;
    uint8_t payload[1];
    return m_sender.sendAsync(kSetFaceFocus, ByteWriter(payload, 1).u8(on), Q_FUNC_INFO);
}

int CameraSettingCommands::cameraGetFaceFocus(QSharedPointer<QString> slot, QObject* receiver,
                                              GetMethod m)
{
    if (!m_sender.guards(kAll, Q_FUNC_INFO))
        return -1;
    if (m == GetNonBlock) {
        return m_sender.sendNonBlock(kGetFaceFocus, ByteWriter::none(), std::move(slot), receiver,
                                     Q_FUNC_INFO);
    }
    int on = 0;
    // A failed exchange reads as face focus off.
    return exchangeByte(kGetFaceFocus, ByteWriter::none(), on, Q_FUNC_INFO) ? on : 0;
}

int CameraSettingCommands::setByteControl(UvcCtrlSelectorType index, int value,
                                          const char* function)
{
    if (!m_sender.guards(kAll, function))
        return -1;
    const uint8_t byte = static_cast<uint8_t>(value);
    return m_sender.controlSet(index, &byte) == 1 ? 0 : -1;
}

int CameraSettingCommands::getByteControl(UvcCtrlSelectorType index, const char* function)
{
    if (!m_sender.guards(kAll, function))
        return -1;
    uint8_t byte = 0;
    return m_sender.controlGet(index, platform::UvcRequest::GetCur, &byte) == 1 ? byte : -1;
}

int CameraSettingCommands::cameraSetAntiFlicker(int mode)
{
    return setByteControl(UvcPuPowerLineFrequency, mode, Q_FUNC_INFO);
}

int CameraSettingCommands::cameraGetAntiFlicker()
{
    return getByteControl(UvcPuPowerLineFrequency, Q_FUNC_INFO);
}

bool CameraSettingCommands::cameraFocusRangeGet()
{
    return m_focusRange.read(m_sender);
}

int CameraSettingCommands::cameraSetAutoFocus(bool on)
{
    CameraParamRange range;
    if (!m_sender.guards(kAll, Q_FUNC_INFO) || !m_focusRange.get(m_sender, range, Q_FUNC_INFO))
        return -1;
    const uint8_t byte = on;
    return m_sender.controlSet(UvcCtFocusAuto, &byte) == 1 ? 0 : -1;
}

int CameraSettingCommands::cameraGetAutoFocus()
{
    return getByteControl(UvcCtFocusAuto, Q_FUNC_INFO);
}

int CameraSettingCommands::cameraSetFocusRatio(int ratio)
{
    CameraParamRange range;
    if (!m_sender.guards(kAll, Q_FUNC_INFO) || !m_focusRange.get(m_sender, range, Q_FUNC_INFO))
        return -1;
    const int64_t value = range.min + int64_t(ratio) * (range.max - range.min) / 100;
    uint8_t bytes[kFocusBytes];
    wire::putU16(bytes, static_cast<uint16_t>(value & 0xFFFF));
    return m_sender.controlSet(UvcCtFocusAbsolute, bytes) == kFocusBytes ? 0 : -1;
}

int CameraSettingCommands::cameraGetFocusRatio(uint8_t* autoFocus)
{
    CameraParamRange range;
    if (!m_sender.guards(kAll, Q_FUNC_INFO) || !m_focusRange.get(m_sender, range, Q_FUNC_INFO))
        return -1;
    uint8_t bytes[kFocusBytes] = {};
    if (m_sender.controlGet(UvcCtFocusAbsolute, platform::UvcRequest::GetCur, bytes) != kFocusBytes)
        return -1;
    if (autoFocus) {
        uint8_t on = 0;
        if (m_sender.controlGet(UvcCtFocusAuto, platform::UvcRequest::GetCur, &on) != 1)
            return -1;
        *autoFocus = on;
    }
    if (range.max == range.min)
        return -1;
    return wire::saturatedInt((int64_t(wire::u16(bytes)) - range.min) * 100
                              / (range.max - range.min));
}

}  // namespace vexa::pc
