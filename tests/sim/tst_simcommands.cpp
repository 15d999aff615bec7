#include "SimTestSupport.h"

#include <QtTest>

using namespace vexa::pc::sim;
using vexa::pc::sim::test::SimFixture;

namespace {

QByteArray ask(SimFixture& sim, uint8_t receiver, uint16_t command, const QByteArray& payload)
{
    return sim.command(receiver, command, payload);
}

}  // namespace

class TestSimCommands : public QObject
{
    Q_OBJECT

private slots:
    void runStatus()
    {
        SimFixture sim;
        QCOMPARE(ask(sim, 1, 0x13C2, QByteArray::fromHex("0000")).toHex(), QByteArray("0001"));
        QCOMPARE(ask(sim, 1, 0x13C2, QByteArray::fromHex("0103")).toHex(), QByteArray("0003"));
        QCOMPARE(uint8_t(sim.camera->statusRecord().at(9)), uint8_t(3));
        QCOMPARE(ask(sim, 1, 0x13C2, QByteArray::fromHex("0104")).toHex(),
                 QByteArray("02"));  // not a run status
        QCOMPARE(ask(sim, 1, 0x13C2, QByteArray::fromHex("01")).toHex(),
                 QByteArray("02"));  // too short
        sim.camera->setField(SimField::Privacy, 1);
        QCOMPARE(ask(sim, 1, 0x13C2, QByteArray::fromHex("0000")).toHex(), QByteArray("0004"));
    }

    void faceFocus()
    {
        SimFixture sim;
        QCOMPARE(ask(sim, 1, 0x11D2, {}).toHex(), QByteArray("0000"));
        QCOMPARE(ask(sim, 1, 0x13D2, QByteArray::fromHex("01")).toHex(), QByteArray("00"));
        QCOMPARE(ask(sim, 1, 0x11D2, {}).toHex(), QByteArray("0001"));
        QCOMPARE(uint8_t(sim.camera->statusRecord().at(13)), uint8_t(1));
    }

    void factoryResetKeepsTheIdentity()
    {
        SimFixture sim;
        const QString serial = sim.camera->serial();
        sim.camera->setField(SimField::Hdr, 1);
        sim.camera->setField(SimField::Zoom, 170);
        QCOMPARE(ask(sim, 1, 0x13C4, QByteArray::fromHex("01")).toHex(), QByteArray("00"));
        QCOMPARE(sim.camera->field(SimField::Hdr), 0);
        QCOMPARE(sim.camera->field(SimField::Zoom), 100);
        QCOMPARE(sim.camera->serial(), serial);
    }

    // The short AI status carries the gesture switches at data bytes 30 and 31, the tracking
    // mode at 32, the zoom factor as a float at 33-36 and the portrait tracking mode at 37.
    void aiShortStatus()
    {
        SimFixture sim;
        QCOMPARE(ask(sim, 3, 0x3090, QByteArray::fromHex("0001")).toHex(), QByteArray("00"));
        QCOMPARE(ask(sim, 3, 0x3091, QByteArray::fromHex("02")).toHex(), QByteArray("00"));
        QCOMPARE(ask(sim, 3, 0x3093, QByteArray::fromHex("00002040")).toHex(),
                 QByteArray("00"));  // 2.5
        sim.camera->setField(SimField::ScreenMode, 1);
        QCOMPARE(ask(sim, 3, 0x3091, QByteArray::fromHex("01")).toHex(), QByteArray("00"));
        const QByteArray reply = ask(sim, 3, 0x3092, {});
        QCOMPARE(reply.size(), 1 + 38);
        QCOMPARE(reply.mid(1 + 30).toHex(), QByteArray("0100"
                                                       "02"
                                                       "00002040"
                                                       "01"));
        QCOMPARE(reply.mid(1, 30), QByteArray(30, '\0'));

        QCOMPARE(ask(sim, 3, 0x3091, QByteArray::fromHex("03")).toHex(), QByteArray("02"));
        QCOMPARE(ask(sim, 3, 0x3093, QByteArray::fromHex("0000803f")).toHex(),
                 QByteArray("00"));  // 1.0
        QCOMPARE(ask(sim, 3, 0x3093, QByteArray::fromHex("0000c07f")).toHex(),
                 QByteArray("02"));  // NaN
        QCOMPARE(ask(sim, 3, 0x3090, QByteArray::fromHex("0201")).toHex(), QByteArray("02"));
        QCOMPARE(ask(sim, 3, 0x3051, QByteArray::fromHex("0000")).toHex(), QByteArray("00"));
        QCOMPARE(sim.camera->field(SimField::AiEnabled), 0);
    }

