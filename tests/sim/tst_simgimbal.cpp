#include "SimTestSupport.h"

#include <QtTest>

using namespace vexa::pc::sim;
using vexa::pc::platform::UvcRequest;
using vexa::pc::sim::test::SimFixture;

namespace {

constexpr uint8_t kGimbal = 2;
constexpr uint8_t kAi = 3;
constexpr uint8_t kCamera = 1;

const QByteArray kOk = QByteArray::fromHex("00");
const QByteArray kRefused = QByteArray::fromHex("03");

SimFixture cameraOf(const QString& model, double timeScale)
{
    SimCameraConfig config;
    config.model = model;
    SimFixture sim(config);
    sim.camera->setTimeScale(timeScale);
    return sim;
}

QByteArray attitudeReply(SimFixture& sim)
{
    return sim.command(kGimbal, 0x2001, {}).toHex();
}

SimAttitude attitude(int x, int y, int z)
{
    return {x, y, z};
}

}  // namespace

QT_BEGIN_NAMESPACE
namespace QTest {
template <>
char* toString(const SimAttitude& a)
{
    return qstrdup(
        QStringLiteral("(%1, %2, %3)").arg(a.x).arg(a.y).arg(a.z).toLatin1().constData());
}
}  // namespace QTest
QT_END_NAMESPACE

// Payload bytes come from tests/sim/make_expected.py.
class TestSimGimbal : public QObject
{
    Q_OBJECT

private slots:
    // Every axis moves at its own speed, so all arrive together; the attitude query answers
    // where the gimbal is on the way and at the end.
    void movesToAnAttitudeAtTheCommandedSpeeds()
    {
        SimFixture sim = cameraOf(QStringLiteral("vuro"), 5);
        // speeds 1, 10 and 20 degrees a second towards (0, 45, -90) degrees: 4.5 s of camera time
        QCOMPARE(sim.command(kGimbal, 0x2006, QByteArray::fromHex("6400e803d00700009411d8dc")),
                 kOk);
        QVERIFY(sim.camera->gimbalMoving());
        QTRY_VERIFY(sim.camera->gimbalAttitude().y > 500);
        const SimAttitude halfway = sim.camera->gimbalAttitude();
        QVERIFY(halfway.y < 4500);
        QVERIFY(qAbs(halfway.z + 2 * halfway.y) <= 2);  // pan turns twice as fast as tilt
        QCOMPARE(halfway.x, 0);                         // roll has no way to go
        QTRY_COMPARE_WITH_TIMEOUT(attitudeReply(sim),
                                  QByteArray("00"
                                             "00009411d8dc"),
                                  5000);
        QVERIFY(!sim.camera->gimbalMoving());
    }

    void targetsBeyondTheLimitsStopAtTheLimits()
    {
        SimFixture sim = cameraOf(QStringLiteral("vuro"), 1000);
        // tilt 120 and pan -180 degrees at full speed
        QCOMPARE(sim.command(kGimbal, 0x2006, QByteArray::fromHex("204e204e204e0000e02eb0b9")),
                 kOk);
        QTRY_COMPARE(sim.camera->gimbalAttitude(), attitude(0, 9000, -17000));
    }

    // Speed commands turn the axes until told otherwise or stopped by a limit.
    void turnsAtSpeedsUntilStopped()
    {
        SimFixture sim = cameraOf(QStringLiteral("vuro"), 1);
        QCOMPARE(sim.command(kGimbal, 0x2004, QByteArray::fromHex("0000e80330f8")),
                 kOk);  // tilt 10, pan -20 deg/s
        QTRY_VERIFY(sim.camera->gimbalAttitude().y >= 100);
        QCOMPARE(sim.command(kGimbal, 0x2004, QByteArray::fromHex("000000000000")), kOk);
        const SimAttitude stopped = sim.camera->gimbalAttitude();
        QVERIFY(qAbs(stopped.z + 2 * stopped.y) <= 2);
        QTest::qWait(50);
        QCOMPARE(sim.camera->gimbalAttitude(), stopped);
        QVERIFY(!sim.camera->gimbalMoving());

        sim.camera->setTimeScale(1000);
        QCOMPARE(sim.command(kGimbal, 0x2004, QByteArray::fromHex("0000e80330f8")), kOk);
        QTRY_COMPARE(sim.camera->gimbalAttitude(), attitude(0, 9000, -17000));
        QVERIFY(!sim.camera->gimbalMoving());
    }

    // Manual steering: [mode][top speed][tilt speed][pan speed] as floats in degrees a second;
    // the two speeds are limited to the top speed.
    void steersWithTheDirectionPadSpeeds_data()
    {
        QTest::addColumn<QByteArray>("payload");
        QTest::addColumn<int>("panPerTilt");  // pan speed / tilt speed x 100
        QTest::newRow("30 and -15.5") << QByteArray::fromHex("03000048430000f041000078c1") << -51;
        QTest::newRow("limited to 10") << QByteArray::fromHex("03000020410000f041000078c1") << -100;
    }

