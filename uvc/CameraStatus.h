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

static_assert(sizeof(CameraStatus) == CameraStatus::kSize, "CameraStatus is a plain 62-byte record");

// Registers the record under the name "CameraStatus" so that devStateUpdate can be queued.
void registerCameraStatusMetaType();

}  // namespace vexa::pc

Q_DECLARE_METATYPE(vexa::pc::CameraStatus)
