#pragma once

#include <array>
#include <cstdint>
#include <optional>

namespace vexa::pc::platform {

// How the camera-terminal and processing-unit controls the camera code uses reach uvcvideo,
// which takes no raw requests for them but exposes them as V4L2 controls: one row per UVC
// control (UVC 1.5, A.9.4 and A.9.5), with the V4L2 control(s) that carry its value and how
// the value is laid out on the wire (little-endian, the UVC field widths).
class UvcControlMap
{
public:
    enum class Unit : uint8_t { CameraTerminal, ProcessingUnit };

    enum class Encoding : uint8_t {
        None,            // no V4L2 counterpart: requests fail
        Unsigned,        // an unsigned integer of the field's width
        Signed,          // a two's-complement integer of the field's width
        ModeBits,        // the auto-exposure menu: one bit of the UVC mode bitmap per menu entry
        DirectionSpeed,  // a signed speed: direction byte (1, 0xFF, 0 to stop) then speed byte
        ZoomSpeed,       // a signed zoom speed: bZoom (1, 0xFF, 0), bDigitalZoom 0, bSpeed
    };

    // Which of the camera's answers to GET_MIN, GET_MAX, GET_RES and GET_DEF uvcvideo asks for
    // and keeps (its control table, uvc_ctrl.c:39-332 in 6.1): the others it never asks, so no
    // V4L2 call can tell them.
    enum Reads : uint8_t {
        ReadsNothing = 0,
        ReadsMin = 1,
        ReadsMax = 2,
        ReadsRes = 4,
        ReadsDef = 8,
        ReadsRange = ReadsMin | ReadsMax | ReadsRes | ReadsDef,
    };

    // One V4L2 control carrying the field of `width` bytes at `offset` of the UVC value.
    struct Field
    {
        uint32_t v4l2Id = 0;
        uint8_t offset = 0;
        uint8_t width = 0;
    };

    struct Row
    {
        Unit unit;
        uint8_t selector;
        uint8_t length;         // the UVC value's length in bytes (GET_LEN)
        uint8_t bmControlsBit;  // the bit of the unit's bmControls that announces the control
        const char* name;
        Encoding encoding;
        uint8_t reads;  // Reads
        uint8_t fieldCount;
        std::array<Field, 2> fields;
    };

    // The row of a control; null when the table has none for it.
    static const Row* find(Unit unit, uint8_t selector);
    static const Row* begin();
    static const Row* end();

    // The wire bytes of `value` in the field `field` of a row of `encoding`.
    static void encode(Encoding encoding, const Field& field, int64_t value, uint8_t* wire);
    // The V4L2 value of the field's wire bytes; nothing for bytes the encoding cannot carry.
    static std::optional<int64_t> decode(Encoding encoding, const Field& field,
                                         const uint8_t* wire);

    // The UVC auto-exposure mode bit of an auto-exposure menu entry, and back; 0 / nothing for
    // values that are neither.
    static uint8_t modeBitOfMenuIndex(int64_t index);
    static std::optional<int64_t> menuIndexOfModeBit(uint8_t bit);
};

}  // namespace vexa::pc::platform
