#include "SimTransferSupport.h"

#include <QtTest>

using namespace vexa::pc::sim;
using namespace vexa::pc::sim::test;
using vexa::pc::platform::UvcRequest;

namespace {

constexpr uint8_t kUpload = 3;
constexpr uint8_t kDownload = 4;
const QByteArray kControl = QByteArray(1, '\1');
const QString kMask = QStringLiteral("/app/private/mask1.jpg");

QByteArray fileRecord(uint32_t length, const QByteArray& name, uint16_t packetSize = 51)
{
    return QByteArray(1, '\0') + le32(length) + le16(packetSize) + terminated(name);
}

// An upload data packet; its CRC-16 comes from the camera's own checksum code, which
// tst_simframecodec checks against independent values.
QByteArray uploadPacket(uint32_t seq, const QByteArray& data)
{
    QByteArray packet = QByteArray(1, '\4') + le32(seq) + le16(0) + le16(uint16_t(data.size()))
                        + data;
    const uint16_t crc = SimChecksums::crc16Usb(
        reinterpret_cast<const uint8_t*>(packet.constData()) + 1, size_t(packet.size() - 1));
    packet.replace(5, 2, le16(crc));
    return packet;
}

QByteArray uploadState(SimFixture& sim)
{
    return sim.get(UvcRequest::GetCur, sim.xu(), kUpload, 60).left(9).toHex();
}

QByteArray downloadRequest(const QByteArray& name, uint16_t width = 64, uint16_t height = 36,
                           uint16_t quality = 90)
{
    return QByteArray(1, '\0') + le16(width) + le16(height) + le16(quality) + terminated(name);
}

QByteArray read(SimFixture& sim, uint8_t selector)
{
    return sim.get(UvcRequest::GetCur, sim.xu(), selector, 60);
}

}  // namespace

// The main system's own file records on selectors 3 and 4. Expected bytes come from
// tests/sim/make_expected.py.
class TestSimMainTransfer : public QObject
{
    Q_OBJECT

private slots:
    void uploadStepByStep()
    {
        SimFixture sim;
        // Idle, the control record reads as the AI target-lock switch: it is switched on.
        QCOMPARE(sim.set(sim.xu(), kUpload, kControl, 60), 60);
        QCOMPARE(sim.camera->field(SimField::AiTargetLock), 1);
        QCOMPARE(sim.set(sim.xu(), kUpload, fileRecord(102, kMask.toUtf8()), 60), 60);
        QCOMPARE(uploadState(sim), QByteArray("010000000066000000"));
        QCOMPARE(sim.set(sim.xu(), kUpload,
                         record("0401000000733e3300030a11181f262d343b424950575e656c737a81888f969da4"
                                "abb2b9c0c7ced5dce3eaf1f8ff060d141b222930373e454c535a61"),
                         60),
                 60);
        QCOMPARE(uploadState(sim), QByteArray("010100000066000000"));
        QVERIFY(!sim.camera->file(kMask));
        QCOMPARE(sim.set(sim.xu(), kUpload,
                         record("04020000006d3c3300686f767d848b9299a0a7aeb5bcc3cad1d8dfe6edf4fb0209"
                                "10171e252c333a41484f565d646b727980878e959ca3aab1b8bfc6"),
                         60),
                 60);
        QCOMPARE(uploadState(sim), QByteArray("020200000066000000"));
        QCOMPARE(*sim.camera->file(kMask), pattern(102));
        // The control record now ends the transfer and leaves the switch alone.
        QCOMPARE(sim.set(sim.xu(), kUpload, kControl, 60), 60);
        QCOMPARE(read(sim, kUpload).toHex(), record("01").toHex());
        QCOMPARE(sim.camera->field(SimField::AiTargetLock), 1);
    }

    void uploadSizes_data()
    {
        QTest::addColumn<int>("size");
        for (int size : {0, 1, 51, 52, 102, 103, 300 * 1024})
            QTest::addRow("%d bytes", size) << size;
    }

    void uploadSizes()
    {
        QFETCH(int, size);
        SimFixture sim;
        const QByteArray data = pattern(size);
        QCOMPARE(sim.set(sim.xu(), kUpload, kControl, 60), 60);
        QCOMPARE(
            sim.set(sim.xu(), kUpload, fileRecord(uint32_t(size), "/app/private/mask2.jpg"), 60),
            60);
        uint32_t seq = 1;
        for (int offset = 0; offset < size; offset += 51, ++seq)
            QCOMPARE(sim.set(sim.xu(), kUpload, uploadPacket(seq, data.mid(offset, 51)), 60), 60);
        QCOMPARE(uploadState(sim),
                 (QByteArray(1, char(2)) + le32(seq - 1) + le32(uint32_t(size))).toHex());
        QCOMPARE(*sim.camera->file(QStringLiteral("/app/private/mask2.jpg")), data);
    }

