#pragma once

#include "platform/VideoControl.h"
#include "sim/camera/SimField.h"
#include "sim/transfer/SimMainDownload.h"
#include "sim/transfer/SimMainUpload.h"

#include <cstdint>

namespace vexa::pc::sim {

class SimCameraState;
class SimResponder;
class SimUpgradeProgram;
struct SimFaults;

// The KALVEN extension unit: selectors 1-7, every control value 60 bytes. In the main system:
//   1  nothing
//   2  SET: one request frame; GET: the next reply frame (both systems)
//   3  byte 0: AI target lock switch; also the file upload (SimMainUpload)
//   4  byte 0: gesture control switch; also the image download (SimMainDownload)
//   5  byte 0: gimbal lock switch
//   6  SET: one camera-setting item; GET: the status record
//   7  preset positions (SimPresetSelector)
// In the upgrade program every selector but 2 is SimUpgradeProgram's; while the helper program
// runs in the main system, so are selectors 1, 5 and 6.
//
// Selectors 3 and 4 carry a switch and a file transfer. A switch record is byte 0 = 0 or 1 and
// 59 zero bytes, which is also what the transfer's control record [1][0...] looks like: the
// camera takes it as the control record that ends the transfer while one is open, and as the
// switch otherwise. So the host's first control record of a transfer switches the AI target
// lock (selector 3) or gesture control (selector 4) on. While a transfer is open, GET answers
// the transfer's records instead of the switch.
// Not thread-safe: the owning camera serialises access.
class SimExtensionUnit
{
public:
    static constexpr int kValueSize = 60;
    static constexpr int kSelectorCount = 7;

    SimExtensionUnit(SimCameraState& state, SimResponder& responder, SimFaults& faults,
                     SimUpgradeProgram& upgradeProgram);

    // Bytes transferred, or -1 when the camera stalls.
    int request(platform::UvcRequest request, uint8_t selector, uint8_t* data, int length);

    // The firmware restarted: open transfers are gone.
    void restart();

private:
    int setCurrent(uint8_t selector, const uint8_t* data);
    int getCurrent(uint8_t selector, uint8_t* data);
    bool servedByUpgradeProgram(uint8_t selector) const;
    int setMainSystem(uint8_t selector, const uint8_t* data);
    int getMainSystem(uint8_t selector, uint8_t* data);
    // Selectors 3 and 4: the switch record, or the transfer's own records.
    template <typename Transfer>
    int setShared(Transfer& transfer, SimField field, const uint8_t* data);

    SimCameraState& m_state;
    SimResponder& m_responder;
    SimFaults& m_faults;
    SimUpgradeProgram& m_upgradeProgram;
    SimMainUpload m_upload;
    SimMainDownload m_download;
};

}  // namespace vexa::pc::sim
