#include "uvc/transfer/TransferLink.h"

#include "platform/VideoControl.h"
#include "uvc/transport/DeviceChannel.h"

#include <QDebug>
#include <QThread>

namespace vexa::pc {

namespace {

constexpr int kSize = int(std::tuple_size<FileTransferRecords::Record>::value);

}  // namespace

TransferLink::TransferLink(DeviceChannel& channel, int selector,
                           std::function<bool()> stopRequested)
    : m_channel(channel)
    , m_selector(selector)
    , m_stopRequested(std::move(stopRequested))
{
    m_clock.start();
}

bool TransferLink::write(const Record& rec)
{
    return m_channel.setDataWithLengthSelectorUnitId(rec.data(), kSize, m_selector,
                                                     m_channel.xuUnitId())
           == kSize;
}

bool TransferLink::read(Record& rec)
{
    rec.fill(0);
    return m_channel.getDataByTypeLengthSelectorUnitId(rec.data(),
                                                       int(platform::UvcRequest::GetCur), kSize,
                                                       m_selector, m_channel.xuUnitId())
           == kSize;
}

bool TransferLink::countError()
{
    if (++m_errors < kMaxErrors)
        return false;
    qCritical() << "Too many data transmission errors";
    return true;
}

bool TransferLink::mustStop(int limitMs, const char* timeoutText) const
{
    if (m_stopRequested && m_stopRequested()) {
        qWarning() << "Transfer stopped: the camera is closing";
        return true;
    }
    if (m_clock.elapsed() <= limitMs)
        return false;
    qCritical() << timeoutText << clockMs();
    return true;
}

void TransferLink::pause(int ms) const
{
    QThread::msleep(static_cast<unsigned long>(ms));
}

}  // namespace vexa::pc
