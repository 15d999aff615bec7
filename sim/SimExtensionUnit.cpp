#include "sim/SimExtensionUnit.h"

#include "sim/SimCameraState.h"
#include "sim/SimPresetSelector.h"
#include "sim/SimResponder.h"
#include "sim/SimSettingItems.h"
#include "sim/SimStatusRecord.h"

#include <cstring>

namespace vexa::pc::sim {

using platform::UvcRequest;

namespace {

constexpr uint8_t kInfoGetSet = 0x03;

// Selectors whose value is one on/off byte, and the field it switches.
struct SwitchSelector
{
    uint8_t selector;
    SimField field;
};

constexpr SwitchSelector kSwitches[] = {
    {3, SimField::AiTargetLock},
    {4, SimField::GestureControl},
    {5, SimField::GimbalLock},
};

const SwitchSelector* switchFor(uint8_t selector)
{
    for (const SwitchSelector& entry : kSwitches) {
        if (entry.selector == selector)
            return &entry;
    }
    return nullptr;
}

}  // namespace

SimExtensionUnit::SimExtensionUnit(SimCameraState& state, SimResponder& responder, SimFaults& faults)
    : m_state(state), m_responder(responder), m_faults(faults)
{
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
    if (selector == 6)
        return SimSettingItems::apply(data, m_state) ? kValueSize : -1;
    if (selector == 7)
        return SimPresetSelector::set(data, m_state) ? kValueSize : -1;
    if (const SwitchSelector* entry = switchFor(selector)) {
        m_state.setField(entry->field, data[0] != 0 ? 1 : 0);
        return kValueSize;
    }
    return -1;
}

int SimExtensionUnit::getCurrent(uint8_t selector, uint8_t* data)
{
    if (selector == 2) {
        m_responder.nextReply(data, kValueSize);
        return kValueSize;
    }
    if (selector == 6) {
        const QByteArray record = SimStatusRecord::build(m_state);
        std::memcpy(data, record.constData(), kValueSize);
        return kValueSize;
    }
    if (selector == 7) {
        SimPresetSelector::get(data, m_state);
        return kValueSize;
    }
    if (const SwitchSelector* entry = switchFor(selector)) {
        std::memset(data, 0, kValueSize);
        data[0] = static_cast<uint8_t>(m_state.field(entry->field));
        return kValueSize;
    }
    return -1;
}

}  // namespace vexa::pc::sim
