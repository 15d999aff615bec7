#pragma once

#include "uvc/device/UvcDeviceTypes.h"
#include "uvc/transport/ProtocolMsg.h"
#include "uvc/transport/VideoControlDescriptors.h"

#include <QByteArray>
#include <QSharedPointer>
#include <QString>

#include <cstdint>
#include <memory>

class QObject;

namespace vexa::pc {

class DeviceState;
class NetControlPath;

// What a command group of a camera object reaches the camera through: the camera's shared
// state with its guards, the four frame send operations and the raw extension-unit transfers.
// The camera object implements it; command groups hold a reference to it and nothing else.
class DeviceChannel
{
public:
    using FrmPacket = ProtocolMsg::FrmPacket;
    using ErrorType = UvcDeviceTypes::ErrorType;

    virtual ~DeviceChannel() = default;

    virtual DeviceState& deviceState() = 0;
    virtual const DeviceState& deviceState() const = 0;

    virtual ErrorType sendMsgSync(FrmPacket& pkt, QByteArray& reply) = 0;
    virtual ErrorType sendMsgSyncNonBlock(FrmPacket& pkt, QSharedPointer<QString> slot,
                                          QObject* receiver) = 0;
    virtual ErrorType sendMsgAsync(FrmPacket& pkt, bool needReply) = 0;
    virtual ErrorType sendMsgAsyncDirectly(FrmPacket& pkt) = 0;

    virtual int setDataWithLengthSelectorUnitId(const uint8_t* data, int length, int selector,
                                                int unitId) = 0;
    virtual int getDataByTypeLengthSelectorUnitId(uint8_t* data, int request, int length,
                                                  int selector, int unitId) = 0;
    // Unit ids and control bitmaps read from the camera's descriptors when it was opened.
    virtual VideoControlLayout videoControlLayout() const = 0;
    // platform::VideoControl::reaches and ::mayAnswerFromCache of the opened interface: whether
    // requests on a standard control can reach the camera at all, and whether a read of one may
    // be answered from the operating system's copy of a value the camera has changed since.
    virtual bool controlReachable(int unitId, int selector) const
    {
        (void)unitId;
        (void)selector;
        return true;
    }
    virtual bool standardValuesMayBeStale() const { return false; }
    virtual uint8_t xuUnitId() const = 0;
    // The HTTP API of a camera in network mode; null in the other modes.
    virtual std::shared_ptr<NetControlPath> netControlPath() = 0;
};

}  // namespace vexa::pc
