#include "fuzz/support/FuzzChannel.h"

#include <algorithm>
#include <cstring>

namespace vexa::pc::fuzz {

FuzzChannel::FuzzChannel(FuzzInput& input)
    : m_input(input)
    , m_state(platform::UsbDeviceRef{}, UvcDeviceTypes::DevModeUvc)
{
    m_state.setDevInited(true);
    m_state.setSysType(UvcDeviceTypes::DevMainSys);
}

FuzzChannel::ErrorType FuzzChannel::sendMsgSync(FrmPacket&, QByteArray& reply)
{
    const uint8_t result = m_input.u8();
    reply = m_input.bytes(m_input.u8());
    if (m_input.remaining() == 0 && reply.isEmpty())
        return UvcDeviceTypes::ErrNoReply;
    return result == 0 ? UvcDeviceTypes::ErrNone : UvcDeviceTypes::ErrResultNotZero;
}

FuzzChannel::ErrorType FuzzChannel::sendMsgSyncNonBlock(FrmPacket&, QSharedPointer<QString>,
                                                        QObject*)
{
    return UvcDeviceTypes::ErrNone;
}

FuzzChannel::ErrorType FuzzChannel::sendMsgAsync(FrmPacket&, bool)
{
    return UvcDeviceTypes::ErrNone;
}

FuzzChannel::ErrorType FuzzChannel::sendMsgAsyncDirectly(FrmPacket&)
{
    return UvcDeviceTypes::ErrNone;
}

int FuzzChannel::setDataWithLengthSelectorUnitId(const uint8_t*, int length, int, int)
{
    return length;
}

int FuzzChannel::getDataByTypeLengthSelectorUnitId(uint8_t* data, int, int length, int, int)
{
    const QByteArray answer = m_input.bytes(m_input.u8());
    if (answer.isEmpty())
        return -1;
    const int n = std::min<int>(length, answer.size());
    std::memcpy(data, answer.constData(), size_t(n));
    return n;
}

}  // namespace vexa::pc::fuzz
