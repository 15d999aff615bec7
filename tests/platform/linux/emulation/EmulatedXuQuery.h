#pragma once

#include "tests/platform/linux/emulation/EmulatedCamera.h"
#include "tests/platform/linux/emulation/EmulatedTopology.h"

#include <QHash>
#include <QMutex>

#include <linux/uvcvideo.h>

namespace vexa::pc::test {

// uvcvideo's extension-unit query, UVCIOC_CTRL_QUERY (uvc_xu_ctrl_query, uvc_ctrl.c:2168-2267):
// - the unit must be an extension unit and the selector one whose bit its bmControls set
//   (ENOENT otherwise; bNumControls plays no part);
// - the first query of a control asks the camera its GET_LEN, then its GET_INFO, and keeps both
//   for the device's life; a control whose answers fail gives ENOENT and is asked again next time;
// - GET_LEN takes 2 bytes, GET_INFO 1 and every other query exactly GET_LEN's (ENOBUFS);
// - GET_CUR needs GET_INFO's GET bit and SET_CUR its SET bit (EBADRQC); GET_MIN, GET_MAX,
//   GET_RES and GET_DEF are always let through;
// - the request's errno is uvc_query_ctrl's: a stall explained by the request error code;
//   a short reply returns its byte count, with the rest of the caller's buffer overwritten by
//   whatever the driver's own buffer held (here 0xCC bytes).
class EmulatedXuQuery
{
public:
    explicit EmulatedXuQuery(const EmulatedTopology& topology);

    // 0, the byte count of a short reply, or -errno.
    int query(const EmulatedCamera& camera, uvc_xu_control_query& query);

    // What the driver's buffer holds beyond a short reply.
    static constexpr uint8_t kStaleByte = 0xCC;

private:
    struct Control
    {
        uint8_t info = 0;
        uint16_t length = 0;
    };

    const EmulatedTopology::Unit* unitOf(const uvc_xu_control_query& query) const;
    bool initialise(const EmulatedCamera& camera, uint8_t unit, uint8_t selector, Control* control);

    const QList<EmulatedTopology::Unit> m_units;
    QMutex m_mutex;
    QHash<uint16_t, Control> m_controls;  // by unit << 8 | selector, once initialised
};

}  // namespace vexa::pc::test
