#pragma once

namespace vexa::pc {

class UvcDevices;

// Hot-plug detection: watches the USB bus through the platform layer's monitor and reports
// every arriving and departing camera of the maker (by its USB ids) to `list` as the queued
// signals deviceInserted / deviceRemoved. Cameras already attached when it starts arrive the
// same way. One monitor per process; a second start while it runs does nothing.
bool initDeviceNotification(UvcDevices& list);
bool initDeviceNotification();  // for the process-wide list
// Stops the monitor and waits for its thread; no signal is emitted after it returns.
void deinitDeviceNotification();

// Stops the monitor when it reports to `list` (which is going away).
void stopDeviceNotificationFor(const UvcDevices* list);

}  // namespace vexa::pc
