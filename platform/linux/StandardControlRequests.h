#pragma once

#include "platform/VideoControl.h"
#include "platform/linux/UvcControlMap.h"
#include "platform/linux/V4l2Controls.h"

namespace vexa::pc::platform {

class KernelErrorLog;

// Answers UVC class requests on camera-terminal and processing-unit controls through the V4L2
// controls of UvcControlMap, in the UVC wire encoding:
//   GET_CUR / SET_CUR            the current value (one call for every V4L2 control of the row)
//   GET_MIN / GET_MAX / GET_DEF  the query's minimum, maximum, default; GET_RES its step
//   GET_LEN                      the row's UVC length; GET_INFO built from the control flags
// A mode bitmap (auto-exposure) has no minimum or maximum; its GET_RES is the bitmap of the
// menu entries the driver offers.
//
// What uvcvideo would answer with something other than the camera's answer, or write as
// something other than the bytes given, fails instead (-1), with a line in the log:
// - a GET_MIN, GET_MAX, GET_RES or GET_DEF the driver never asks the camera (UvcControlMap's
//   reads): its V4L2 range is its own invention (booleans, menus, power-line frequency);
// - a SET_CUR outside the range, which the driver would clamp; for the relative controls also a
//   speed its rounding would change, and any zoom move the driver could not stop again;
// - a SET_CUR while the control's automatic mode is on: the driver refuses it (EACCES) and
//   reports the control inactive, from its own copy of the auto control's value.
// An absolute value between two steps is left to the driver, which rounds it to the nearest
// step as the camera would take it.
class StandardControlRequests
{
public:
    StandardControlRequests(V4l2Controls controls, KernelErrorLog& log)
        : m_controls(std::move(controls))
        , m_log(log)
    {
    }

    // Bytes transferred, or -1.
    int request(const UvcControlMap::Row& row, UvcRequest request, uint8_t* data, int length) const;

private:
    using Controls = std::vector<v4l2_query_ext_ctrl>;

    std::optional<Controls> queryRow(const UvcControlMap::Row& row) const;
    int getInfo(const Controls& controls, uint8_t* data) const;
    int getValue(const UvcControlMap::Row& row, const Controls& controls, UvcRequest request,
                 uint8_t* data) const;
    int setValue(const UvcControlMap::Row& row, const Controls& controls,
                 const uint8_t* data) const;
    // Why the driver would refuse the value or write another; empty when it writes this one.
    QString refusal(const UvcControlMap::Row& row, const v4l2_query_ext_ctrl& control,
                    int64_t value) const;
    int64_t modeBitmap(const v4l2_query_ext_ctrl& control) const;
    int refuse(const UvcControlMap::Row& row, UvcRequest request, const QString& why) const;

    const V4l2Controls m_controls;
    KernelErrorLog& m_log;
};

}  // namespace vexa::pc::platform
