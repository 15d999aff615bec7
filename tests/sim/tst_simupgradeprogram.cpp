#include "SimTransferSupport.h"
#include "sim/faults/SimFaultCommand.h"

#include <QtTest>

using namespace vexa::pc::sim;
using namespace vexa::pc::sim::test;
using vexa::pc::platform::UvcRequest;

namespace {

const QByteArray kFw = "/app/updater/fw";

// A camera running its upgrade program.
struct UpgradeFixture : SimFixture
{
    UpgradeFixture() { camera->setSystemType(2); }

    QByteArray read(uint8_t selector, int bytes = 60)
    {
        return get(UvcRequest::GetCur, xu(), selector, 60).left(bytes);
    }
    int command(const QByteArray& bytes) { return set(xu(), 5, bytes, 60); }
};

QByteArray startRecord(uint32_t length, const QByteArray& path, uint8_t flags = 0,
                       uint16_t packetSize = 52)
{
    return QByteArray(1, char(flags)) + le32(length) + le16(packetSize) + terminated(path);
}

// An upload packet; its CRC-16 comes from the camera's own checksum code, which
// tst_simframecodec checks against independent values.
QByteArray packet(uint32_t seq, const QByteArray& data)
{
    QByteArray bytes = le32(seq) + le16(0) + le16(uint16_t(data.size())) + data;
    bytes.replace(4, 2,
                  le16(SimChecksums::crc16Usb(reinterpret_cast<const uint8_t*>(bytes.constData()),
                                              size_t(bytes.size()))));
    return bytes;
}

QByteArray downloadRequest(uint8_t command, uint32_t offset, uint32_t expected,
                           uint32_t packetLength, const QByteArray& path)
{
    return QByteArray(1, char(command)) + le32(offset) + le32(expected) + le32(packetLength)
           + terminated(path);
}

QByteArray downloadState(uint8_t state, uint32_t length, uint32_t offset, uint32_t packetLength,
                         const QByteArray& path)
{
    return (QByteArray(1, char(state)) + le32(0) + le32(length) + le32(offset) + le32(packetLength)
            + path)
        .leftJustified(60, '\0');
}

}  // namespace

// The upgrade program's selectors. Expected bytes come from tests/sim/make_expected.py.
class TestSimUpgradeProgram : public QObject
{
    Q_OBJECT

private slots:
    void magicAndVersion()
    {
        UpgradeFixture sim;
        QCOMPARE(sim.read(6), QByteArray("010203.VX_upgrade").leftJustified(60, '\0'));
        QCOMPARE(sim.read(7, 4).toHex(), QByteArray("01190101"));  // 1.1.25.1
        QVERIFY(sim.camera->setUpgradeProgramVersion(QStringLiteral("1.3.8.1")));
        QCOMPARE(sim.read(7, 4).toHex(), QByteArray("01080301"));
        QVERIFY(!sim.camera->setUpgradeProgramVersion(QStringLiteral("1.3.8")));
        // In the main system selector 6 answers the status record instead.
        sim.camera->setSystemType(1);
        QVERIFY(!sim.read(6).startsWith("010203.VX"));
    }

    void uploadStepByStep()
    {
        UpgradeFixture sim;
        QCOMPARE(sim.read(1, 9).toHex(), QByteArray("000000000000000000"));
        QCOMPARE(sim.command(QByteArray(1, char(8))), 60);  // reset the upload state
        QCOMPARE(sim.read(5, 2).toHex(), QByteArray("0802"));
        QCOMPARE(sim.set(sim.xu(), 1, startRecord(105, kFw, 4), 60), 60);
        QCOMPARE(sim.read(1, 9).toHex(), QByteArray("010000000069000000"));
        QCOMPARE(sim.set(sim.xu(), 6,
                         record("0100000047213400030a11181f262d343b424950575e656c737a81888f969da4ab"
                                "b2b9c0c7ced5dce3eaf1f8ff060d141b222930373e454c535a6168"),
                         60),
                 60);
        QCOMPARE(sim.read(1, 9).toHex(), QByteArray("010100000069000000"));
        QCOMPARE(sim.set(sim.xu(), 6,
                         record("02000000fbcd34006f767d848b9299a0a7aeb5bcc3cad1d8dfe6edf4fb02091017"
                                "1e252c333a41484f565d646b727980878e959ca3aab1b8bfc6cdd4"),
                         60),
                 60);
        QCOMPARE(sim.set(sim.xu(), 6,
                         record("03000000f0640100db000000000000000000000000000000000000000000000000"
                                "000000000000000000000000000000000000000000000000000000"),
                         60),
                 60);
        QCOMPARE(sim.read(1, 9).toHex(), QByteArray("020300000069000000"));
        QCOMPARE(*sim.camera->file(QString::fromLatin1(kFw)), pattern(105));
        QCOMPARE(sim.command(QByteArray(1, char(8))), 60);
        QCOMPARE(sim.read(1, 9).toHex(), QByteArray("000000000000000000"));
    }

