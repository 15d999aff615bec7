// One extension-unit request of a camera through the project's linux backend against the same
// request as a bare UVCIOC_CTRL_QUERY ioctl on the camera's capture node, taken in turns one
// request each so that both see the same load; with them the bare SET_CUR rate, the ceiling of
// any upload made of one SET_CUR per packet. Runs where a real uvcvideo driver holds the camera
// (the kernel rig's guest). Prints one "name value" a line:
//   xu_get.backend_per_s   GET_CUR of the status record (60 bytes) through VideoControl
//   xu_get.bare_per_s      the same request as a bare ioctl loop
//   xu_get.ratio           backend over bare (goal >= 0.9)
//   xu_get.backend_median_ms, xu_get.bare_median_ms
//   xu_set.bare_per_s      SET_CUR of the gimbal-lock switch off (60 bytes), bare ioctl loop
//
// usage: bench_kernel_requests --node /dev/videoN [--rounds N]
#include "platform/Platform.h"
#include "uvc/device/UsbIdFilter.h"
#include "uvc/transport/VideoControlDescriptors.h"
#include "uvc/transport/XuSelectors.h"

#include <QCommandLineParser>
#include <QCoreApplication>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <vector>

#include <fcntl.h>
#include <linux/usb/video.h>
#include <linux/uvcvideo.h>
#include <sys/ioctl.h>
#include <unistd.h>

using namespace vexa::pc;

namespace {

using Clock = std::chrono::steady_clock;

constexpr uint8_t kStatusRecord = XuSelector::kMainSettingItem;  // GET: the status record
constexpr uint8_t kGimbalLock = XuSelector::kMainGimbalLock;     // SET of zeros: unlocked

struct Samples
{
    std::vector<double> ms;
    int failures = 0;

    double perSecond() const
    {
        double total = 0;
        for (double one : ms)
            total += one;
        return total > 0 ? 1000.0 * double(ms.size()) / total : 0;
    }
    double median() const
    {
        if (ms.empty())
            return 0;
        std::vector<double> sorted = ms;
        std::nth_element(sorted.begin(), sorted.begin() + sorted.size() / 2, sorted.end());
        return sorted[sorted.size() / 2];
    }
};

template <typename Request>
void timeOne(Samples& samples, Request request)
{
    const Clock::time_point start = Clock::now();
    const bool ok = request();
    const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    if (ok)
        samples.ms.push_back(ms);
    else
        ++samples.failures;
}

bool bareQuery(int fd, uint8_t unit, uint8_t query, uint8_t selector, uint8_t* data)
{
    uvc_xu_control_query request{};
    request.unit = unit;
    request.selector = selector;
    request.query = query;
    request.size = XuSelector::kTransferSize;
    request.data = data;
    // 0 for a whole transfer; the 6.1 driver returns the byte count of a short one.
    return ::ioctl(fd, UVCIOC_CTRL_QUERY, &request) == 0;
}

std::shared_ptr<platform::VideoControl> openCamera(platform::Backend& backend)
{
    for (const platform::UsbDeviceRef& ref : backend.usbBus().list()) {
        if (UsbIdFilter::accepts(ref))
            return backend.usbBus().openVideoControl(ref);
    }
    return nullptr;
}

void print(const char* name, double value)
{
    std::printf("%s %.3f\n", name, value);
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addOption(
        {QStringLiteral("node"), QStringLiteral("capture node"), QStringLiteral("path")});
    parser.addOption({QStringLiteral("rounds"), QStringLiteral("requests of each kind"),
                      QStringLiteral("n"), QStringLiteral("500")});
    parser.process(app);
    const int rounds = parser.value(QStringLiteral("rounds")).toInt();

    const std::shared_ptr<platform::Backend> backend = platform::createLinuxBackend();
    const std::shared_ptr<platform::VideoControl> control = openCamera(*backend);
    const int fd = ::open(parser.value(QStringLiteral("node")).toLocal8Bit().constData(), O_RDWR);
    if (!control || fd < 0 || rounds <= 0) {
        std::fprintf(stderr, "bench_kernel_requests: no camera through the backend, or the node "
                             "does not open\n");
        return 1;
    }
    const uint8_t unit = VideoControlDescriptors::parse(control->classDescriptors()).xuUnitId;

    Samples backendGets;
    Samples bareGets;
    Samples bareSets;
    uint8_t data[XuSelector::kTransferSize] = {};
    const auto backendGet = [&] {
        return control->request(platform::UvcRequest::GetCur, unit, kStatusRecord, data,
                                sizeof data)
               == int(sizeof data);
    };
    const auto bareGet = [&] { return bareQuery(fd, unit, UVC_GET_CUR, kStatusRecord, data); };
    const auto bareSet = [&] {
        uint8_t off[XuSelector::kTransferSize] = {};
        return bareQuery(fd, unit, UVC_SET_CUR, kGimbalLock, off);
    };
    // Each GET comes after the SET in every other round: neither pays for it more often.
    for (int round = 0; round < rounds; ++round) {
        if (round % 2 == 0) {
            timeOne(backendGets, backendGet);
            timeOne(bareGets, bareGet);
        } else {
            timeOne(bareGets, bareGet);
            timeOne(backendGets, backendGet);
        }
        timeOne(bareSets, bareSet);
    }
    ::close(fd);

    print("xu_get.backend_per_s", backendGets.perSecond());
    print("xu_get.bare_per_s", bareGets.perSecond());
    print("xu_get.ratio",
          bareGets.perSecond() > 0 ? backendGets.perSecond() / bareGets.perSecond() : 0);
    print("xu_get.backend_median_ms", backendGets.median());
    print("xu_get.bare_median_ms", bareGets.median());
    print("xu_set.bare_per_s", bareSets.perSecond());
    print("failures", backendGets.failures + bareGets.failures + bareSets.failures);
    return 0;
}