    // Packets may arrive out of order; damaged, misplaced and lost ones are dropped, and the
    // state says which packet is missing first.
    void uploadKeepsWhatArrivesAndReportsTheFirstGap()
    {
        SimFixture sim;
        const QByteArray data = pattern(200);  // 4 packets
        sim.camera->putFile(kMask, "old");
        QCOMPARE(sim.set(sim.xu(), kUpload, fileRecord(200, kMask.toUtf8()), 60), 60);
        sim.camera->updateFaults([](SimFaults& f) {
            f.packetCrc = {2, SimCountedFault::times(1)};
        });
        QCOMPARE(sim.set(sim.xu(), kUpload, uploadPacket(1, data.mid(0, 51)), 60), 60);
        QCOMPARE(sim.set(sim.xu(), kUpload, uploadPacket(2, data.mid(51, 51)), 60),
                 60);  // taken as damaged
        QByteArray damaged = uploadPacket(3, data.mid(102, 51));
        damaged[20] = char(damaged[20] ^ 0x40);
        QCOMPARE(sim.set(sim.xu(), kUpload, damaged, 60), 60);
        QCOMPARE(sim.set(sim.xu(), kUpload, uploadPacket(4, data.mid(153, 50)), 60),
                 60);  // one byte short
        QCOMPARE(uploadState(sim), QByteArray("0101000000c8000000"));
        QCOMPARE(sim.set(sim.xu(), kUpload, uploadPacket(4, data.mid(153, 47)), 60), 60);
        QCOMPARE(sim.set(sim.xu(), kUpload, uploadPacket(2, data.mid(51, 51)), 60), 60);
        QCOMPARE(uploadState(sim), QByteArray("0102000000c8000000"));
        QCOMPARE(*sim.camera->file(kMask), QByteArray("old"));  // not complete yet
        QCOMPARE(sim.set(sim.xu(), kUpload, uploadPacket(3, data.mid(102, 51)), 60), 60);
        QCOMPARE(uploadState(sim), QByteArray("0204000000c8000000"));
        QCOMPARE(*sim.camera->file(kMask), data);
    }

    void uploadStuckStoresNothing()
    {
        SimFixture sim;
        QCOMPARE(sim.set(sim.xu(), kUpload, fileRecord(10, kMask.toUtf8()), 60), 60);
        sim.camera->updateFaults([](SimFaults& f) { f.transferStuck = true; });
        QCOMPARE(sim.set(sim.xu(), kUpload, uploadPacket(1, pattern(10)), 60), 60);
        QCOMPARE(uploadState(sim), QByteArray("01000000000a000000"));
        sim.camera->clearFaults();
        QCOMPARE(sim.set(sim.xu(), kUpload, uploadPacket(1, pattern(10)), 60), 60);
        QCOMPARE(uploadState(sim), QByteArray("02010000000a000000"));
    }

    void uploadRefusals_data()
    {
        QTest::addColumn<QByteArray>("first");
        QTest::addColumn<QByteArray>("second");
        QTest::newRow("packet size 52") << fileRecord(10, "/a", 52) << QByteArray();
        QTest::newRow("name without its NUL")
            << (QByteArray(1, '\0') + le32(10) + le16(51) + QByteArray(53, 'n')) << QByteArray();
        QTest::newRow("empty name") << fileRecord(10, "") << QByteArray();
        QTest::newRow("larger than the store takes")
            << fileRecord(SimFileStore::kMaxFileSize + 1, "/a") << QByteArray();
        QTest::newRow("packet without a transfer") << uploadPacket(1, "x") << QByteArray();
        QTest::newRow("unknown record") << QByteArray::fromHex("05") + le32(1) << QByteArray();
    }

    void uploadRefusals()
    {
        QFETCH(QByteArray, first);
        SimFixture sim;
        QCOMPARE(sim.set(sim.xu(), kUpload, first.left(60), 60), -1);
        QCOMPARE(read(sim, kUpload).toHex(), record("00").toHex());  // still the switch
    }

