#pragma once

#include "uvc/commands/AiStatus.h"
#include "uvc/commands/CommandSender.h"
#include "uvc/commands/CommandTypes.h"

#include <QSharedPointer>
#include <QString>

#include <cstdint>

class QObject;

namespace vexa::pc {

class DeviceChannel;

// The AI and gimbal request frames: AI tracking, gestures, tracking mode, gesture zoom factor,
// manual steering speeds, the power-on position, gimbal lock, speed and position, and the two
// queries answered with the AI status and the gimbal attitude. A command group of UvcDevice.
//
// Commands return 0 once their frame is queued (the camera's answer is not awaited) and -1 when
// a guard or the queue refuses it. Attitudes are hundredths of a degree (x, y the tilt, z the
// pan); the power-on position is in degrees. Any thread may call them.
class AiGimbalCommands : public CommandTypes
{
public:
    explicit AiGimbalCommands(DeviceChannel& channel);

    // gesture: 0 target lock, 1 zoom.
    int aiSetGestureCtrlIndividual(int gesture, bool on);
    // m GetNonBlock: queued, the send's ErrorType now and later the receiver's slot `slot` with
    // (int gesture_target, int gesture_zoom, int track_mode, int track_mode_v, float
    // zoom_factor). Otherwise blocking: fills `out` (not null) and returns 0, or -1 with `out`
    // untouched.
    int aiGetAiStatus(AiStatus* out, QSharedPointer<QString> slot, QObject* receiver, GetMethod m);
    int aiSetButtonSwitchForMe(bool on);
    // Manual steering: a the tilt speed, b the pan speed.
    int aiGimbalSpeedCtrl(double a, double b);
    int aiSetGestureZoomFactor(float factor);
    // Power-on attitude in degrees and zoom factor (1.0 no zoom).
    int aiSetGimbalBootPos(float x, float y, float z, float zoom);
    // Blocking; outputs untouched on failure.
    int aiGetGimbalBootPos(float& x, float& y, float& z, float& zoom);
    // Moves gimbal and zoom to the stored power-on position.
    int aiTrgGimbalBootPos();
    // AI tracking runs or pauses (no initialisation needed).
    int aiSetEnabled(bool on);
    // 0 standard, 1 headroom, 2 motion (checks the network mode only).
    int aiSetTrackingMode(int mode);

    int gimbalLock(bool on);
    int gimbalSpeedCtrl(double a, double b);
    // Blocking; outputs untouched on failure.
    int gimbalGetAttitudeInfo(int16_t& x, int16_t& y, int16_t& z);
    // Target attitude and one speed per axis; the frame carries speeds x 100.
    int gimbalSetSpeedPosition(int16_t x, int16_t y, int16_t z, double sx, double sy, double sz);

private:
    struct Command;
    int queue(const Command& command, const ByteWriter& payload, const char* function);
    // Guards, then exchange().
    bool query(const Command& command, QByteArray& reply, int needed, const char* function);
    // Blocking request without payload whose response data hold at least `needed` bytes.
    bool exchange(const Command& command, QByteArray& reply, int needed, const char* function);

    CommandSender m_sender;
};

}  // namespace vexa::pc
