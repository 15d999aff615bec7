#include "tests/platform/linux/emulation/EmulatedCamera.h"

#include <cerrno>

namespace vexa::pc::test {

namespace {

// UVC 1.5, 4.2.1.2: the interface's request error code control.
constexpr uint8_t kInterface = 0;
constexpr uint8_t kRequestErrorCode = 0x02;

// uvc_video.c:102-121.
int errnoOfErrorCode(uint8_t code)
{
    switch (code) {
    case 1:
        return -EBUSY;
    case 2:
        return -EILSEQ;
    case 3:
        return -EREMOTE;
    case 4:
        return -ERANGE;
    case 5:
    case 6:
    case 7:
        return -EIO;
    case 8:
        return -EINVAL;
    default:
        return -EPIPE;
    }
}

}  // namespace

int EmulatedCamera::query(Caller caller, platform::UvcRequest request, uint8_t unit, uint8_t selector, uint8_t* data,
                          int size) const
{
    if (!isPresent())
        return -ENODEV;
    const int moved = this->request(caller, request, unit, selector, data, size);
    if (moved == size)
        return 0;
    if (moved >= 0)
        return moved;
    if (!isPresent())
        return -ENODEV;
    uint8_t code = 0;
    if (this->request(Caller::Driver, platform::UvcRequest::GetCur, kInterface, kRequestErrorCode, &code, 1) != 1)
        return -EPIPE;
    return errnoOfErrorCode(code);
}

}  // namespace vexa::pc::test