    void downloadStepByStep()
    {
        SimFixture sim;
        QVERIFY(sim.camera->putFile(QStringLiteral("/app/private/mask0.jpg"), pattern(103)));
        QCOMPARE(sim.set(sim.xu(), kDownload, kControl, 60), 60);  // idle: gesture control on
        QCOMPARE(sim.camera->field(SimField::GestureControl), 1);
        QCOMPARE(sim.set(sim.xu(), kDownload, downloadRequest("/app/private/mask0.jpg"), 60), 60);
        QCOMPARE(read(sim, kDownload).toHex(),
                 QByteArray("010140002400670000005a00892730912f6170702f707269766174652f6d61736b302e"
                            "6a706700000000000000000000000000000000000000000000"));
        QCOMPARE(read(sim, kDownload).toHex(),
                 QByteArray("0201000000aba33300030a11181f262d343b424950575e656c737a81888f969da4abb2"
                            "b9c0c7ced5dce3eaf1f8ff060d141b222930373e454c535a61"));
        QCOMPARE(read(sim, kDownload).toHex(),
                 QByteArray("0202000000b5a13300686f767d848b9299a0a7aeb5bcc3cad1d8dfe6edf4fb02091017"
                            "1e252c333a41484f565d646b727980878e959ca3aab1b8bfc6"));
        QCOMPARE(read(sim, kDownload).toHex(),
                 QByteArray("0203000000aa970100cd00000000000000000000000000000000000000000000000000"
                            "00000000000000000000000000000000000000000000000000"));
        QCOMPARE(read(sim, kDownload), QByteArray(60, '\0'));  // nothing after the last packet
        // The resend request names the packet expected next.
        QCOMPARE(sim.set(sim.xu(), kDownload, record("0302000000"), 60), 60);
        QCOMPARE(read(sim, kDownload).left(5).toHex(), QByteArray("0202000000"));
        QCOMPARE(sim.set(sim.xu(), kDownload, kControl, 60), 60);  // ends the transfer
        QCOMPARE(read(sim, kDownload).toHex(), record("01").toHex());
    }

    void downloadOfAMissingImage()
    {
        SimFixture sim;
        QCOMPARE(sim.set(sim.xu(), kDownload,
                         downloadRequest("/app/private/mask2.jpg", 1536, 864, 0), 60),
                 60);
        QCOMPARE(
            read(sim, kDownload).toHex(),
            record("010000066003000000000000000000002f6170702f707269766174652f6d61736b322e6a7067")
                .toHex());
    }

    void downloadFaults()
    {
        SimFixture sim;
        QVERIFY(sim.camera->putFile(QStringLiteral("/app/private/mask0.jpg"), pattern(103)));
        sim.camera->updateFaults([](SimFaults& f) {
            f.packetSeq = {1, SimCountedFault::times(1)};
            f.packetCrc = {3, SimCountedFault::times(1)};
        });
        QCOMPARE(sim.set(sim.xu(), kDownload, downloadRequest("/app/private/mask0.jpg"), 60), 60);
        read(sim, kDownload);
        QCOMPARE(read(sim, kDownload).left(5).toHex(),
                 QByteArray("0202000000"));  // packet 1 skipped
        QCOMPARE(sim.set(sim.xu(), kDownload, record("0301000000"), 60), 60);
        QCOMPARE(read(sim, kDownload).toHex(),
                 QByteArray("0201000000aba33300030a11181f262d343b424950575e656c737a81888f969da4abb2"
                            "b9c0c7ced5dce3eaf1f8ff060d141b222930373e454c535a61"));
        read(sim, kDownload);
        QCOMPARE(read(sim, kDownload).left(9).toHex(),
                 QByteArray("0203000000ab970100"));  // checksum off by one bit

        sim.camera->updateFaults([](SimFaults& f) { f.transferStuck = true; });
        QCOMPARE(sim.set(sim.xu(), kDownload, downloadRequest("/app/private/mask0.jpg"), 60), 60);
        read(sim, kDownload);
        QCOMPARE(read(sim, kDownload).left(5).toHex(), QByteArray("0201000000"));
        QCOMPARE(read(sim, kDownload).left(5).toHex(),
                 QByteArray("0201000000"));  // it does not move on
    }

    void downloadRefusals()
    {
        SimFixture sim;
        QCOMPARE(sim.set(sim.xu(), kDownload, record("0302000000"), 60), -1);  // no transfer open
        QCOMPARE(
            sim.set(sim.xu(), kDownload,
                    QByteArray(1, '\0') + le16(64) + le16(36) + le16(90) + QByteArray(53, 'n'), 60),
            -1);
        QCOMPARE(sim.set(sim.xu(), kDownload, record("05"), 60), -1);
    }
};

QTEST_GUILESS_MAIN(TestSimMainTransfer)
#include "tst_simmaintransfer.moc"
