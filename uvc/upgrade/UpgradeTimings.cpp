#include "uvc/upgrade/UpgradeTimings.h"

#include <atomic>

namespace vexa::pc {

namespace {

constexpr int kNominalPercent = 100;
std::atomic<int> g_percent{kNominalPercent};
std::atomic<int> g_deadlinePercent{kNominalPercent};

int atPercent(int nominalMs, int percent)
{
    if (nominalMs <= 0)
        return 0;
    const long long ms = static_cast<long long>(nominalMs) * percent / kNominalPercent;
    return ms < 1 ? 1 : static_cast<int>(ms);
}

int atLeastOne(int percent)
{
    return percent > 0 ? percent : 1;
}

}  // namespace

int UpgradeTimings::scaled(int nominalMs)
{
    return atPercent(nominalMs, g_percent.load());
}

int UpgradeTimings::deadline(int nominalMs)
{
    return atPercent(nominalMs, g_deadlinePercent.load());
}

void UpgradeTimings::setPercent(int percent)
{
    g_percent.store(atLeastOne(percent));
    g_deadlinePercent.store(atLeastOne(percent));
}

void UpgradeTimings::setDeadlinePercent(int percent)
{
    g_deadlinePercent.store(atLeastOne(percent));
}

void UpgradeTimings::reset()
{
    g_percent.store(kNominalPercent);
    g_deadlinePercent.store(kNominalPercent);
}

}  // namespace vexa::pc
