#include "uvc/commands/XuSwitchCommands.h"

#include "uvc/device/DeviceState.h"
#include "uvc/transport/XuSelectors.h"

#include <QMessageLogger>

#include <array>

namespace vexa::pc {

// One switch: its selector, the guards in the order they are checked, and its log texts.
struct XuSwitch
{
    uint8_t selector;
    std::array<int, 3> setGuards;
    std::array<int, 3> getGuards;
    const char* setDone;    // debug: text, value, "successfully"
    const char* setFailed;  // critical: text, value, then failSuffix
    const char* failSuffix;
    const char* getFailed;  // critical: text, transfer result
};

namespace {

constexpr int I = DeviceState::GuardInited;
constexpr int N = DeviceState::GuardNotNet;
constexpr int M = DeviceState::GuardMainSys;

bool checkInOrder(const CommandSender& sender, const std::array<int, 3>& steps,
                  const char* function)
{
    for (const int guard : steps) {
        if (guard && !sender.guards(guard, function))
            return false;
    }
    return true;
}

}  // namespace

XuSwitchCommands::XuSwitchCommands(DeviceChannel& channel)
    : m_sender(channel)
{
}

int XuSwitchCommands::setSwitch(const XuSwitch& sw, bool on, const char* function)
{
    if (!checkInOrder(m_sender, sw.setGuards, function))
        return -1;
    uint8_t buffer[XuSelector::kTransferSize] = {};
    buffer[0] = on;
    const QMessageLogger log(nullptr, 0, function);
    if (m_sender.xuSet(sw.selector, buffer) != XuSelector::kTransferSize) {
        log.critical() << sw.setFailed << on << sw.failSuffix;
        return -1;
    }
    log.debug() << sw.setDone << on << "successfully";
    return 0;
}

int XuSwitchCommands::getSwitch(const XuSwitch& sw, bool& on, const char* function)
{
    if (!checkInOrder(m_sender, sw.getGuards, function))
        return -1;
    uint8_t buffer[XuSelector::kTransferSize] = {};
    const int got = m_sender.xuGet(sw.selector, buffer);
    if (got != XuSelector::kTransferSize) {
        QMessageLogger(nullptr, 0, function).critical() << sw.getFailed << got;
        return -1;
    }
    on = buffer[0] != 0;
    return 0;
}

namespace {

const XuSwitch kTargetSelect{
    XuSelector::kMainTargetSelect, {I, N, M}, {I, N, M},      "set ai target select",
    "set ai select target",        " failed", "Invalid ret ="};
// Older firmware had no initialisation check on these; reading the gesture switch checks the
// system before the mode.
const XuSwitch kGestureCtrl{XuSelector::kMainGestureCtrl,
                            {N, M, 0},
                            {I, M, N},
                            "set ai gesture",
                            "set ai gesture",
                            "failed",
                            "Invalid ret "};
const XuSwitch kGimbalLock{XuSelector::kMainGimbalLock, {N, M, 0},         {N, M, 0},
                           "set gimbal lock",           "set gimbal lock", "failed",
                           "Invalid ret_val ="};

}  // namespace

int XuSwitchCommands::aiSetTargetSelect(bool on)
{
    return setSwitch(kTargetSelect, on, Q_FUNC_INFO);
}

int XuSwitchCommands::aiGetTargetSelect(bool& on)
{
    return getSwitch(kTargetSelect, on, Q_FUNC_INFO);
}

int XuSwitchCommands::aiSetGestureCtrl(bool on)
{
    return setSwitch(kGestureCtrl, on, Q_FUNC_INFO);
}

int XuSwitchCommands::aiGetGestureCtrl(bool& on)
{
    return getSwitch(kGestureCtrl, on, Q_FUNC_INFO);
}

int XuSwitchCommands::aiSetGimbalLock(bool on)
{
    return setSwitch(kGimbalLock, on, Q_FUNC_INFO);
}

int XuSwitchCommands::aiGetGimbalLock(bool& on)
{
    return getSwitch(kGimbalLock, on, Q_FUNC_INFO);
}

int XuSwitchCommands::gimbalReset()
{
    if (!m_sender.guards(N | M, Q_FUNC_INFO))
        return -1;
    // A setting record of all zeros is the camera's reset command for the gimbal.
    const uint8_t zeros[XuSelector::kTransferSize] = {};
    if (m_sender.xuSet(XuSelector::kMainSettingItem, zeros) != XuSelector::kTransferSize) {
        qCritical() << "set gimbal lock failed";
        return -1;
    }
    return 0;
}

}  // namespace vexa::pc