    void uploadSizes_data()
    {
        QTest::addColumn<int>("size");
        for (int size : {0, 1, 51, 52, 102, 103, 104, 105, 400 * 1024})
            QTest::addRow("%d bytes", size) << size;
    }

    void uploadSizes()
    {
        QFETCH(int, size);
        UpgradeFixture sim;
        const QByteArray data = pattern(size);
        QCOMPARE(sim.set(sim.xu(), 1, startRecord(uint32_t(size), "/app/updater/fwpt"), 60), 60);
        uint32_t seq = 1;
        for (int offset = 0; offset < size; offset += 52, ++seq)
            QCOMPARE(sim.set(sim.xu(), 6, packet(seq, data.mid(offset, 52)), 60), 60);
        QCOMPARE(sim.read(1, 9).toHex(),
                 (QByteArray(1, char(2)) + le32(seq - 1) + le32(uint32_t(size))).toHex());
        QCOMPARE(*sim.camera->file(QStringLiteral("/app/updater/fwpt")), data);
    }

    void uploadFaultsAndRefusals()
    {
        UpgradeFixture sim;
        QCOMPARE(sim.set(sim.xu(), 6, packet(1, "x"), 60), -1);  // no upload started
        QCOMPARE(sim.set(sim.xu(), 1, startRecord(10, kFw, 0, 51), 60), -1);
        QCOMPARE(sim.set(sim.xu(), 1,
                         QByteArray(1, '\0') + le32(10) + le16(52) + QByteArray(53, 'p'), 60),
                 -1);
        const QByteArray data = pattern(104);
        QCOMPARE(sim.set(sim.xu(), 1, startRecord(104, kFw), 60), 60);
        sim.camera->updateFaults([](SimFaults& f) {
            f.packetCrc = {1, SimCountedFault::times(1)};
        });
        QCOMPARE(sim.set(sim.xu(), 6, packet(1, data.left(52)), 60), 60);
        QCOMPARE(sim.set(sim.xu(), 6, packet(2, data.mid(52)), 60), 60);
        QCOMPARE(sim.read(1, 5).toHex(), QByteArray("0100000000"));  // packet 1 is missing
        QCOMPARE(sim.set(sim.xu(), 6, packet(1, data.left(52)), 60), 60);
        QCOMPARE(sim.read(1, 5).toHex(), QByteArray("0202000000"));
    }

    void shellCommandsAndUpgradeCommandsAreNoted()
    {
        UpgradeFixture sim;
        QCOMPARE(sim.set(sim.xu(), 3, terminated("sync"), 60), 60);
        QCOMPARE(sim.set(sim.xu(), 3, QByteArray(60, 'r'), 60), -1);  // no NUL
        const QByteArray bspatch =
            QByteArray(1, char(5))
            + terminated("/app/updater/fw#/app/updater/fw#/app/updater/fwpt#");
        QCOMPARE(sim.command(bspatch), 60);
        QCOMPARE(sim.read(5, 2).toHex(),
                 QByteArray("0501"));  // busy, then failed: nothing to patch
        sim.camera->setTimeScale(100);
        QTRY_COMPARE(sim.read(5, 2).toHex(), QByteArray("0503"));
        QCOMPARE(
            sim.command(QByteArray(1, char(5)) + terminated("/app/updater/fw#/app/updater/fw")),
            -1);
        QCOMPARE(sim.command(QByteArray(1, char(6))), -1);  // no such command
        const QList<SimRequestRecord> records = sim.camera->requestRecords();
        QCOMPARE(records.size(), 2);
        QCOMPARE(records.at(0).kind, SimRequestRecord::Shell);
        QCOMPARE(records.at(0).text, QByteArray("sync"));
        QCOMPARE(records.at(1).kind, SimRequestRecord::UpgradeCommand);
        QCOMPARE(records.at(1).mode, 5);
        QCOMPARE(records.at(1).raw, bspatch.leftJustified(60, '\0'));

        // Nothing to pack and no archive: size 0. Packing the log makes the archive it reports
        // (its content: tst_simupgradeflow).
        QVERIFY(sim.camera->removeFile(QStringLiteral("/log/vexa.log")));
        QCOMPARE(sim.command(QByteArray(1, char(9))), 60);
        QCOMPARE(sim.read(5, 5).toHex(), QByteArray("0900000000"));
        QVERIFY(sim.camera->putFile(QStringLiteral("/log/messages"), pattern(300)));
        QCOMPARE(sim.command(QByteArray(1, char(9))), 60);
        const auto archive = sim.camera->file(QStringLiteral("/log/vexa_log.tar.gz"));
        QVERIFY(archive);
        QCOMPARE(sim.read(5, 5).toHex(),
                 (QByteArray(1, char(9)) + le32(uint32_t(archive->size()))).toHex());
    }

