#pragma once

#include "tests/platform/linux/emulation/EmulatedCamera.h"

#include <QHash>
#include <QMutex>

#include <linux/videodev2.h>

#include <optional>
#include <vector>

namespace vexa::pc::test {

// The camera-terminal and processing-unit controls as uvcvideo offers them: V4L2 controls with
// the standard ids, each a bit field of one UVC control (two for pan/tilt and white-balance
// component), present when the camera answers GET_INFO for the UVC control. Ranges and defaults
// are read from the camera once, when the device appears; current values are read and written
// at every call. Integers outside the range are brought into it and to its step, as the driver
// does; a menu index the camera does not offer is refused.
class EmulatedV4l2Controls
{
public:
    explicit EmulatedV4l2Controls(const EmulatedCamera& camera);

    // VIDIOC_QUERY_EXT_CTRL, VIDIOC_QUERYMENU, VIDIOC_G_EXT_CTRLS, VIDIOC_S_EXT_CTRLS: 0 or -errno;
    // -ENOTTY for any other request.
    int ioctl(const EmulatedCamera& camera, unsigned long request, void* argument);

    // Flags added to a control's, for tests (V4L2_CTRL_FLAG_INACTIVE, ...).
    void addFlags(uint32_t id, uint32_t flags);

    // One V4L2 control: bits [offsetBits, offsetBits + sizeBits) of a UVC control value.
    enum class Kind { Integer, Boolean, Menu, ExposureMenu, RelativeSpeed, ZoomSpeed };
    struct Mapping
    {
        uint32_t id;
        uint8_t unit;  // 1 camera terminal, 2 processing unit
        uint8_t selector;
        uint8_t uvcSize;
        uint8_t offsetBits;
        uint8_t sizeBits;
        bool isSigned;
        Kind kind;
    };

private:
    struct Control
    {
        const Mapping* mapping = nullptr;
        uint8_t info = 0;
        int64_t minimum = 0;
        int64_t maximum = 0;
        int64_t step = 1;
        int64_t defaultValue = 0;
        uint32_t menuMask = 0;
        uint32_t extraFlags = 0;
    };

    void learn(const EmulatedCamera& camera, const Mapping& mapping);
    const Control* find(uint32_t id) const;
    int query(v4l2_query_ext_ctrl& control) const;
    int queryMenu(v4l2_querymenu& entry) const;
    int get(const EmulatedCamera& camera, v4l2_ext_controls& list) const;
    int set(const EmulatedCamera& camera, v4l2_ext_controls& list) const;
    std::optional<int64_t> valid(const Control& control, int64_t value) const;
    bool coversAllFields(const v4l2_ext_controls& list, const Mapping& mapping) const;
    class UvcValues;
    static int64_t read(const Mapping& mapping, const uint8_t* value);
    static void write(const Mapping& mapping, int64_t v4l2Value, uint8_t* value);

    mutable QMutex m_mutex;
    std::vector<Control> m_controls;
};

}  // namespace vexa::pc::test
