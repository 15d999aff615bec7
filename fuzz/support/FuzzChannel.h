#pragma once

#include "fuzz/support/FuzzInput.h"
#include "uvc/device/DeviceState.h"
#include "uvc/transport/DeviceChannel.h"

namespace vexa::pc::fuzz {

// A camera as the command groups reach it, answering every request from the fuzzer's bytes:
// a blocking frame send takes a result byte, a length byte and that many data bytes; a GET
// transfer takes a length byte and that many bytes. SET transfers and queued frames succeed.
// The camera is initialised, in its main system and in UVC mode; its video-control layout is
// the default one unless the target sets another.
class FuzzChannel : public DeviceChannel
{
public:
    explicit FuzzChannel(FuzzInput& input);

    DeviceState& deviceState() override { return m_state; }
    const DeviceState& deviceState() const override { return m_state; }

    ErrorType sendMsgSync(FrmPacket& pkt, QByteArray& reply) override;
    ErrorType sendMsgSyncNonBlock(FrmPacket& pkt, QSharedPointer<QString> slot,
                                  QObject* receiver) override;
    ErrorType sendMsgAsync(FrmPacket& pkt, bool needReply) override;
    ErrorType sendMsgAsyncDirectly(FrmPacket& pkt) override;

    int setDataWithLengthSelectorUnitId(const uint8_t* data, int length, int selector,
                                        int unitId) override;
    int getDataByTypeLengthSelectorUnitId(uint8_t* data, int request, int length, int selector,
                                          int unitId) override;
    VideoControlLayout videoControlLayout() const override { return m_layout; }
    void setVideoControlLayout(const VideoControlLayout& layout) { m_layout = layout; }
    uint8_t xuUnitId() const override { return 4; }
    std::shared_ptr<NetControlPath> netControlPath() override { return nullptr; }

private:
    FuzzInput& m_input;
    DeviceState m_state;
    VideoControlLayout m_layout;
};

}  // namespace vexa::pc::fuzz
