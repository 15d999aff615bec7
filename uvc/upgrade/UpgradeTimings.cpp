#include "uvc/upgrade/UpgradeTimings.h"

#include <atomic>

namespace vexa::pc {

namespace {

constexpr int kNominalPercent = 100;
std::atomic<int> g_percent{kNominalPercent};

}  // namespace

int UpgradeTimings::scaled(int nominalMs)
{
    if (nominalMs <= 0)
        return 0;
    const long long ms = static_cast<long long>(nominalMs) * g_percent.load() / kNominalPercent;
    return ms < 1 ? 1 : static_cast<int>(ms);
}

void UpgradeTimings::setPercent(int percent)
{
    g_percent.store(percent > 0 ? percent : 1);
}

void UpgradeTimings::reset()
{
    g_percent.store(kNominalPercent);
}

}  // namespace vexa::pc
