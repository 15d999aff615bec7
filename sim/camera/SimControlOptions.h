#pragma once

#include "sim/camera/SimControlTable.h"

#include <QList>
#include <QStringList>

#include <cstdint>

namespace vexa::pc::sim {

// How a camera answers the requests on its standard controls where real cameras differ from
// one another. The defaults are the answers the simulated camera always gave.
struct SimControlOptions
{
    // What GET_MIN, GET_MAX and GET_RES of the relative controls (PANTILT_RELATIVE,
    // ZOOM_RELATIVE) report. The values SET_CUR takes are the same in every form.
    enum class RelativeRange {
        FieldLimits,  // each field's own limits: pan/tilt GET_MIN FF 00 FF 00, GET_MAX 01 1E 01 14
        FastestReverse,  // GET_MIN is the fastest move the other way: FF 1E FF 14
        SpeedOnly,  // the direction bytes 0, the speeds from 1: GET_MIN 00 01 00 01, GET_MAX 00 1E
                    // 00 14
    };

    // A control's GET_INFO capabilities (UVC 1.5, 4.1.2: 1 GET, 2 SET) in place of the camera's
    // usual 0x03; a control without GET or SET stalls those requests.
    struct Info
    {
        SimUnitKind unit;
        uint8_t selector;
        uint8_t info;
    };

    RelativeRange relativeRange = RelativeRange::FieldLimits;
    QList<Info> info;
    // Controls, by table name, whose GET_INFO has the auto-update bit from the start
    // (SimCameraState::setAutoUpdateControls).
    QStringList autoUpdate;

    // The controls this camera changes by itself: zoom and pan/tilt (tracking, presets), and
    // exposure time, focus and white-balance temperature in their automatic modes. A camera
    // gives those the auto-update bit; this one does not by default.
    static QStringList selfChangingControls();
};

}  // namespace vexa::pc::sim
