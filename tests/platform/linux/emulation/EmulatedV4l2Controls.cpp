#include "tests/platform/linux/emulation/EmulatedV4l2Controls.h"

#include "tests/platform/linux/emulation/EmulatedTopology.h"

#include <QMutexLocker>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace vexa::pc::test {

using platform::UvcRequest;
using uvcdriver::Entity;
using uvcdriver::Mapping;
using uvcdriver::V4l2Type;
using Caller = EmulatedCamera::Caller;

namespace {

uint32_t typeOf(V4l2Type type)
{
    switch (type) {
    case V4l2Type::Boolean:
        return V4L2_CTRL_TYPE_BOOLEAN;
    case V4l2Type::Menu:
        return V4L2_CTRL_TYPE_MENU;
    case V4l2Type::Integer:
        break;
    }
    return V4L2_CTRL_TYPE_INTEGER;
}

uint8_t code(UvcRequest request)
{
    return uint8_t(request);
}

// The kernel's clamp(): min(max(value, low), high), which gives `high` when low > high.
template <typename T>
T kernelClamp(T value, T low, T high)
{
    return std::min(std::max(value, low), high);
}

// The UVC value a menu index stands for; the index itself when it is no entry.
int32_t menuDefaultIndex(const Mapping& m, int32_t value)
{
    for (int i = 0; i < 32 && (1u << i) <= m.menuMask; ++i) {
        if ((m.menuMask & (1u << i)) != 0 && m.menuValues[i] == value)
            return i;
    }
    return value;
}

}  // namespace

EmulatedV4l2Controls::EmulatedV4l2Controls(const EmulatedCamera& camera,
                                           const EmulatedTopology& topology)
{
    // uvc_scan_chain walks back from the output terminal: the processing unit comes before the
    // camera terminal behind it.
    if (topology.processingUnit) {
        addUnit(camera, Entity::ProcessingUnit, topology.processingUnit->id,
                topology.processingUnit->bmControls, topology.bcdUvc);
    }
    if (topology.cameraTerminal) {
        addUnit(camera, Entity::CameraTerminal, topology.cameraTerminal->id,
                topology.cameraTerminal->bmControls, topology.bcdUvc);
    }
}

// uvc_ctrl_init_chain and uvc_ctrl_init_ctrl (uvc_ctrl.c:2574-2700): a control for every bit of
// bmControls the driver's table knows, its flags from GET_INFO when the camera answers it.
void EmulatedV4l2Controls::addUnit(const EmulatedCamera& camera, Entity entity, uint8_t unitId,
                                   const QByteArray& bmControls, uint16_t bcdUvc)
{
    for (int index = 0; index < bmControls.size() * 8; ++index) {
        if (((uint8_t(bmControls.at(index / 8)) >> (index % 8)) & 1) == 0)
            continue;
        const uvcdriver::ControlInfo* info = uvcdriver::controlAt(entity, uint8_t(index));
        if (info == nullptr)
            continue;
        Control control;
        control.info = info;
        control.unitId = unitId;
        control.flags = info->flags;
        control.mappings = uvcdriver::mappingsOf(*info, bcdUvc);
        uint8_t capabilities = 0;
        if (camera.query(Caller::Driver, UvcRequest::GetInfo, unitId, info->selector, &capabilities,
                         1)
            == 0) {
            control.flags &= ~uint32_t(uvcdriver::GetCur | uvcdriver::SetCur | uvcdriver::AutoUpdate
                                       | uvcdriver::Asynchronous);
            control.flags |= ((capabilities & 0x01) ? uvcdriver::GetCur : 0u)
                             | ((capabilities & 0x02) ? uvcdriver::SetCur : 0u)
                             | ((capabilities & 0x08) ? uvcdriver::AutoUpdate : 0u)
                             | ((capabilities & 0x10) ? uvcdriver::Asynchronous : 0u);
        }
        m_controls.push_back(control);
    }
}

// uvc_find_control: the first control, in chain order and then by index, with a mapping of `id`.
EmulatedV4l2Controls::Found EmulatedV4l2Controls::find(uint32_t id)
{
    for (Control& control : m_controls) {
        for (const Mapping* mapping : control.mappings) {
            if (mapping->id == id)
                return {&control, mapping};
        }
    }
    return {};
}

