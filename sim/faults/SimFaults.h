#pragma once

#include "platform/VideoControl.h"

#include <QList>

#include <cstdint>
#include <optional>

namespace vexa::pc::sim {

// A fault that strikes a number of times, or every time.
class SimCountedFault
{
public:
    static constexpr int kAlways = -1;

    static SimCountedFault times(int count) { return SimCountedFault(count); }
    static SimCountedFault always() { return SimCountedFault(kAlways); }
    SimCountedFault() = default;

    bool isActive() const { return m_remaining != 0; }
    // True when the fault strikes now; uses up one strike.
    bool take();

private:
    explicit SimCountedFault(int remaining)
        : m_remaining(remaining)
    {
    }
    int m_remaining = 0;
};

// How a corrupted reply is damaged. Receiver and Request change the frame before its checksums
// are computed, so only that check fails; the others damage the encoded bytes.
enum class SimCorruption { Crc16, Crc8, Receiver, Request, Length, Sync };

// Which control transfers a transfer fault hits; -1 in a member matches anything.
struct SimTransferTarget
{
    enum Unit { AnyUnit = -1, CameraTerminal = 1, ProcessingUnit = 2, ExtensionUnit = 3 };
    int unit = AnyUnit;
    int selector = -1;
    int request = -1;  // a platform::UvcRequest value

    bool matches(int unitKind, uint8_t selector, platform::UvcRequest request) const;
};

// What happens to a control transfer a fault hits.
struct SimTransferFault
{
    enum Kind {
        Transfer,  // the request stalls (`bytes` -1) or moves only `bytes` bytes
        Lose,      // the camera never answers: the transfer ends only when the host gives up
        Slow,      // the camera answers `delayMs` late
        Unplug,    // the camera is pulled out while the transfer is under way
    };

    SimTransferTarget target;
    int bytes = -1;  // -1: the request stalls; otherwise this many bytes move
    SimCountedFault count;
    Kind kind = Transfer;
    int delayMs = 0;
    uint8_t errorCode = 1;  // what the request-error-code control reads after a stall: not ready

    // Every `request` on `selector` (-1: any) of `unit` stalls, each time: the camera refuses it.
    static SimTransferFault refusing(int unit, int selector, platform::UvcRequest request);
};

struct SimCommandFailure
{
    uint16_t command = 0;  // set << 12 | id
    uint8_t result = 1;
    SimCountedFault count;
};

// A fault on the packets of a file transfer: packet `seq`, or any packet when it is -1.
struct SimPacketFault
{
    int64_t seq = -1;
    SimCountedFault count;

    bool take(uint32_t packet);
};

struct SimUpgradeCommandFailure
{
    uint8_t code = 0;  // byte 0 of the upgrade program's command record
    SimCountedFault count;
};

// What the stream faults do to one video payload (SimFaults::stream...).
struct SimPayloadFaults
{
    bool error = false;      // an isochronous packet that arrives errored and empty
    bool shortened = false;  // the payload loses half its data
    bool noEnd = false;      // the frame's last payload does not mark its end
    bool cut = false;        // the frame ends here, unmarked: the next one starts
};

// Every fault switch of one camera. Plain data; the camera guards it with its own lock.
struct SimFaults
{
    int replyDelayMs = 0;         // replies become readable this long after the request
    SimCountedFault dropReplies;  // replies that are never queued
    SimCountedFault corruptReplies;
    SimCorruption corruption = SimCorruption::Crc16;
    SimCountedFault forceResult;  // replies whose result byte is `resultValue`
    uint8_t resultValue = 1;
    SimCountedFault shortReplies;  // replies missing their last `shortBytes` data bytes
    int shortBytes = 1;
    QList<SimTransferFault> transferFaults;
    QList<SimCommandFailure> commandFailures;
    bool streamBusy = false;  // another program holds the video stream
    SimPacketFault
        packetCrc;  // a packet sent with a wrong checksum, or one received taken as damaged
    SimPacketFault packetSeq;    // the camera sends the packet after this one in its place
    bool transferStuck = false;  // file transfers stop: nothing stored or sent, no state changes
    QList<SimUpgradeCommandFailure> upgradeCommandFailures;  // the command record's write stalls
    SimCountedFault noReturn;    // restarts after which the camera stays off the bus
    SimCountedFault patchFails;  // patch commands that end failed however sound the list
    QList<SimUpgradeCommandFailure> hangingCommands;  // accepted, then busy for ever
    SimCountedFault helperFails;  // programs started by the shell that do not run
    // The video stream as a USB host receives it (the USB/IP server's streaming): isochronous
    // packets that arrive with an error status and no data, payloads that lose half their
    // data, frames whose last payload does not mark their end, frames cut off by the next
    // one's start (the frame id toggles with no end of frame), and payload headers that carry
    // a presentation time and the source clock (12 bytes, PTS and SCR).
    SimCountedFault streamErrors;
    SimCountedFault streamShort;
    SimCountedFault streamNoEnd;
    SimCountedFault streamCut;
    bool streamClock = false;

    // The transfer fault that strikes this request, if any (one strike used up).
    std::optional<SimTransferFault> takeTransferFault(int unitKind, uint8_t selector,
                                                      platform::UvcRequest request);
    // The result a failing command answers with, when a command failure strikes.
    std::optional<uint8_t> takeCommandFailure(uint16_t command);
    bool takeUpgradeCommandFailure(uint8_t code);
    bool takeUpgradeCommandHang(uint8_t code);
};

}  // namespace vexa::pc::sim
