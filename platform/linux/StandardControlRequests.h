#pragma once

#include "platform/VideoControl.h"
#include "platform/linux/UvcControlMap.h"
#include "platform/linux/V4l2Controls.h"

namespace vexa::pc::platform {

// Answers UVC class requests on camera-terminal and processing-unit controls through the V4L2
// controls of UvcControlMap, in the UVC wire encoding:
//   GET_CUR / SET_CUR            the current value (one call for every V4L2 control of the row)
//   GET_MIN / GET_MAX / GET_DEF  the query's minimum, maximum, default; GET_RES its step
//   GET_LEN                      the row's UVC length; GET_INFO built from the control flags
// A mode bitmap (auto-exposure) has no minimum or maximum; its GET_RES is the bitmap of the
// menu entries the driver offers. Like a device that stalls, a request fails when the control
// is missing, the length is not the control's, or a SET value lies outside the range.
class StandardControlRequests
{
public:
    explicit StandardControlRequests(V4l2Controls controls) : m_controls(std::move(controls)) {}

    // Bytes transferred, or -1. A row without a V4L2 counterpart fails, with one warning that
    // names it per process.
    int request(const UvcControlMap::Row& row, UvcRequest request, uint8_t* data, int length) const;

private:
    std::optional<std::vector<v4l2_query_ext_ctrl>> queryRow(const UvcControlMap::Row& row) const;
    int getInfo(const std::vector<v4l2_query_ext_ctrl>& controls, uint8_t* data) const;
    int getValue(const UvcControlMap::Row& row, const std::vector<v4l2_query_ext_ctrl>& controls,
                 UvcRequest request, uint8_t* data) const;
    int setValue(const UvcControlMap::Row& row, const std::vector<v4l2_query_ext_ctrl>& controls,
                 const uint8_t* data) const;
    bool isValidValue(const v4l2_query_ext_ctrl& control, int64_t value) const;
    int64_t modeBitmap(const v4l2_query_ext_ctrl& control) const;

    const V4l2Controls m_controls;
};

}  // namespace vexa::pc::platform
