#include "sim/camera/SimExtensionUnit.h"

#include "sim/camera/SimCameraState.h"
#include "sim/camera/SimPresetSelector.h"
#include "sim/camera/SimSettingItems.h"
#include "sim/camera/SimStatusRecord.h"
#include "sim/responder/SimResponder.h"
#include "sim/upgrade/SimUpgradeProgram.h"

#include <algorithm>
#include <cstring>

namespace vexa::pc::sim {

using platform::UvcRequest;

namespace {

constexpr uint8_t kInfoGetSet = 0x03;
constexpr uint8_t kGimbalLockSelector = 5;

bool isSwitchRecord(const uint8_t* data)
{
    return data[0] <= 1
           && std::all_of(data + 1, data + SimExtensionUnit::kValueSize,
                          [](uint8_t b) { return b == 0; });
}

void switchValue(uint8_t* data, int value)
{
    std::memset(data, 0, SimExtensionUnit::kValueSize);
    data[0] = static_cast<uint8_t>(value);
}

}  // namespace

SimExtensionUnit::SimExtensionUnit(SimCameraState& state, SimResponder& responder,
                                   SimFaults& faults, SimUpgradeProgram& upgradeProgram)
    : m_state(state)
    , m_responder(responder)
    , m_faults(faults)
    , m_upgradeProgram(upgradeProgram)
{
}

void SimExtensionUnit::restart()
{
    m_upload.close();
    m_download.close();
}

int SimExtensionUnit::request(UvcRequest request, uint8_t selector, uint8_t* data, int length)
{
    if (selector < 1 || selector > kSelectorCount || data == nullptr)
        return -1;
    switch (request) {
    case UvcRequest::GetInfo:
        if (length != 1)
            return -1;
        data[0] = kInfoGetSet;
        return 1;
    case UvcRequest::GetLen:
        if (length != 2)
            return -1;
        data[0] = kValueSize;
        data[1] = 0;
        return 2;
    default:
        break;
    }
    if (length != kValueSize)
        return -1;
    switch (request) {
    case UvcRequest::SetCur:
        return setCurrent(selector, data);
    case UvcRequest::GetCur:
        return getCurrent(selector, data);
    default:  // GET_MIN, GET_MAX, GET_RES, GET_DEF carry no meaning for these byte blocks
        std::memset(data, 0, kValueSize);
        return kValueSize;
    }
}

int SimExtensionUnit::setCurrent(uint8_t selector, const uint8_t* data)
{
    if (selector == 2) {
        m_responder.receive(data, kValueSize, m_state, m_faults);
        return kValueSize;
    }
    if (servedByUpgradeProgram(selector))
        return m_upgradeProgram.set(selector, data, m_state, m_faults);
    return setMainSystem(selector, data);
}

int SimExtensionUnit::getCurrent(uint8_t selector, uint8_t* data)
{
    if (selector == 2) {
        m_responder.nextReply(data, kValueSize);
        return kValueSize;
    }
    if (servedByUpgradeProgram(selector))
        return m_upgradeProgram.get(selector, data, m_state, m_faults);
    return getMainSystem(selector, data);
}

bool SimExtensionUnit::servedByUpgradeProgram(uint8_t selector) const
{
    return m_state.systemType() == SimCameraState::kUpgradeSystem
           || (m_upgradeProgram.helperRunning() && SimUpgradeProgram::isHelperSelector(selector));
}

template <typename Transfer>
int SimExtensionUnit::setShared(Transfer& transfer, SimField field, const uint8_t* data)
{
    if (!isSwitchRecord(data))
        return transfer.set(data, m_state, m_faults);
    const bool controlRecord = transfer.isOpen() && data[0] == 1;
    transfer.close();
    if (!controlRecord)
        m_state.setField(field, data[0]);
    return kValueSize;
}

int SimExtensionUnit::setMainSystem(uint8_t selector, const uint8_t* data)
{
    switch (selector) {
    case 3:
        return setShared(m_upload, SimField::AiTargetLock, data);
    case 4:
        return setShared(m_download, SimField::GestureControl, data);
    case kGimbalLockSelector:
        m_state.setField(SimField::GimbalLock, data[0] != 0 ? 1 : 0);
        return kValueSize;
    case 6:
        return SimSettingItems::apply(data, m_state) ? kValueSize : -1;
    case 7:
        return SimPresetSelector::set(data, m_state) ? kValueSize : -1;
    default:
        return -1;
    }
}

int SimExtensionUnit::getMainSystem(uint8_t selector, uint8_t* data)
{
    switch (selector) {
    case 3:
        if (m_upload.isOpen())
            m_upload.get(data);
        else
            switchValue(data, m_state.field(SimField::AiTargetLock));
        return kValueSize;
    case 4:
        if (m_download.isOpen())
            m_download.get(data, m_faults);
        else
            switchValue(data, m_state.field(SimField::GestureControl));
        return kValueSize;
    case kGimbalLockSelector:
        switchValue(data, m_state.field(SimField::GimbalLock));
        return kValueSize;
    case 6: {
        const QByteArray record = SimStatusRecord::build(m_state);
        std::memcpy(data, record.constData(), kValueSize);
        return kValueSize;
    }
    case 7:
        SimPresetSelector::get(data, m_state);
        return kValueSize;
    default:
        return -1;
    }
}

}  // namespace vexa::pc::sim
