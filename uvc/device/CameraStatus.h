#pragma once

#include <QMetaType>

#include <cstdint>
#include <cstring>

namespace vexa::pc {

// The camera's status record: the 60 bytes the main system returns for GET_CUR on
// extension-unit selector 6, followed by two bytes that are always 0. Which byte means what
// depends on the camera model; multi-byte values are little-endian.
struct CameraStatus
{
    static constexpr int kSize = 62;
    static constexpr int kCameraBytes = 60;

    // Where the Vuro and Vuro4K models report their state; flags are on when non-zero.
    enum VuroOffset : int {
        VuroAiTargetLock = 0,
        VuroGestureControl = 1,  // the single switch of older firmware
        VuroAntiFlicker = 3,     // 0 off, 1 50 Hz, 2 60 Hz
        VuroZoom = 4,            // u16, raw camera-terminal zoom units
        VuroHdr = 6,
        VuroFaceExposure = 7,
        VuroNoiseCancellation = 8,
        VuroRunState = 9,     // 1 awake, 3 asleep, 4 privacy
        VuroSleepTime = 10,   // s16 seconds; 0 or less: auto sleep off
        VuroScreenMode = 12,  // 0 landscape, non-zero portrait
        VuroFaceFocus = 13,
        VuroManualFocus = 15,  // u8
        VuroPortraitMode = 16,
    };

    // Where the Sela and Sela4K models report theirs (read by the state reports only).
    enum SelaOffset : int {
        SelaMediaMode = 0,  // 1 virtual background, 2 auto framing, other values neither
        SelaHdr = 1,
        SelaRunState = 2,  // 3 asleep, 4 privacy, other values normal
        SelaFaceExposure = 3,
        SelaBackgroundKind = 5,  // 0 blue, 1 green, 17 replacement image, 18 blur
        SelaBlurLevel = 6,       // meaningful with background kind 18
        SelaAntiFlicker = 7,     // 0 off, 1 50 Hz, other values 60 Hz
        SelaZoom = 8,            // u16, raw camera-terminal zoom units
        SelaNoiseCancellation = 14,
        SelaScreenMode = 15,       // 0 landscape, non-zero portrait
        SelaAutoFramingSize = 17,  // 0 close-up, non-zero upper body
        SelaSleepTime = 18,        // s16 seconds; below 1: auto sleep off
        SelaFaceFocus = 23,        // reported only together with auto focus
        SelaAutoFocus = 24,
    };

    uint8_t bytes[kSize] = {};

    uint8_t u8(int offset) const { return inRange(offset, 1) ? bytes[offset] : 0; }
    uint16_t u16(int offset) const
    {
        return inRange(offset, 2) ? static_cast<uint16_t>(bytes[offset] | (bytes[offset + 1] << 8))
                                  : 0;
    }
    int16_t s16(int offset) const { return static_cast<int16_t>(u16(offset)); }

    bool operator==(const CameraStatus& other) const
    {
        return std::memcmp(bytes, other.bytes, kSize) == 0;
    }
    bool operator!=(const CameraStatus& other) const { return !(*this == other); }

private:
    static bool inRange(int offset, int size) { return offset >= 0 && offset + size <= kSize; }
};

static_assert(sizeof(CameraStatus) == CameraStatus::kSize,
              "CameraStatus is a plain 62-byte record");

// Registers the record under the name "CameraStatus" so that devStateUpdate can be queued.
void registerCameraStatusMetaType();

}  // namespace vexa::pc

Q_DECLARE_METATYPE(vexa::pc::CameraStatus)
