#pragma once

#include "tests/platform/linux/emulation/EmulatedCamera.h"
#include "tests/platform/linux/emulation/EmulatedControlTable.h"

#include <QMutex>

#include <linux/videodev2.h>

#include <array>
#include <vector>

namespace vexa::pc::test {

struct EmulatedTopology;

// The camera-terminal and processing-unit controls as uvcvideo 6.1 offers them (uvc_ctrl.c and
// uvc_v4l2.c), rule by rule:
// - a control exists when its unit's bmControls announce it and the driver's table knows it;
//   its GET_INFO, asked once when the device appears, sets whether it may be read, written and
//   whether it updates by itself (uvc_ctrl_get_flags); a GET_INFO that fails leaves the table's
//   flags;
// - its range and default are asked of the camera the first time a program needs them, and
//   kept for the device's life (uvc_ctrl_populate_cache), with the driver's formulas for each
//   mapping: relative speeds and zoom speed from the speed bytes only, menus from the driver's
//   fixed lists (power-line frequency by bcdUVC), booleans 0..1;
// - the current value is asked of the camera only while the driver holds none: after the first
//   read, or a write, it is kept; only controls with the auto-update flag (or no GET_CUR) drop it
//   at the end of every control call (__uvc_ctrl_load_cur, uvc_ctrl_commit_entity);
// - a control whose master (auto) control is not at its manual value reads INACTIVE and may not
//   be written (EACCES), unless the same call sets the master to manual first
//   (uvc_ctrl_is_accessible);
// - a written value is rounded to the step and clamped to the range (menus: ERANGE and EINVAL),
//   and written together with the other bits of its UVC control read first when it covers only
//   some of them;
// - requests fail with the errno of uvc_query_ctrl; a short reply counts as a success.
// Thread-safe.
class EmulatedV4l2Controls
{
public:
    EmulatedV4l2Controls(const EmulatedCamera& camera, const EmulatedTopology& topology);

    // VIDIOC_QUERY_EXT_CTRL, VIDIOC_QUERYMENU, VIDIOC_G_EXT_CTRLS, VIDIOC_S_EXT_CTRLS,
    // VIDIOC_TRY_EXT_CTRLS: 0 or -errno; -ENOTTY for any other request.
    int ioctl(const EmulatedCamera& camera, unsigned long request, void* argument);

private:
    enum DataSlot { Current, Backup, Minimum, Maximum, Resolution, Default, SlotCount };
    static constexpr int kMaxSize = 8;

    struct Control  // one uvc_control
    {
        const uvcdriver::ControlInfo* info = nullptr;
        uint8_t unitId = 0;
        uint32_t flags = 0;
        QList<const uvcdriver::Mapping*> mappings;
        bool cached = false;
        bool loaded = false;
        bool dirty = false;
        std::array<std::array<uint8_t, kMaxSize>, SlotCount> data{};
    };
    struct Found
    {
        Control* control = nullptr;
        const uvcdriver::Mapping* mapping = nullptr;
    };

    void addUnit(const EmulatedCamera& camera, uvcdriver::Entity entity, uint8_t unitId,
                 const QByteArray& bmControls, uint16_t bcdUvc);
    Found find(uint32_t id);
    Found findInEntity(uvcdriver::Entity entity, uint32_t id);
    int populate(const EmulatedCamera& camera, Control& control);
    int loadCurrent(const EmulatedCamera& camera, Control& control);
    int get(const EmulatedCamera& camera, const Found& found, int32_t* value);
    int isAccessible(const EmulatedCamera& camera, uint32_t id, const v4l2_ext_controls& list,
                     unsigned long request);
    int checkAccess(const EmulatedCamera& camera, v4l2_ext_controls& list, unsigned long request);
    int query(const EmulatedCamera& camera, v4l2_query_ext_ctrl& out);
    int queryMenu(const EmulatedCamera& camera, v4l2_querymenu& entry);
    int getControls(const EmulatedCamera& camera, v4l2_ext_controls& list);
    int setControls(const EmulatedCamera& camera, v4l2_ext_controls& list, unsigned long request);
    int set(const EmulatedCamera& camera, v4l2_ext_control& item);
    int commit(const EmulatedCamera& camera, bool rollback, v4l2_ext_controls* list);
    int clamped(const EmulatedCamera& camera, Control& control, const uvcdriver::Mapping& mapping,
                int32_t* value);

    QMutex m_mutex;
    std::vector<Control>
        m_controls;  // in the driver's chain order: processing unit, camera terminal
};

}  // namespace vexa::pc::test
