// Files that the upgrade program sends in its video frames: the download state record the
// camera answers (60 bytes), then frames, each a mode byte, a 16-bit length and that many
// bytes, cut down to their packet by the capture hooks and taken by the packet receiver; at
// the end the receiver advances and writes the file. Mode bit 0 seals the packet's CRC-32.
#include "fuzz/support/FuzzBackend.h"
#include "fuzz/support/FuzzInput.h"
#include "fuzz/support/FuzzSupport.h"

#include "uvc/transfer/CaptureHooks.h"
#include "uvc/transfer/UpgradeRecords.h"
#include "uvc/upgrade/UpgraderRecords.h"
#include "uvc/upgrade/VideoPacketReceiver.h"

#include <QBuffer>
#include <QtEndian>

#include <cstring>

using namespace vexa::pc;
using namespace vexa::pc::fuzz;

namespace {

// Larger files only make each run slower: the receiver's own limit is tested in its unit test.
constexpr uint32_t kFileLenLimit = 64u << 10;

QByteArray sealed(QByteArray frame)
{
    if (frame.size() >= UpgraderRecords::kVideoPacketHeader)
        qToLittleEndian<quint32>(UpgraderRecords::videoPacketCrc(frame), frame.data() + 4);
    return frame;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    initQt();
    FuzzBackend::install();
    FuzzInput input(data, size);

    UpgradeFileDownloadState state;
    const QByteArray record = input.bytes(sizeof state);
    std::memcpy(&state, record.constData(), size_t(record.size()));
    state.file_len %= kFileLenLimit;
    state.pack_len %= kFileLenLimit;
    VideoPacketReceiver receiver;
    if (!receiver.start(state))
        return 0;

    bool sealNext = false;
    CaptureHooks hooks(
        [] { return QStringLiteral("0x14100000"); },
        [&](QByteArray packet) { receiver.take(sealNext ? sealed(std::move(packet)) : packet); });
    while (input.remaining() > 0) {
        sealNext = input.u8() & 1;
        const int length = input.u16();
        const QByteArray frame = input.bytes(size_t(length));
        hooks.onCapturedFrame(reinterpret_cast<const uint8_t*>(frame.constData()),
                              size_t(frame.size()));
        receiver.advance();
    }
    QByteArray file;
    QBuffer out(&file);
    out.open(QIODevice::WriteOnly);
    QString error;
    if (receiver.doneSeq() == receiver.packCount())
        receiver.writeTo(out, &error);
    return 0;
}
