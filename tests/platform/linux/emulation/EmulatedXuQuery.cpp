#include "tests/platform/linux/emulation/EmulatedXuQuery.h"

#include <QMutexLocker>

#include <cerrno>
#include <cstring>
#include <vector>

namespace vexa::pc::test {

using platform::UvcRequest;
using Caller = EmulatedCamera::Caller;

namespace {

constexpr uint8_t kInfoGet = 0x01;
constexpr uint8_t kInfoSet = 0x02;

}  // namespace

EmulatedXuQuery::EmulatedXuQuery(const EmulatedTopology& topology)
    : m_units(topology.extensionUnits)
{
}

const EmulatedTopology::Unit* EmulatedXuQuery::unitOf(const uvc_xu_control_query& query) const
{
    for (const EmulatedTopology::Unit& unit : m_units) {
        if (unit.id == query.unit)
            return &unit;
    }
    return nullptr;
}

// uvc_ctrl_init_xu_ctrl and uvc_ctrl_fill_xu_info (uvc_ctrl.c:2091-2166): GET_LEN, then GET_INFO.
bool EmulatedXuQuery::initialise(const EmulatedCamera& camera, uint8_t unit, uint8_t selector,
                                 Control* control)
{
    const uint16_t key = uint16_t(unit << 8 | selector);
    if (const auto it = m_controls.constFind(key); it != m_controls.constEnd()) {
        *control = *it;
        return true;
    }
    uint8_t length[2] = {};
    if (camera.query(Caller::Driver, UvcRequest::GetLen, unit, selector, length, 2) < 0)
        return false;
    uint8_t info = 0;
    if (camera.query(Caller::Driver, UvcRequest::GetInfo, unit, selector, &info, 1) < 0)
        return false;
    *control = {info, uint16_t(length[0] | length[1] << 8)};
    m_controls.insert(key, *control);
    return true;
}

int EmulatedXuQuery::query(const EmulatedCamera& camera, uvc_xu_control_query& query)
{
    const EmulatedTopology::Unit* unit = unitOf(query);
    if (unit == nullptr || !unit->has(int(query.selector) - 1))
        return -ENOENT;
    QMutexLocker locker(&m_mutex);
    Control control;
    if (!initialise(camera, query.unit, query.selector, &control))
        return -ENOENT;
    const auto request = static_cast<UvcRequest>(query.query);
    uint8_t needed = 0;
    int size = control.length;
    switch (request) {
    case UvcRequest::GetCur:
        needed = kInfoGet;
        break;
    case UvcRequest::SetCur:
        needed = kInfoSet;
        break;
    case UvcRequest::GetMin:
    case UvcRequest::GetMax:
    case UvcRequest::GetRes:
    case UvcRequest::GetDef:
        break;
    case UvcRequest::GetLen:
        size = 2;
        break;
    case UvcRequest::GetInfo:
        size = 1;
        break;
    default:
        return -EINVAL;
    }
    if (size != query.size)
        return -ENOBUFS;
    if (needed != 0 && (control.info & needed) == 0)
        return -EBADRQC;
    // The driver's own buffer, copied from the caller before a SET and back to it, whole, after
    // a GET: a GET into no buffer has reached the camera before it fails.
    std::vector<uint8_t> buffer(size_t(size), kStaleByte);
    const bool set = request == UvcRequest::SetCur;
    if (set && query.data == nullptr)
        return -EFAULT;
    if (set)
        std::memcpy(buffer.data(), query.data, size_t(size));
    const int result = camera.query(Caller::Program, request, query.unit, query.selector,
                                    buffer.data(), size);
    if (result < 0 || set)
        return result;
    if (query.data == nullptr)
        return -EFAULT;
    std::memcpy(query.data, buffer.data(), size_t(size));
    return result;
}

}  // namespace vexa::pc::test
