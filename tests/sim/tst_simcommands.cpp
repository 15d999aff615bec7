#include "SimTestSupport.h"

#include <QtTest>

using namespace vexa::pc::sim;
using vexa::pc::sim::test::SimFixture;

namespace {

// Sends one request (encoded by the camera's codec, which its own test checks against
// independently computed bytes) and returns the reply's result byte and data.
QByteArray ask(SimFixture& sim, uint8_t receiver, uint16_t command, const QByteArray& payload, uint16_t seq = 7)
{
    SimFrame frame;
    frame.flags = 0x12;
    frame.seq = seq;
    frame.sender = 0xE;
    frame.receiver = receiver;
    frame.command = command;
    frame.payload = payload;
    const QByteArray reply = sim.exchange(SimFrameCodec::encode(frame));
    const int length = ((uint8_t(reply.at(1)) & 0x0F) << 8) | uint8_t(reply.at(2));
    return reply.mid(12, length - 12);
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
        QCOMPARE(ask(sim, 1, 0x13C2, QByteArray::fromHex("0104")).toHex(), QByteArray("02"));  // not a run status
        QCOMPARE(ask(sim, 1, 0x13C2, QByteArray::fromHex("01")).toHex(), QByteArray("02"));    // too short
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
        QCOMPARE(ask(sim, 3, 0x3093, QByteArray::fromHex("00002040")).toHex(), QByteArray("00"));  // 2.5
        sim.camera->setField(SimField::ScreenMode, 1);
        QCOMPARE(ask(sim, 3, 0x3091, QByteArray::fromHex("01")).toHex(), QByteArray("00"));
        const QByteArray reply = ask(sim, 3, 0x3092, {});
        QCOMPARE(reply.size(), 1 + 38);
        QCOMPARE(reply.mid(1 + 30).toHex(), QByteArray("0100" "02" "00002040" "01"));
        QCOMPARE(reply.mid(1, 30), QByteArray(30, '\0'));

        QCOMPARE(ask(sim, 3, 0x3091, QByteArray::fromHex("03")).toHex(), QByteArray("02"));
        QCOMPARE(ask(sim, 3, 0x3093, QByteArray::fromHex("0000803f")).toHex(), QByteArray("00"));    // 1.0
        QCOMPARE(ask(sim, 3, 0x3093, QByteArray::fromHex("0000c07f")).toHex(), QByteArray("02"));    // NaN
        QCOMPARE(ask(sim, 3, 0x3090, QByteArray::fromHex("0201")).toHex(), QByteArray("02"));
        QCOMPARE(ask(sim, 3, 0x3051, QByteArray::fromHex("0000")).toHex(), QByteArray("00"));
        QCOMPARE(sim.camera->field(SimField::AiEnabled), 0);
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
