#pragma once

#include "uvc/commands/CameraParamRange.h"
#include "uvc/commands/CommandSender.h"
#include "uvc/commands/CommandTypes.h"
#include "uvc/commands/OnDemandRange.h"

#include <QSharedPointer>
#include <QString>

#include <cstdint>

class QObject;

namespace vexa::pc {

class DeviceChannel;

// The camera's run status (awake or asleep), factory reset and face focus through request
// frames to the camera module, and anti-flicker and focus through the standard controls. The
// focus range is read on first need and kept. A command group of UvcDevice.
class CameraSettingCommands : public CommandTypes
{
public:
    explicit CameraSettingCommands(DeviceChannel& channel);

    // Blocking, for a thread that may wait: 0 once the camera answered that it took the
    // reset, -1 otherwise.
    int cameraRestoreFactorySettings();
    int cameraSetDevRunStatus(DevStatus status);
    // m GetNonBlock: queued, the send's ErrorType now and later the receiver's slot `slot`
    // with (int) the run status 0..255. Otherwise blocking: 0 with *out the status as a signed
    // byte (1 awake, 3 asleep, 4 privacy), or -1 with *out -1; `out` must not be null.
    int cameraGetDevRunStatus(int* out, QSharedPointer<QString> slot, QObject* receiver,
                              GetMethod m);
    int cameraSetFaceFocus(bool on);
    // m GetNonBlock: as cameraGetDevRunStatus. Otherwise blocking: the camera's face-focus byte
    // (1 on, 0 off), also 0 when the exchange fails; -1 only for a failed guard.
    int cameraGetFaceFocus(QSharedPointer<QString> slot, QObject* receiver, GetMethod m);

    // Processing-unit POWER_LINE_FREQUENCY: 0 off, 1 50 Hz, 2 60 Hz.
    int cameraSetAntiFlicker(int mode);
    // The control's byte, -1 on failure.
    int cameraGetAntiFlicker();

    int cameraSetAutoFocus(bool on);
    int cameraGetAutoFocus();
    // ratio 0..100 over the FOCUS_ABSOLUTE range (not limited).
    int cameraSetFocusRatio(int ratio);
    // The focus position 0..100, -1 on failure or an empty range; FOCUS_AUTO into *autoFocus
    // when it is given.
    int cameraGetFocusRatio(uint8_t* autoFocus);
    bool cameraFocusRangeGet();

    CameraParamRange focusRange() const { return m_focusRange.cached(); }

private:
    // Blocking request whose first response data byte, read as signed, goes to `value`.
    bool exchangeByte(const FrameCommand& cmd, const ByteWriter& payload, int& value,
                      const char* function);
    int setByteControl(UvcCtrlSelectorType index, int value, const char* function);
    int getByteControl(UvcCtrlSelectorType index, const char* function);

    CommandSender m_sender;
    OnDemandRange m_focusRange;
};

}  // namespace vexa::pc
