#include "tests/platform/linux/emulation/EmulatedXuQuery.h"

#include <QMutexLocker>

#include <cerrno>

namespace vexa::pc::test {

using platform::UvcRequest;

namespace {

// UVC 1.5, table 3-13: the extension unit descriptor.
constexpr int kNumControlsAt = 20;
constexpr int kInPinsAt = 21;

bool isQuery(uint8_t code)
{
    switch (static_cast<UvcRequest>(code)) {
    case UvcRequest::SetCur:
    case UvcRequest::GetCur:
    case UvcRequest::GetMin:
    case UvcRequest::GetMax:
    case UvcRequest::GetRes:
    case UvcRequest::GetLen:
    case UvcRequest::GetInfo:
    case UvcRequest::GetDef:
        return true;
    }
    return false;
}

}  // namespace

EmulatedXuQuery::EmulatedXuQuery(const EmulatedCamera& camera)
{
    const QByteArray descriptors = camera.camera->classDescriptors();
    const auto* b = reinterpret_cast<const uint8_t*>(descriptors.constData());
    for (int pos = 0; pos + 2 <= descriptors.size() && b[pos] >= 2 && pos + b[pos] <= descriptors.size();
         pos += b[pos]) {
        const int length = b[pos];
        if (b[pos + 1] != 0x24 || length <= kInPinsAt || b[pos + 2] != 0x06)
            continue;
        const int sizeAt = kInPinsAt + 1 + b[pos + kInPinsAt];
        if (sizeAt >= length || sizeAt + 1 + b[pos + sizeAt] > length)
            continue;
        Unit unit;
        unit.controls = b[pos + kNumControlsAt];
        unit.bmControls = descriptors.mid(pos + sizeAt + 1, b[pos + sizeAt]);
        m_units.insert(b[pos + 3], unit);
    }
    for (auto it = m_units.cbegin(); it != m_units.cend(); ++it) {
        for (int selector = 1; selector <= it->controls; ++selector) {
            if (hasControl(it.key(), uint8_t(selector)))
                control(camera, it.key(), uint8_t(selector));
        }
    }
}

bool EmulatedXuQuery::hasControl(uint8_t unit, uint8_t selector) const
{
    const auto it = m_units.find(unit);
    if (it == m_units.end() || selector < 1 || selector > it->controls)
        return false;
    const int bit = selector - 1;
    return bit / 8 < it->bmControls.size() && (uint8_t(it->bmControls.at(bit / 8)) >> (bit % 8) & 1) != 0;
}

EmulatedXuQuery::Control EmulatedXuQuery::control(const EmulatedCamera& camera, uint8_t unit, uint8_t selector)
{
    QMutexLocker locker(&m_mutex);
    const uint16_t key = uint16_t(unit << 8 | selector);
    if (const auto it = m_controls.find(key); it != m_controls.end())
        return *it;
    Control control;
    uint8_t info = 0;
    uint8_t length[2] = {};
    if (camera.probe(UvcRequest::GetInfo, unit, selector, &info, 1) == 1
        && camera.probe(UvcRequest::GetLen, unit, selector, length, 2) == 2) {
        control = {true, info, uint16_t(length[0] | length[1] << 8)};
        m_controls.insert(key, control);  // a control that failed is asked again next time
    }
    return control;
}

int EmulatedXuQuery::query(const EmulatedCamera& camera, uvc_xu_control_query& query)
{
    if (!hasControl(query.unit, query.selector))
        return -ENOENT;
    if (!isQuery(query.query))
        return -EINVAL;
    const Control control = this->control(camera, query.unit, query.selector);
    if (!control.usable)
        return -ENOENT;
    const auto request = static_cast<UvcRequest>(query.query);
    const int size = request == UvcRequest::GetLen ? 2 : request == UvcRequest::GetInfo ? 1 : control.length;
    if (query.size != size)
        return -ENOBUFS;
    if (query.data == nullptr)
        return -EFAULT;
    const bool set = request == UvcRequest::SetCur;
    const bool plain = request == UvcRequest::GetLen || request == UvcRequest::GetInfo;
    if (!plain && (control.info & (set ? 0x02 : 0x01)) == 0)
        return -EBADRQC;
    const int moved = camera.request(request, query.unit, query.selector, query.data, size);
    if (moved < 0)
        return -EPIPE;
    return moved == size ? 0 : -EIO;
}

}  // namespace vexa::pc::test