// __uvc_find_control on one entity: how a master control is found.
EmulatedV4l2Controls::Found EmulatedV4l2Controls::findInEntity(Entity entity, uint32_t id)
{
    for (Control& control : m_controls) {
        if (control.info->entity != entity)
            continue;
        for (const Mapping* mapping : control.mappings) {
            if (mapping->id == id)
                return {&control, mapping};
        }
    }
    return {};
}

// uvc_ctrl_populate_cache (uvc_ctrl.c:936-990).
int EmulatedV4l2Controls::populate(const EmulatedCamera& camera, Control& control)
{
    const std::pair<uint32_t, std::pair<UvcRequest, DataSlot>> asks[] = {
        {uvcdriver::GetDef, {UvcRequest::GetDef, Default}},
        {uvcdriver::GetMin, {UvcRequest::GetMin, Minimum}},
        {uvcdriver::GetMax, {UvcRequest::GetMax, Maximum}},
        {uvcdriver::GetRes, {UvcRequest::GetRes, Resolution}},
    };
    for (const auto& [flag, what] : asks) {
        if ((control.flags & flag) == 0)
            continue;
        const int result = camera.query(Caller::Driver, what.first, control.unitId,
                                        control.info->selector, control.data[what.second].data(),
                                        control.info->size);
        if (result < 0)
            return result;
    }
    control.cached = true;
    return 0;
}

// __uvc_ctrl_load_cur (uvc_ctrl.c:1015-1048): the camera is asked only while nothing is held.
int EmulatedV4l2Controls::loadCurrent(const EmulatedCamera& camera, Control& control)
{
    if (control.loaded)
        return 0;
    if ((control.flags & uvcdriver::GetCur) == 0) {
        control.data[Current].fill(0);
        control.loaded = true;
        return 0;
    }
    const int result = camera.query(Caller::Program, UvcRequest::GetCur, control.unitId,
                                    control.info->selector, control.data[Current].data(),
                                    control.info->size);
    if (result < 0)
        return result;
    control.loaded = true;  // also after a short reply, whatever the rest of the value holds
    return result;
}

// __uvc_ctrl_get (uvc_ctrl.c:1050-1067).
int EmulatedV4l2Controls::get(const EmulatedCamera& camera, const Found& found, int32_t* value)
{
    if ((found.control->flags & uvcdriver::GetCur) == 0)
        return -EACCES;
    const int result = loadCurrent(camera, *found.control);
    if (result < 0)
        return result;
    *value = uvcdriver::currentValue(*found.mapping, found.control->data[Current].data());
    return 0;
}

// uvc_ctrl_is_accessible (uvc_ctrl.c:1124-1178).
int EmulatedV4l2Controls::isAccessible(const EmulatedCamera& camera, uint32_t id,
                                       const v4l2_ext_controls& list, unsigned long request)
{
    const Found found = find(id);
    if (found.control == nullptr)
        return -EINVAL;
    const bool read = request == VIDIOC_G_EXT_CTRLS;
    if ((found.control->flags & uvcdriver::GetCur) == 0 && read)
        return -EACCES;
    if ((found.control->flags & uvcdriver::SetCur) == 0 && !read)
        return -EACCES;
    const Mapping& mapping = *found.mapping;
    if (request != VIDIOC_S_EXT_CTRLS || mapping.masterId == 0)
        return 0;
    for (int i = int(list.count) - 1; i >= 0; --i) {
        if (list.controls[i].id == mapping.masterId)
            return list.controls[i].value == mapping.masterManual ? 0 : -EACCES;
    }
    const Found master = findInEntity(found.control->info->entity, mapping.masterId);
    if (master.control == nullptr || (master.control->flags & uvcdriver::GetCur) == 0)
        return 0;
    int32_t value = 0;
    if (get(camera, master, &value) >= 0 && value != mapping.masterManual)
        return -EACCES;
    return 0;
}

// uvc_ctrl_check_access (uvc_v4l2.c:1021-1038).
int EmulatedV4l2Controls::checkAccess(const EmulatedCamera& camera, v4l2_ext_controls& list,
                                      unsigned long request)
{
    int result = 0;
    uint32_t i = 0;
    for (; i < list.count; ++i) {
        result = isAccessible(camera, list.controls[i].id, list, request);
        if (result != 0)
            break;
    }
    list.error_idx = request == VIDIOC_TRY_EXT_CTRLS ? i : list.count;
    return result;
}

