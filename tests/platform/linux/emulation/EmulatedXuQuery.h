#pragma once

#include "tests/platform/linux/emulation/EmulatedCamera.h"

#include <QByteArray>
#include <QHash>
#include <QMutex>

#include <linux/uvcvideo.h>

namespace vexa::pc::test {

// The driver's extension-unit query (UVCIOC_CTRL_QUERY) as the uvcvideo documentation describes
// it: the unit must be an extension unit of the device and the selector one of its controls
// (ENOENT otherwise); GET_LEN takes 2 bytes, GET_INFO 1 and every other query exactly the
// control's length (ENOBUFS otherwise); a query the control's GET_INFO does not allow is
// refused (EBADRQC); a request the device stalls fails (EPIPE). The driver learns each control's
// GET_INFO and GET_LEN from the device when the device appears (a control that failed to answer
// then is asked again when it is used), so that faults a test sets later strike the program's
// requests only.
class EmulatedXuQuery
{
public:
    explicit EmulatedXuQuery(const EmulatedCamera& camera);

    // 0 or -errno.
    int query(const EmulatedCamera& camera, uvc_xu_control_query& query);

private:
    struct Unit
    {
        int controls = 0;
        QByteArray bmControls;
    };
    struct Control
    {
        bool usable = false;
        uint8_t info = 0;
        uint16_t length = 0;
    };

    bool hasControl(uint8_t unit, uint8_t selector) const;
    Control control(const EmulatedCamera& camera, uint8_t unit, uint8_t selector);

    QHash<uint8_t, Unit> m_units;
    QMutex m_mutex;
    QHash<uint16_t, Control> m_controls;  // by unit << 8 | selector
};

}  // namespace vexa::pc::test
