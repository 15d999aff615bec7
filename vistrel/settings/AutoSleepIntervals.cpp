#include "vistrel/settings/AutoSleepIntervals.h"

#include <array>

namespace vexa::pc {

namespace {

constexpr std::array<int, AutoSleepIntervals::kEntries> kSeconds{30, 120, 600};

}  // namespace

int AutoSleepIntervals::entryOf(int seconds)
{
    if (seconds <= kSeconds[0])
        return 0;
    return seconds > kSeconds[1] ? 2 : 1;
}

int AutoSleepIntervals::secondsOf(int entry)
{
    return entry >= 0 && entry < kEntries ? kSeconds[entry] : 0;
}

int AutoSleepIntervals::offSecondsOf(int entry)
{
    return entry == 0 || entry == 1 ? kSeconds[entry] : kSeconds[2];
}

}  // namespace vexa::pc