int EmulatedV4l2Controls::ioctl(const EmulatedCamera& camera, unsigned long request, void* argument)
{
    QMutexLocker locker(&m_mutex);
    switch (request) {
    case VIDIOC_QUERY_EXT_CTRL:
        return query(camera, *static_cast<v4l2_query_ext_ctrl*>(argument));
    case VIDIOC_QUERYMENU:
        return queryMenu(camera, *static_cast<v4l2_querymenu*>(argument));
    case VIDIOC_G_EXT_CTRLS:
        return getControls(camera, *static_cast<v4l2_ext_controls*>(argument));
    case VIDIOC_S_EXT_CTRLS:
    case VIDIOC_TRY_EXT_CTRLS:
        return setControls(camera, *static_cast<v4l2_ext_controls*>(argument), request);
    default:
        return -ENOTTY;
    }
}

// __uvc_query_v4l2_ctrl (uvc_ctrl.c:1190-1285) as uvc_ioctl_query_ext_ctrl passes it on.
int EmulatedV4l2Controls::query(const EmulatedCamera& camera, v4l2_query_ext_ctrl& out)
{
    const Found found = find(out.id);
    if (found.control == nullptr)
        return -EINVAL;
    Control& control = *found.control;
    const Mapping& mapping = *found.mapping;
    v4l2_queryctrl q;  // the driver fills the 32-bit form; the ioctl widens it
    std::memset(&q, 0, sizeof q);
    q.id = mapping.id;
    q.type = typeOf(mapping.type);
    std::strncpy(reinterpret_cast<char*>(q.name), "emulated", sizeof q.name - 1);
    if ((control.flags & uvcdriver::GetCur) == 0)
        q.flags |= V4L2_CTRL_FLAG_WRITE_ONLY;
    if ((control.flags & uvcdriver::SetCur) == 0)
        q.flags |= V4L2_CTRL_FLAG_READ_ONLY;
    if (mapping.masterId != 0) {
        const Found master = findInEntity(control.info->entity, mapping.masterId);
        if (master.control != nullptr && (master.control->flags & uvcdriver::GetCur) != 0) {
            int32_t value = 0;
            if (const int result = get(camera, master, &value); result < 0)
                return result;
            if (value != mapping.masterManual)
                q.flags |= V4L2_CTRL_FLAG_INACTIVE;
        }
    }
    if (!control.cached) {
        if (const int result = populate(camera, control); result < 0)
            return result;
    }
    if ((control.flags & uvcdriver::GetDef) != 0)
        q.default_value = uvcdriver::getValue(mapping, code(UvcRequest::GetDef),
                                              control.data[Default].data());
    switch (mapping.type) {
    case V4l2Type::Menu:
        q.minimum = uvcdriver::menuMinimum(mapping);
        q.maximum = uvcdriver::menuMaximum(mapping);
        q.step = 1;
        q.default_value = menuDefaultIndex(mapping, q.default_value);
        break;
    case V4l2Type::Boolean:
        q.minimum = 0;
        q.maximum = 1;
        q.step = 1;
        break;
    case V4l2Type::Integer:
        if ((control.flags & uvcdriver::GetMin) != 0)
            q.minimum = uvcdriver::getValue(mapping, code(UvcRequest::GetMin),
                                            control.data[Minimum].data());
        if ((control.flags & uvcdriver::GetMax) != 0)
            q.maximum = uvcdriver::getValue(mapping, code(UvcRequest::GetMax),
                                            control.data[Maximum].data());
        if ((control.flags & uvcdriver::GetRes) != 0)
            q.step = uvcdriver::getValue(mapping, code(UvcRequest::GetRes),
                                         control.data[Resolution].data());
        break;
    }
    std::memset(&out, 0, sizeof out);
    out.id = q.id;
    out.type = q.type;
    std::memcpy(out.name, q.name, sizeof out.name);
    out.minimum = q.minimum;
    out.maximum = q.maximum;
    out.step = uint64_t(int64_t(q.step));
    out.default_value = q.default_value;
    out.flags = q.flags;
    out.elem_size = 4;
    out.elems = 1;
    return 0;
}

