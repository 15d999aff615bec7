#pragma once

namespace vexa::pc {

// The auto-sleep intervals the settings panel offers, by entry of its list: 30 s, 2 min and
// 10 min.
class AutoSleepIntervals
{
public:
    static constexpr int kEntries = 3;

    // The entry that stands for a camera's interval: up to 30 s the first, above 120 s the
    // last, the middle one between.
    static int entryOf(int seconds);
    // The interval of an entry; 0 for an entry that does not exist.
    static int secondsOf(int entry);
    // The interval remembered while auto sleep is switched off: the last entry's for any
    // entry but the first two.
    static int offSecondsOf(int entry);
};

}  // namespace vexa::pc