    void steersWithTheDirectionPadSpeeds()
    {
        QFETCH(QByteArray, payload);
        QFETCH(int, panPerTilt);
        SimFixture sim = cameraOf(QStringLiteral("vuro"), 1);
        QCOMPARE(sim.command(kAi, 0x3023, payload), kOk);
        QTRY_VERIFY(sim.camera->gimbalAttitude().y >= 300);
        QCOMPARE(sim.command(kAi, 0x3023, QByteArray::fromHex("03000048430000000000000000")), kOk);
        const SimAttitude stopped = sim.camera->gimbalAttitude();
        QVERIFY2(qAbs(stopped.z * 100 / stopped.y - panPerTilt) <= 2,
                 qPrintable(QStringLiteral("%1/%2").arg(stopped.z).arg(stopped.y)));
        QCOMPARE(sim.command(kAi, 0x3023, QByteArray::fromHex("0300004843")),
                 QByteArray::fromHex("02"));  // too short
    }

    // PANTILT_ABSOLUTE reads where the gimbal is, in arc seconds, and a new value moves it;
    // PANTILT_RELATIVE turns it until both directions are 0.
    void panTiltControlsMoveWithTheGimbal()
    {
        SimFixture sim = cameraOf(QStringLiteral("vuro"), 100);
        QCOMPARE(sim.command(kGimbal, 0x2006, QByteArray::fromHex("204e204e204e0000e8036cee")),
                 kOk);  // tilt 10, pan -45
        QTRY_COMPARE(sim.get(UvcRequest::GetCur, 1, 0x0D, 8).toHex(),
                     QByteArray("3087fdffa08c0000"));
        QCOMPARE(sim.set(1, 0x0D, QByteArray::fromHex("0000000000000000"), 8), 8);
        QTRY_COMPARE(sim.camera->gimbalAttitude(), attitude(0, 0, 0));

        sim.camera->setTimeScale(1);
        QCOMPARE(sim.set(1, 0x0E, QByteArray::fromHex("010aff05"), 4),
                 4);  // pan right at 10, tilt down at 5
        QTRY_VERIFY(sim.camera->gimbalAttitude().z >= 300);
        QCOMPARE(sim.set(1, 0x0E, QByteArray::fromHex("00000000"), 4), 4);
        const SimAttitude stopped = sim.camera->gimbalAttitude();
        QVERIFY(qAbs(stopped.z + 2 * stopped.y) <= 2);
        QVERIFY(!sim.camera->gimbalMoving());
    }

    // A locked gimbal holds still: it stops where it is and refuses every way of moving it.
    void lockHoldsTheGimbal()
    {
        SimFixture sim = cameraOf(QStringLiteral("vuro"), 1);
        QCOMPARE(sim.command(kGimbal, 0x2004, QByteArray::fromHex("0000e80330f8")), kOk);
        QTRY_VERIFY(sim.camera->gimbalAttitude().y > 0);
        QCOMPARE(sim.command(kGimbal, 0x2022, QByteArray::fromHex("010101")), kOk);
        const SimAttitude held = sim.camera->gimbalAttitude();
        QCOMPARE(sim.get(UvcRequest::GetCur, sim.xu(), 5, 60).left(1).toHex(), QByteArray("01"));
        QCOMPARE(sim.command(kGimbal, 0x2004, QByteArray::fromHex("0000e80330f8")), kRefused);
        QCOMPARE(sim.command(kGimbal, 0x2006, QByteArray::fromHex("6400e803d00700009411d8dc")),
                 kRefused);
        QCOMPARE(sim.command(kAi, 0x3023, QByteArray::fromHex("03000048430000f041000078c1")),
                 kRefused);
        QCOMPARE(sim.command(kAi, 0x303A, {}), kRefused);
        QCOMPARE(sim.set(1, 0x0D, QByteArray::fromHex("0000000000000000"), 8), -1);
        QCOMPARE(sim.set(sim.xu(), 6, QByteArray(), 60), -1);  // gimbal reset
        QTest::qWait(30);
        QCOMPARE(sim.camera->gimbalAttitude(), held);

        QCOMPARE(sim.set(sim.xu(), 5, QByteArray::fromHex("00"), 60), 60);  // unlock on selector 5
        QCOMPARE(sim.command(kGimbal, 0x2022, QByteArray::fromHex("")), QByteArray::fromHex("02"));
        sim.camera->setTimeScale(1000);
        QCOMPARE(sim.set(sim.xu(), 6, QByteArray(), 60), 60);
        QTRY_COMPARE(sim.camera->gimbalAttitude(), attitude(0, 0, 0));
    }

