// Reply frames of the extension unit as the request queue reads them: a named-slot query is
// written, then each 61 bytes of input answer a poll (a mode byte, then the 60-byte transfer),
// eight polls at most.
// Mode bit 0 seals the frame as a camera would (the query's sequence number, both CRCs), so
// that the matching and decoding behind the checks are reached as well as the checks.
#include "fuzz/support/FuzzBackend.h"
#include "fuzz/support/FuzzInput.h"
#include "fuzz/support/FuzzSupport.h"

#include "uvc/device/DeviceState.h"
#include "uvc/transport/ProtocolMsg.h"
#include "uvc/transport/RequestQueue.h"
#include "uvc/transport/UvcTransport.h"
#include "uvc/transport/XuSelectors.h"

#include <QObject>
#include <QSharedPointer>

#include <cstring>

using namespace vexa::pc;
using namespace vexa::pc::fuzz;

namespace {

class Receiver : public QObject
{
    Q_OBJECT

public slots:
    void onByte(int value) { m_sum += value; }
    void onAiStatus(int target, int zoom, int mode, int modeVertical, float factor)
    {
        m_sum += target + zoom + mode + modeVertical + (factor > 1.0f ? 1 : 0);
    }

private:
    int m_sum = 0;
};

struct Query
{
    uint8_t node;
    uint8_t set;
    uint16_t id;
    const char* slot;
};

const Query kQueries[] = {
    {ProtocolMsg::kNodeAi, ProtocolMsg::kSetAi, 0x092, "onAiStatus"},
    {ProtocolMsg::kNodeCamera, ProtocolMsg::kSetCamera, 0x1D2, "onByte"},
    {ProtocolMsg::kNodeCamera, ProtocolMsg::kSetCamera, 0x3C2, "onByte"},
    {ProtocolMsg::kNodeCamera, ProtocolMsg::kSetCamera, 0x1D2, "noSuchSlot"},
};

constexpr int kTransfer = XuSelector::kTransferSize;
constexpr int kPolls = 8;

struct Camera
{
    Camera()
        : state(platform::UsbDeviceRef{}, UvcDeviceTypes::DevModeUvc)
        , queue(transport, msg, state)
    {
        transport.open(platform::UsbDeviceRef{});
    }

    DeviceState state;
    UvcTransport transport;
    ProtocolMsg msg;
    RequestQueue queue;
    Receiver receiver;
};

QByteArray sealed(const ProtocolMsg& msg, const QByteArray& frame, uint16_t seq)
{
    ProtocolMsg::FrmPacket pkt;
    std::memcpy(&pkt, frame.constData(), size_t(std::min<int>(frame.size(), sizeof pkt)));
    pkt.seq = seq;
    msg.frmHeaderProcessForSend(pkt);
    return QByteArray(reinterpret_cast<const char*>(&pkt), kTransfer);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    initQt();
    FuzzBackend& backend = FuzzBackend::install();
    static Camera* camera = new Camera;  // kept for the process: its sequence counter runs on

    FuzzInput input(data, size);
    const Query& query = kQueries[input.u8() % std::size(kQueries)];
    camera->queue.accept();
    ProtocolMsg::FrmPacket pkt = ProtocolMsg::buildRequest(query.node, query.set, query.id);
    camera->queue.sendSyncNonBlock(pkt, QSharedPointer<QString>::create(QLatin1String(query.slot)),
                                   &camera->receiver);
    camera->queue.writeNext();
    const QByteArray written = backend.lastSet();
    const uint16_t seq =
        written.size() >= 6 ? uint16_t((uint8_t(written[4]) << 8) | uint8_t(written[5])) : 0;
    for (int poll = 0; poll < kPolls && input.remaining() > 0; ++poll) {
        const uint8_t mode = input.u8();
        QByteArray frame = input.bytes(kTransfer);
        frame.append(QByteArray(kTransfer - frame.size(), '\0'));
        backend.setAnswer(mode & 1 ? sealed(camera->msg, frame, seq) : frame);
        camera->queue.pollReply();
        runPostedEvents();
    }
    camera->queue.shutDown();
    runPostedEvents();
    return 0;
}

#include "fuzz_reply_frame.moc"
