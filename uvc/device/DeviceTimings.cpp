#include "uvc/device/DeviceTimings.h"

#include <atomic>

namespace vexa::pc {

namespace {

std::atomic<int> g_arrivalSettleMs{DeviceTimings::Values{}.arrivalSettleMs};
std::atomic<int> g_initDelayMs{DeviceTimings::Values{}.initDelayMs};
std::atomic<int> g_initRetryMs{DeviceTimings::Values{}.initRetryMs};
std::atomic<int> g_netLinkWaitMs{DeviceTimings::Values{}.netLinkWaitMs};

}  // namespace

DeviceTimings::Values DeviceTimings::current()
{
    Values v;
    v.arrivalSettleMs = g_arrivalSettleMs.load();
    v.initDelayMs = g_initDelayMs.load();
    v.initRetryMs = g_initRetryMs.load();
    v.netLinkWaitMs = g_netLinkWaitMs.load();
    return v;
}

void DeviceTimings::set(const Values& values)
{
    g_arrivalSettleMs.store(values.arrivalSettleMs);
    g_initDelayMs.store(values.initDelayMs);
    g_initRetryMs.store(values.initRetryMs);
    g_netLinkWaitMs.store(values.netLinkWaitMs);
}

void DeviceTimings::reset()
{
    set(Values{});
}

}  // namespace vexa::pc
