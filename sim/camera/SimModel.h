#pragma once

#include <QString>
#include <QStringList>

#include <cstdint>

namespace vexa::pc::sim {

// Which status-record layout a model's firmware writes on extension-unit selector 6.
enum class SimStatusLayout { Vuro, Sela };

// Fixed facts of one camera model, as its firmware reports them.
struct SimModel
{
    const char* name;         // model name used in KALVEN_SIM and the control socket
    const char* displayName;  // USB product string
    uint16_t productId;
    uint8_t productIndex;     // device information byte 0 (product code)
    uint8_t firmwareIndex;    // byte 1 (firmware branch)
    uint8_t platformIndex;    // byte 2 (chip platform)
    uint8_t deviceTypeIndex;  // byte 3 (build type)
    int8_t socVersion;        // byte 33
    const char* defaultFirmware;
    const char* serialPrefix;  // 4 characters; 10 digits of the location id follow
    SimStatusLayout statusLayout;
    uint16_t zoomMin;  // raw ZOOM_ABSOLUTE range
    uint16_t zoomMax;

    static constexpr uint16_t kVendorId = 0x3575;
    static constexpr uint8_t kPlatformSsc339g = 5;  // the 4K models' chip

    bool is4K() const { return platformIndex == kPlatformSsc339g; }

    static const SimModel* find(const QString& name);
    static QStringList names();
};

}  // namespace vexa::pc::sim
