#include "tests/platform/linux/emulation/EmulatedCamera.h"

#include <QThread>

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

sim::SimVideoControl::Transfer EmulatedCamera::request(Caller caller, platform::UvcRequest request,
                                                       uint8_t unit, uint8_t selector,
                                                       uint8_t* data, int length) const
{
    if (caller == Caller::Program)
        return traced->transfer(request, unit, selector, data, length);
    sim::SimCamera::TransferTiming timing;
    sim::SimVideoControl::Transfer done;
    done.result = camera->requestInBoot(boot, request, unit, selector, data, length, &timing);
    done.delayMs = timing.delayMs;
    done.lost = timing.lost;
    return done;
}

int EmulatedCamera::query(Caller caller, platform::UvcRequest request, uint8_t unit,
                          uint8_t selector, uint8_t* data, int size) const
{
    if (!isPresent())
        return -ENODEV;
    const sim::SimVideoControl::Transfer done = this->request(caller, request, unit, selector, data,
                                                              size);
    // A camera that takes a request and then leaves (a restart it was asked for) has answered it;
    // one pulled out during the transfer has not.
    if ((done.result < 0 || done.lost) && !isPresent())
        return -ENODEV;
    if (done.lost || done.delayMs > kControlTimeoutMs) {
        QThread::msleep(kControlTimeoutMs);
        return -ETIMEDOUT;
    }
    if (done.delayMs > 0)
        QThread::msleep(static_cast<unsigned long>(done.delayMs));
    if (done.result == size)
        return 0;
    if (done.result >= 0)
        return done.result;
    uint8_t code = 0;
    if (this->request(Caller::Driver, platform::UvcRequest::GetCur, kInterface, kRequestErrorCode,
                      &code, 1)
            .result
        != 1)
        return -EPIPE;
    return errnoOfErrorCode(code);
}

}  // namespace vexa::pc::test
