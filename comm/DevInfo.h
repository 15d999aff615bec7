#pragma once

#include <QString>
#include <QtGlobal>

#include <array>

namespace vexa::pc {

// A preset position stored for a known camera. x, y and z are the gimbal attitude in the
// camera's own units (signed hundredths of a degree); zoom is the zoom ratio 1.0-2.0.
struct PrePosParam
{
    qint16 x = 0;
    qint16 y = 0;
    qint16 z = 0;
    QString name;
    double zoom = 1.0;
    bool used = false;
};

// A camera the application has met, as kept in the settings file's "dev_info" array.
struct DevInfo
{
    static constexpr int kPresetCount = 3;

    QString dev_name;
    QString dev_sn;
    qint64 dev_time = 0;  // seconds since the epoch of the first registration
    quint32 focus_mode = 0;
    std::array<PrePosParam, kPresetCount> dev_prepset;
};

}  // namespace vexa::pc
