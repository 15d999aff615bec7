#include "sim/faults/SimFaults.h"

namespace vexa::pc::sim {

bool SimCountedFault::take()
{
    if (m_remaining == 0)
        return false;
    if (m_remaining > 0)
        --m_remaining;
    return true;
}

SimTransferFault SimTransferFault::refusing(int unit, int selector, platform::UvcRequest request)
{
    SimTransferFault stall;
    stall.target.unit = unit;
    stall.target.selector = selector;
    stall.target.request = int(request);
    stall.count = SimCountedFault::always();
    return stall;
}

bool SimTransferTarget::matches(int unitKind, uint8_t sel, platform::UvcRequest req) const
{
    return (unit == AnyUnit || unit == unitKind) && (selector < 0 || selector == sel)
           && (request < 0 || request == static_cast<int>(req));
}

std::optional<SimTransferFault> SimFaults::takeTransferFault(int unitKind, uint8_t selector,
                                                             platform::UvcRequest request)
{
    for (SimTransferFault& fault : transferFaults) {
        if (fault.target.matches(unitKind, selector, request) && fault.count.take())
            return fault;
    }
    return std::nullopt;
}

std::optional<uint8_t> SimFaults::takeCommandFailure(uint16_t command)
{
    for (SimCommandFailure& failure : commandFailures) {
        if (failure.command == command && failure.count.take())
            return failure.result;
    }
    return std::nullopt;
}

bool SimPacketFault::take(uint32_t packet)
{
    return (seq < 0 || seq == packet) && count.take();
}

namespace {

bool takeUpgradeCommand(QList<SimUpgradeCommandFailure>& faults, uint8_t code)
{
    for (SimUpgradeCommandFailure& fault : faults) {
        if (fault.code == code && fault.count.take())
            return true;
    }
    return false;
}

}  // namespace

bool SimFaults::takeUpgradeCommandFailure(uint8_t code)
{
    return takeUpgradeCommand(upgradeCommandFailures, code);
}

bool SimFaults::takeUpgradeCommandHang(uint8_t code)
{
    return takeUpgradeCommand(hangingCommands, code);
}

}  // namespace vexa::pc::sim