    void namedCommandFailure()
    {
        UpgradeFixture sim;
        QString error;
        sim.camera->updateFaults([&](SimFaults& f) {
            QVERIFY(
                SimFaultCommand::apply(f, QStringLiteral("fail"),
                                       {{QStringLiteral("cmd"), QStringLiteral("ug_stream_type")},
                                        {QStringLiteral("count"), QStringLiteral("1")}},
                                       &error));
        });
        QCOMPARE(sim.command(QByteArray::fromHex("0a01")), -1);
        QCOMPARE(sim.camera->downloadStreamFormat(), 0);
        QCOMPARE(sim.command(QByteArray::fromHex("0a01")), 60);
        QCOMPARE(sim.camera->downloadStreamFormat(), 1);
        QCOMPARE(sim.command(QByteArray::fromHex("0a02")), -1);  // no third format
    }

    void downloadStates()
    {
        UpgradeFixture sim;
        sim.camera->setTimeScale(100);
        QCOMPARE(sim.set(sim.xu(), 4, downloadRequest(0, 0, 0, 262144, kFw), 60), 60);
        QCOMPARE(sim.read(4).toHex(), downloadState(0, 0, 0, 262144, kFw).toHex());  // no such file
        QVERIFY(sim.camera->putFile(QString::fromLatin1(kFw), pattern(300)));
        QCOMPARE(sim.set(sim.xu(), 4, downloadRequest(0, 0, 300, 262144, kFw), 60), 60);
        QCOMPARE(sim.read(4).toHex(), downloadState(1, 300, 0, 262144, kFw).toHex());
        QCOMPARE(sim.set(sim.xu(), 4, downloadRequest(2, 0, 0, 262144, kFw), 60), 60);
        QCOMPARE(sim.read(4, 1).toHex(), QByteArray("02"));
        // Asked to make an image from something that is no patch head, the camera has nothing
        // to send (making one: tst_simupgradeflow).
        QCOMPARE(sim.set(sim.xu(), 4, downloadRequest(5, 0, 300, 262144, kFw), 60), 60);
        QCOMPARE(sim.read(4, 1).toHex(), QByteArray("00"));
        QCOMPARE(sim.set(sim.xu(), 4, downloadRequest(0, 0, 300, 262144, kFw), 60), 60);
        QCOMPARE(sim.set(sim.xu(), 4, downloadRequest(3, 2, 0, 262144, kFw), 60), 60);
        QCOMPARE(sim.read(4, 13).mid(9).toHex(), QByteArray("02000000"));  // the resume offset

        sim.camera->updateFaults([](SimFaults& f) { f.transferStuck = true; });
        QCOMPARE(sim.set(sim.xu(), 4, downloadRequest(2, 0, 0, 262144, kFw), 60), 60);
        QCOMPARE(sim.read(4, 1).toHex(), QByteArray("01"));  // stuck: never finishes
        QCOMPARE(sim.set(sim.xu(), 4, downloadRequest(5, 0, 300, 262144, kFw), 60), 60);
        QTest::qWait(50);
        QCOMPARE(sim.read(4, 1).toHex(), QByteArray("07"));

        QCOMPARE(sim.set(sim.xu(), 4, downloadRequest(4, 0, 0, 262144, kFw), 60), -1);
        QCOMPARE(
            sim.set(sim.xu(), 4,
                    QByteArray(1, '\0') + le32(0) + le32(0) + le32(262144) + QByteArray(47, 'p'),
                    60),
            -1);
        QCOMPARE(sim.set(sim.xu(), 4, downloadRequest(0, 0, 0, 1843189, kFw), 60),
                 60);  // no frame holds it
        QCOMPARE(sim.read(4, 1).toHex(), QByteArray("00"));
    }

    // The main system's selectors mean nothing to the upgrade program, and a restart ends
    // whatever transfer was open.
    void systemsKeepTheirOwnSelectors()
    {
        UpgradeFixture sim;
        QCOMPARE(sim.set(sim.xu(), 7, QByteArray::fromHex("0201"), 60), -1);
        QCOMPARE(sim.get(UvcRequest::GetCur, sim.xu(), 3, 60).size(), 0);
        QCOMPARE(sim.set(sim.xu(), 1, startRecord(100, kFw), 60), 60);
        sim.camera->setSystemType(1);
        sim.camera->setSystemType(2);
        QCOMPARE(sim.read(1, 1).toHex(), QByteArray("00"));
    }
};

QTEST_GUILESS_MAIN(TestSimUpgradeProgram)
#include "tst_simupgradeprogram.moc"