// uvc_query_v4l2_menu (uvc_ctrl.c:1336-1390): a bitmask menu offers the entries GET_RES has.
int EmulatedV4l2Controls::queryMenu(const EmulatedCamera& camera, v4l2_querymenu& entry)
{
    const uint32_t id = entry.id;
    const uint32_t index = entry.index;
    std::memset(&entry, 0, sizeof entry);
    entry.id = id;
    entry.index = index;
    if (index >= 32)
        return -EINVAL;
    const Found found = find(id);
    if (found.control == nullptr || found.mapping->type != V4l2Type::Menu)
        return -EINVAL;
    const Mapping& mapping = *found.mapping;
    if ((mapping.menuMask & (1u << index)) == 0)
        return -EINVAL;
    if (mapping.dataType == uvcdriver::DataType::Bitmask
        && (found.control->flags & uvcdriver::GetRes) != 0) {
        if (!found.control->cached) {
            if (const int result = populate(camera, *found.control); result < 0)
                return result;
        }
        const int32_t bitmap = uvcdriver::getValue(mapping, code(UvcRequest::GetRes),
                                                   found.control->data[Resolution].data());
        if ((bitmap & mapping.menuValues[index]) == 0)
            return -EINVAL;
    }
    std::strncpy(reinterpret_cast<char*>(entry.name), "entry", sizeof entry.name - 1);
    return 0;
}

// uvc_ioctl_g_ext_ctrls (uvc_v4l2.c:1040-1085).
int EmulatedV4l2Controls::getControls(const EmulatedCamera& camera, v4l2_ext_controls& list)
{
    if (const int result = checkAccess(camera, list, VIDIOC_G_EXT_CTRLS); result < 0)
        return result;
    if (list.which == V4L2_CTRL_WHICH_DEF_VAL) {
        for (uint32_t i = 0; i < list.count; ++i) {
            v4l2_query_ext_ctrl q;
            std::memset(&q, 0, sizeof q);
            q.id = list.controls[i].id;
            if (const int result = query(camera, q); result < 0) {
                list.error_idx = i;
                return result;
            }
            list.controls[i].value = int32_t(q.default_value);
        }
        return 0;
    }
    for (uint32_t i = 0; i < list.count; ++i) {
        const Found found = find(list.controls[i].id);
        int32_t value = 0;
        const int result = found.control != nullptr ? get(camera, found, &value) : -EINVAL;
        if (result == 0)
            list.controls[i].value = value;
        if (result < 0) {
            commit(camera, true, nullptr);
            list.error_idx = i;
            return result;
        }
    }
    list.error_idx = 0;
    return commit(camera, true, nullptr);
}

// uvc_ioctl_s_try_ext_ctrls (uvc_v4l2.c:1087-1122), after the V4L2 core refused to set defaults.
int EmulatedV4l2Controls::setControls(const EmulatedCamera& camera, v4l2_ext_controls& list,
                                      unsigned long request)
{
    if (list.which == V4L2_CTRL_WHICH_DEF_VAL) {
        list.error_idx = list.count;
        return -EINVAL;
    }
    if (const int result = checkAccess(camera, list, request); result < 0)
        return result;
    for (uint32_t i = 0; i < list.count; ++i) {
        if (const int result = set(camera, list.controls[i]); result < 0) {
            commit(camera, true, nullptr);
            list.error_idx = request == VIDIOC_S_EXT_CTRLS ? list.count : i;
            return result;
        }
    }
    list.error_idx = 0;
    return commit(camera, request != VIDIOC_S_EXT_CTRLS, &list);
}

// The integer branch of uvc_ctrl_set (uvc_ctrl.c:1912-1934): rounded to the step from the
// minimum in unsigned 32-bit arithmetic, then clamped, signed or unsigned as the data are.
int EmulatedV4l2Controls::clamped(const EmulatedCamera& camera, Control& control,
                                  const Mapping& mapping, int32_t* value)
{
    if (!control.cached) {
        if (const int result = populate(camera, control); result < 0)
            return result;
    }
    const int32_t min = uvcdriver::getValue(mapping, code(UvcRequest::GetMin),
                                            control.data[Minimum].data());
    const int32_t max = uvcdriver::getValue(mapping, code(UvcRequest::GetMax),
                                            control.data[Maximum].data());
    uint32_t step = uint32_t(
        uvcdriver::getValue(mapping, code(UvcRequest::GetRes), control.data[Resolution].data()));
    if (step == 0)
        step = 1;
    const uint32_t steps = (uint32_t(*value) - uint32_t(min) + step / 2) / step;
    const auto rounded = int32_t(uint32_t(min) + steps * step);
    if (mapping.dataType == uvcdriver::DataType::Signed)
        *value = kernelClamp(rounded, min, max);
    else
        *value = int32_t(kernelClamp(uint32_t(rounded), uint32_t(min), uint32_t(max)));
    return 0;
}

