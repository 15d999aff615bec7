// Control requests through the linux backend's video-control interface over a kernel whose every
// answer comes from the input: V4L2 control descriptions (type, range, step, default, flags),
// menu entries, current values, refusals with any errno, and extension-unit queries that succeed,
// fail or come back short. The input starts with the camera terminal's and the processing unit's
// bmControls (three bytes each); then each request is an operation byte (the request code in its
// low 3 bits, the unit in the next 2: camera terminal, processing unit, extension unit, none), a
// selector, a length byte and, for SET_CUR, its bytes. The kernel's answers are read from the
// input as the backend makes its calls.
#include "fuzz/support/FuzzInput.h"
#include "fuzz/support/FuzzKernel.h"
#include "fuzz/support/FuzzSupport.h"

#include "platform/linux/LinuxVideoControl.h"
#include "platform/linux/UvcControlMap.h"

#include <linux/uvcvideo.h>
#include <linux/videodev2.h>

#include <cstdlib>
#include <cstring>
#include <iterator>

using namespace vexa::pc;
using namespace vexa::pc::fuzz;
using platform::UvcRequest;

namespace {

constexpr uint8_t kCameraTerminal = 1;
constexpr uint8_t kProcessingUnit = 2;
constexpr uint8_t kExtensionUnit = 6;
constexpr int kMaxRequests = 64;
constexpr int kExtensionUnitLength = 60;

constexpr UvcRequest kRequests[] = {UvcRequest::SetCur,  UvcRequest::GetCur, UvcRequest::GetMin,
                                    UvcRequest::GetMax,  UvcRequest::GetRes, UvcRequest::GetLen,
                                    UvcRequest::GetInfo, UvcRequest::GetDef};
constexpr uint8_t kUnits[] = {kCameraTerminal, kProcessingUnit, kExtensionUnit, 9};
constexpr int kErrors[] = {EPIPE,   EBUSY,  EILSEQ, EREMOTE, ERANGE,    EIO,    EINVAL, ENOBUFS,
                           EBADRQC, ENOENT, EACCES, ENODEV,  ETIMEDOUT, EPROTO, ENOTTY, 999};
constexpr uint32_t kTypes[] = {V4L2_CTRL_TYPE_INTEGER, V4L2_CTRL_TYPE_BOOLEAN, V4L2_CTRL_TYPE_MENU,
                               V4L2_CTRL_TYPE_INTEGER64};
constexpr uint32_t kFlags[] = {V4L2_CTRL_FLAG_DISABLED,   V4L2_CTRL_FLAG_READ_ONLY,
                               V4L2_CTRL_FLAG_WRITE_ONLY, V4L2_CTRL_FLAG_INACTIVE,
                               V4L2_CTRL_FLAG_VOLATILE,   V4L2_CTRL_FLAG_GRABBED};

// A header, camera terminal 1, processing unit 2 and extension unit 6 with seven controls; the
// two standard units' bmControls come from the input.
QByteArray descriptors(FuzzInput& input)
{
    QByteArray d = QByteArray::fromHex(
        "0d24010001 4d00 80c3c901 0101"
        "122402 01 0102 0000 000000000000 03 000000"
        "0c2405 02 01 0000 03 000000 00"
        "1c2406 06 4b414c56454e11e99a5c2c1e3d70a106 07 01 02 01 7f 00");
    const QByteArray ct = input.bytes(3).leftJustified(3, '\0');
    const QByteArray pu = input.bytes(3).leftJustified(3, '\0');
    d.replace(13 + 15, 3, ct);
    d.replace(13 + 18 + 8, 3, pu);
    return d;
}

int failure(FuzzInput& input)
{
    return -kErrors[input.u8() % std::size(kErrors)];
}

int describe(FuzzInput& input, v4l2_query_ext_ctrl& control)
{
    const uint8_t how = input.u8();
    if ((how & 1) != 0)
        return failure(input);
    control.type = kTypes[(how >> 1) % std::size(kTypes)];
    const uint8_t flags = input.u8();
    control.flags = 0;
    for (size_t bit = 0; bit < std::size(kFlags); ++bit)
        control.flags |= (flags >> bit & 1) != 0 ? kFlags[bit] : 0;
    const bool wide = control.type == V4L2_CTRL_TYPE_INTEGER64;
    const auto value = [&] {
        return wide ? int64_t(uint64_t(input.u32()) << 32 | input.u32())
                    : int64_t(int32_t(input.u32()));
    };
    control.minimum = value();
    control.maximum = value();
    control.step = wide ? uint64_t(value()) : uint64_t(int64_t(int32_t(input.u32())));
    control.default_value = value();
    return 0;
}

int values(FuzzInput& input, v4l2_ext_controls& list, bool read)
{
    if ((input.u8() & 1) != 0)
        return failure(input);
    for (uint32_t i = 0; read && i < list.count; ++i)
        list.controls[i].value64 = int64_t(uint64_t(input.u32()) << 32 | input.u32());
    return 0;
}

// uvcvideo copies its whole buffer back whatever the camera sent, and reports a short reply as
// its byte count.
int extensionUnit(FuzzInput& input, uvc_xu_control_query& query)
{
    const uint8_t how = input.u8();
    if (how % 4 == 0)
        return failure(input);
    if (query.query != uint8_t(UvcRequest::SetCur)) {
        const QByteArray bytes = input.bytes(query.size).leftJustified(query.size, char(0xCC));
        std::memcpy(query.data, bytes.constData(), query.size);
    }
    switch (how % 4) {
    case 1:
        return 0;
    case 2:
        return int(input.u16() % (query.size + 1u));
    default:
        return int(query.size) + input.u8();
    }
}

int answer(FuzzInput& input, unsigned long request, void* argument)
{
    switch (request) {
    case VIDIOC_QUERY_EXT_CTRL:
        return describe(input, *static_cast<v4l2_query_ext_ctrl*>(argument));
    case VIDIOC_QUERYMENU:
        return (input.u8() & 1) != 0 ? 0 : -EINVAL;
    case VIDIOC_G_EXT_CTRLS:
        return values(input, *static_cast<v4l2_ext_controls*>(argument), true);
    case VIDIOC_S_EXT_CTRLS:
        return values(input, *static_cast<v4l2_ext_controls*>(argument), false);
    case UVCIOC_CTRL_QUERY:
        return extensionUnit(input, *static_cast<uvc_xu_control_query*>(argument));
    default:
        return -ENOTTY;
    }
}

// The length a request on a standard control takes when the input asks for the right one.
int lengthFor(UvcRequest request, uint8_t unit, uint8_t selector)
{
    if (request == UvcRequest::GetInfo)
        return 1;
    if (request == UvcRequest::GetLen)
        return 2;
    if (unit == kExtensionUnit)
        return kExtensionUnitLength;
    using Unit = platform::UvcControlMap::Unit;
    const auto* row = platform::UvcControlMap::find(
        unit == kCameraTerminal ? Unit::CameraTerminal : Unit::ProcessingUnit, selector);
    return row != nullptr ? row->length : 1;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    initQt();
    FuzzInput input(data, size);
    auto kernel = std::make_shared<FuzzKernel>();
    kernel->setIoctl([&input](unsigned long request, void* argument) {
        return answer(input, request, argument);
    });
    platform::LinuxVideoControl control(kernel, FuzzKernel::kFd, "/dev/video0",
                                        {0, descriptors(input)});
    for (int round = 0; round < kMaxRequests && input.remaining() > 0; ++round) {
        const uint8_t op = input.u8();
        const UvcRequest request = kRequests[op % std::size(kRequests)];
        const uint8_t unit = kUnits[(op >> 3) % std::size(kUnits)];
        const uint8_t selector = (op & 0x20) != 0 ? uint8_t(input.u8() % 0x16) : input.u8();
        const uint8_t lengthByte = input.u8();
        const int length = (op & 0x40) != 0 ? lengthFor(request, unit, selector) : lengthByte % 70;
        QByteArray buffer = request == UvcRequest::SetCur
                                ? input.bytes(size_t(length)).leftJustified(length, '\0')
                                : QByteArray(length, char(0xA5));
        const int result = control.request(request, unit, selector,
                                           reinterpret_cast<uint8_t*>(buffer.data()), length);
        if (result < -1 || result > length)
            std::abort();
        (void)control.reaches(unit, selector);
    }
    return 0;
}