    // What the camera cannot carry out is answered and noted for tests to read.
    void recordsWhatItCannotCarryOut()
    {
        SimFixture sim;
        // Payloads from tests/sim/make_expected.py
        QCOMPARE(ask(sim, 1, 0x11CD,
                     QByteArray::fromHex("146370202f6170702f707269766174652f4c6f674661632a202f6c6f6"
                                         "72f61692f202d7266202600"))
                     .toHex(),
                 QByteArray("00"));
        QCOMPARE(ask(sim, 8, 0x8061, QByteArray::fromHex("1405a8c0662703")).toHex(),
                 QByteArray("00"));
        QCOMPARE(ask(sim, 8, 0x8064, QByteArray::fromHex("0a05a8c003")).toHex(), QByteArray("00"));
        QCOMPARE(ask(sim, 1, 0x8001, QByteArray::fromHex("01")).toHex(), QByteArray("0000"));
        QCOMPARE(ask(sim, 8, 0x8066, QByteArray::fromHex("02")).toHex(), QByteArray("0000"));
        const QList<SimRequestRecord> records = sim.camera->requestRecords();
        QCOMPARE(records.size(), 5);
        QCOMPARE(records.at(0).kind, SimRequestRecord::LogPreparation);
        QCOMPARE(records.at(0).text, QByteArray("cp /app/private/LogFac* /log/ai/ -rf &"));
        QCOMPARE(records.at(1).kind, SimRequestRecord::UpgradeRequest);
        QCOMPARE(records.at(1).address, QStringLiteral("192.168.5.20"));
        QCOMPARE(records.at(1).port, 10086);
        QCOMPARE(records.at(1).mode, 3);
        QCOMPARE(records.at(2).kind, SimRequestRecord::AddressChange);
        QCOMPARE(records.at(2).address, QStringLiteral("192.168.5.10"));
        QCOMPARE(records.at(2).mode, 3);
        QCOMPARE(records.at(3).kind, SimRequestRecord::IndicateUpgrade);
        QCOMPARE(records.at(3).mode, 1);
        QCOMPARE(records.at(4).kind, SimRequestRecord::UpgradeMode);
        QCOMPARE(records.at(4).mode, 2);
        sim.camera->clearRequestRecords();
        QVERIFY(sim.camera->requestRecords().isEmpty());

        QCOMPARE(ask(sim, 1, 0x11CD, QByteArray::fromHex("15636c00")).toHex(),
                 QByteArray("02"));  // not a shell command
        QCOMPARE(ask(sim, 1, 0x11CD, QByteArray::fromHex("14636c")).toHex(),
                 QByteArray("02"));  // no NUL
        QCOMPARE(ask(sim, 8, 0x8061, QByteArray::fromHex("1405a8c06627")).toHex(),
                 QByteArray("02"));
        QVERIFY(sim.camera->requestRecords().isEmpty());
    }

    // The upgrade program answers who it is (system type 2) and what restarts it, and nothing
    // of the main system's camera, gimbal and AI work.
    void upgradeProgramKnowsItsOwnCommands()
    {
        SimFixture sim;
        QVERIFY(sim.camera->setSystemType(2));
        QCOMPARE(sim.camera->systemType(), 2);
        QCOMPARE(uint8_t(ask(sim, 8, 0x8065, {}).at(1 + 32)), uint8_t(2));
        QCOMPARE(ask(sim, 8, 0x8061, QByteArray::fromHex("1405a8c0662700")).toHex(),
                 QByteArray("00"));
        QCOMPARE(ask(sim, 3, 0x3092, {}).toHex(), QByteArray("01"));
        QCOMPARE(ask(sim, 2, 0x2001, {}).toHex(), QByteArray("01"));
        QCOMPARE(ask(sim, 1, 0x13C2, QByteArray::fromHex("0000")).toHex(), QByteArray("01"));
        QVERIFY(!sim.camera->setSystemType(3));
        QVERIFY(sim.camera->setSystemType(1));
        QCOMPARE(uint8_t(ask(sim, 8, 0x8065, {}).at(1 + 32)), uint8_t(1));
    }

    void gestureSwitchesAndTheSingleSwitch()
    {
        SimFixture sim;
        QCOMPARE(ask(sim, 3, 0x3090, QByteArray::fromHex("0101")).toHex(), QByteArray("00"));
        QCOMPARE(sim.camera->field(SimField::GestureControl), 1);  // either gesture on
        QCOMPARE(sim.set(sim.xu(), 4, QByteArray::fromHex("00"), 60), 60);
        QCOMPARE(sim.camera->field(SimField::GestureZoom), 0);
        QCOMPARE(sim.set(sim.xu(), 4, QByteArray::fromHex("01"), 60),
                 60);  // older firmware: both at once
        QCOMPARE(sim.camera->field(SimField::GestureTarget), 1);
        QCOMPARE(sim.camera->field(SimField::GestureZoom), 1);
        QCOMPARE(ask(sim, 3, 0x3094, QByteArray::fromHex("01")).toHex(), QByteArray("00"));
        QCOMPARE(sim.camera->field(SimField::AiButtonSwitch), 1);
    }

    // Commands asked of another module than their own are not known there.
    void commandsBelongToTheirModule()
    {
        SimFixture sim;
        QCOMPARE(ask(sim, 8, 0x3092, {}).toHex(), QByteArray("01"));
        QCOMPARE(ask(sim, 3, 0x13C2, QByteArray::fromHex("0000")).toHex(), QByteArray("01"));
    }
};

QTEST_GUILESS_MAIN(TestSimCommands)
#include "tst_simcommands.moc"