// uvc_ctrl_set (uvc_ctrl.c:1890-2004).
int EmulatedV4l2Controls::set(const EmulatedCamera& camera, v4l2_ext_control& item)
{
    const Found found = find(item.id);
    if (found.control == nullptr)
        return -EINVAL;
    Control& control = *found.control;
    const Mapping& mapping = *found.mapping;
    if ((control.flags & uvcdriver::SetCur) == 0)
        return -EACCES;
    int32_t value = item.value;
    switch (mapping.type) {
    case V4l2Type::Integer:
        if (const int result = clamped(camera, control, mapping, &value); result < 0)
            return result;
        item.value = value;
        break;
    case V4l2Type::Boolean:
        item.value = kernelClamp(item.value, 0, 1);
        value = item.value;
        break;
    case V4l2Type::Menu:
        if (item.value < uvcdriver::menuMinimum(mapping)
            || item.value > uvcdriver::menuMaximum(mapping))
            return -ERANGE;
        if ((mapping.menuMask & (1u << item.value)) == 0)
            return -EINVAL;
        value = mapping.menuValues[item.value];
        if (mapping.dataType == uvcdriver::DataType::Bitmask
            && (control.flags & uvcdriver::GetRes) != 0) {
            if (!control.cached) {
                if (const int result = populate(camera, control); result < 0)
                    return result;
            }
            if ((uvcdriver::getValue(mapping, code(UvcRequest::GetRes),
                                     control.data[Resolution].data())
                 & value)
                == 0)
                return -EINVAL;
        }
        break;
    }
    // A mapping that covers only some bits of the UVC value writes it back with the others as
    // the driver last read them.
    if (control.info->size * 8 != mapping.sizeBits) {
        if (const int result = loadCurrent(camera, control); result < 0)
            return result;
    }
    if (!control.dirty)
        control.data[Backup] = control.data[Current];
    uvcdriver::setValue(mapping, value, control.data[Current].data());
    control.dirty = true;
    return 0;
}

// __uvc_ctrl_commit and uvc_ctrl_commit_entity (uvc_ctrl.c:1746-1860): entity by entity, every
// control drops its current value if it updates by itself (or cannot be read); the written ones
// go to the camera, and after a failure the rest are rolled back.
int EmulatedV4l2Controls::commit(const EmulatedCamera& camera, bool rollback,
                                 v4l2_ext_controls* list)
{
    int failed = 0;
    for (const Entity entity : {Entity::ProcessingUnit, Entity::CameraTerminal}) {
        int result = 0;
        const Control* error = nullptr;
        for (Control& control : m_controls) {
            if (control.info->entity != entity)
                continue;
            if ((control.flags & uvcdriver::AutoUpdate) != 0
                || (control.flags & uvcdriver::GetCur) == 0)
                control.loaded = false;
            if (!control.dirty)
                continue;
            if (!rollback) {
                result = camera.query(Caller::Program, UvcRequest::SetCur, control.unitId,
                                      control.info->selector, control.data[Current].data(),
                                      control.info->size);
            }
            if (rollback || result < 0)
                control.data[Current] = control.data[Backup];
            control.dirty = false;
            if (result < 0 && !rollback) {
                error = &control;
                rollback = true;
            }
        }
        if (result >= 0)
            continue;
        if (list != nullptr) {
            list->error_idx = list->count;
            for (uint32_t i = 0; i < list->count; ++i) {
                if (findInEntity(entity, list->controls[i].id).control == error) {
                    list->error_idx = i;
                    break;
                }
            }
        }
        rollback = true;
        failed = result;
    }
    return failed;
}

}  // namespace vexa::pc::test