    // The power-on position: degrees and the zoom factor the host shows, which the camera turns
    // into its own zoom by model and screen mode.
    void bootPosition_data()
    {
        QTest::addColumn<QString>("model");
        QTest::addColumn<int>("screenMode");
        QTest::addColumn<int>("zoom");
        // zoom factor 2.5: ratio 2.5 (limited to 2.0) on HD models, 1.5 on 4K in landscape,
        // 1.75 on 4K in portrait
        QTest::newRow("vuro") << "vuro" << 0 << 200;
        QTest::newRow("vuro4k landscape") << "vuro4k" << 0 << 250;
        QTest::newRow("vuro4k portrait") << "vuro4k" << 1 << 325;
        QTest::newRow("sela4k landscape") << "sela4k" << 0 << 250;
    }

    void bootPosition()
    {
        QFETCH(QString, model);
        QFETCH(int, screenMode);
        QFETCH(int, zoom);
        SimFixture sim = cameraOf(model, 100);
        sim.camera->setField(SimField::ScreenMode, screenMode);
        // x 0, tilt -10.5, pan 45 degrees, zoom factor 2.5
        const QByteArray floats = QByteArray::fromHex("00000000000028c10000344200002040");
        QCOMPARE(sim.command(kAi, 0x3035, floats), kOk);
        QCOMPARE(sim.command(kAi, 0x3036, {}).toHex(), ("00"
                                                        "00000000"
                                                        + floats.toHex()));
        QCOMPARE(sim.camera->gimbalAttitude(), attitude(0, 0, 0));  // stored, not taken yet
        QCOMPARE(sim.command(kAi, 0x303A, {}), kOk);
        QTRY_COMPARE(sim.camera->gimbalAttitude(), attitude(0, -1050, 4500));
        QCOMPARE(sim.camera->field(SimField::Zoom), zoom);
        QCOMPARE(sim.command(kAi, 0x3035, QByteArray::fromHex("0000c07f000000000000000000008040")),
                 QByteArray::fromHex("02"));
        QCOMPARE(sim.command(kAi, 0x3035, QByteArray::fromHex("000000000000000000000000")),
                 QByteArray::fromHex("02"));
    }

    void factoryResetReturnsToThePowerOnAttitude()
    {
        SimFixture sim = cameraOf(QStringLiteral("vuro"), 100);
        QCOMPARE(sim.command(kAi, 0x3035, QByteArray::fromHex("00000000000028c10000344200002040")),
                 kOk);
        QCOMPARE(sim.command(kAi, 0x303A, {}), kOk);
        QTRY_COMPARE(sim.camera->gimbalAttitude(), attitude(0, -1050, 4500));
        QCOMPARE(sim.command(kCamera, 0x13C4, QByteArray::fromHex("01")), kOk);
        QCOMPARE(sim.command(kAi, 0x3036, {}).toHex(), QByteArray("00"
                                                                  "00000000"
                                                                  "00000000"
                                                                  "00000000"
                                                                  "00000000"
                                                                  "0000803f"));
        QTRY_COMPARE(sim.camera->gimbalAttitude(), attitude(0, 0, 0));
        QCOMPARE(sim.camera->field(SimField::Zoom), 100);
    }

    // A zoom ratio of 1.0 is the widest zoom and 2.0 the closest, in the camera's own range.
    void zoomRatio_data()
    {
        QTest::addColumn<QString>("model");
        QTest::addColumn<QByteArray>("payload");
        QTest::addColumn<QByteArray>("statusZoom");  // status record bytes of the zoom
        QTest::newRow("vuro 1.5") << "vuro" << QByteArray::fromHex("6400dc050000")
                                  << QByteArray("9600");
        QTest::newRow("vuro4k 1.5")
            << "vuro4k" << QByteArray::fromHex("6400dc050000") << QByteArray("fa00");
        QTest::newRow("vuro 2.5 is the closest")
            << "vuro" << QByteArray::fromHex("6400c4090000") << QByteArray("c800");
        QTest::newRow("sela 0.5 is the widest")
            << "sela" << QByteArray::fromHex("6400f4010000") << QByteArray("6400");
    }

    void zoomRatio()
    {
        QFETCH(QString, model);
        QFETCH(QByteArray, payload);
        QFETCH(QByteArray, statusZoom);
        SimFixture sim = cameraOf(model, 1);
        QCOMPARE(sim.command(kCamera, 0x1283, payload), kOk);
        const int offset = model.startsWith(QLatin1String("sela")) ? 8 : 4;
        QCOMPARE(sim.get(UvcRequest::GetCur, sim.xu(), 6, 60).mid(offset, 2).toHex(), statusZoom);
        QCOMPARE(sim.get(UvcRequest::GetCur, 1, 0x0B, 2).toHex(), statusZoom);
    }
};

QTEST_GUILESS_MAIN(TestSimGimbal)
#include "tst_simgimbal.moc"
