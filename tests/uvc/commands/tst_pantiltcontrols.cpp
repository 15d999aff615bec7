// Pan and tilt through PANTILT_ABSOLUTE and PANTILT_RELATIVE against the simulated camera
// (pan +-170 degrees, tilt +-90 degrees, top relative speeds 30 and 20): ranges read once,
// values limited to them, the bytes written, and a failed range read.
#include "tests/uvc/CommandCamera.h"

#include <QtTest>

using namespace vexa::pc;
using platform::UvcRequest;
using sim::SimTransferTarget;
using test::CommandCamera;

namespace {

constexpr int kPanTiltAbsolute = 0x0D;
constexpr int kPanTiltRelative = 0x0E;

}  // namespace

class TestPanTiltControls : public QObject
{
    Q_OBJECT

private slots:
    void ranges();
    void absolute_data();
    void absolute();
    void relative_data();
    void relative();
    void failedRangeRead();
};

void TestPanTiltControls::ranges()
{
    CommandCamera cam;
    QVERIFY(cam.ok);
    QVERIFY(cam.device->uvcPanTiltRangeAbsGet());
    QCOMPARE(cam.device->panAbsRange().min, int64_t(-612000));
    QCOMPARE(cam.device->panAbsRange().max, int64_t(612000));
    QCOMPARE(cam.device->tiltAbsRange().min, int64_t(-324000));
    QCOMPARE(cam.device->tiltAbsRange().max, int64_t(324000));
    QVERIFY(cam.device->uvcPanTiltRangeRelGet());
    QCOMPARE(cam.device->panRelRange().max, int64_t(30));
    QCOMPARE(cam.device->tiltRelRange().max, int64_t(20));
}

// Bytes from tests/uvc/command_vectors.py: pan then tilt, signed 32-bit arc seconds.
void TestPanTiltControls::absolute_data()
{
    QTest::addColumn<int>("pan");
    QTest::addColumn<int>("tilt");
    QTest::addColumn<QByteArray>("written");
    QTest::newRow("inside the range") << 30 << -10 << QByteArray("e0a501006073ffff");
    QTest::newRow("limited to the range") << 200 << -100 << QByteArray("a0560900600efbff");
}

void TestPanTiltControls::absolute()
{
    QFETCH(int, pan);
    QFETCH(int, tilt);
    QFETCH(QByteArray, written);
    CommandCamera cam;
    QVERIFY(cam.ok);
    cam.camera->setTimeScale(50);
    QCOMPARE(cam.device->uvcPanTiltAbsoluteControl(pan, tilt), 0);
    QCOMPARE(cam.device->uvcPanTiltAbsoluteControl(pan, tilt), 0);
    const QList<sim::SimTraceRecord> writes = cam.fx.requests(cam.ct(), kPanTiltAbsolute,
                                                              UvcRequest::SetCur);
    QCOMPARE(writes.size(), 2);
    QCOMPARE(writes[0].data.toHex(), written);
    // The range was read for the first call only.
    QCOMPARE(cam.fx.requests(cam.ct(), kPanTiltAbsolute, UvcRequest::GetMin).size(), 1);

    const QByteArray bytes = QByteArray::fromHex(written);
    const int32_t panWritten = qFromLittleEndian<qint32>(bytes.constData());
    const int32_t tiltWritten = qFromLittleEndian<qint32>(bytes.constData() + 4);
    int32_t panRead = 0, tiltRead = 0;
    QTRY_VERIFY(cam.device->uvcPanTiltAbsoluteControlGet(panRead, tiltRead) == 0
                && panRead == panWritten && tiltRead == tiltWritten);
}

void TestPanTiltControls::relative_data()
{
    QTest::addColumn<double>("pan");
    QTest::addColumn<double>("tilt");
    QTest::addColumn<QByteArray>("written");
    QTest::newRow("half left, full up beyond 1") << -0.5 << 1.5 << QByteArray("ff0f0114");
    QTest::newRow("too slow to move, nearly full down") << 0.02 << -0.999 << QByteArray("0000ff13");
}

void TestPanTiltControls::relative()
{
    QFETCH(double, pan);
    QFETCH(double, tilt);
    QFETCH(QByteArray, written);
    CommandCamera cam;
    QVERIFY(cam.ok);
    QCOMPARE(cam.device->uvcPanTiltRelativeControl(pan, tilt), 0);
    const QList<sim::SimTraceRecord> writes = cam.fx.requests(cam.ct(), kPanTiltRelative,
                                                              UvcRequest::SetCur);
    QCOMPARE(writes.size(), 1);
    QCOMPARE(writes[0].data.toHex(), written);
    QCOMPARE(cam.device->uvcPanTiltRelativeControl(0.0, 0.0), 0);
    QCOMPARE(cam.fx.requests(cam.ct(), kPanTiltRelative, UvcRequest::GetMax).size(), 1);
}

void TestPanTiltControls::failedRangeRead()
{
    CommandCamera cam;
    QVERIFY(cam.ok);
    cam.failTransfers(SimTransferTarget::CameraTerminal, kPanTiltAbsolute, UvcRequest::GetMax, 7,
                      1);
    QTest::ignoreMessage(QtCriticalMsg, "uvcPanTiltRangeAbsGet failed");
    QCOMPARE(cam.device->uvcPanTiltAbsoluteControl(10, 10), -1);
    QCOMPARE(cam.device->panAbsRange().max, int64_t(0));
    cam.failTransfers(SimTransferTarget::CameraTerminal, kPanTiltRelative, UvcRequest::GetMin, -1,
                      1);
    QTest::ignoreMessage(QtCriticalMsg, "uvcPanTiltRangeRelGet failed");
    QCOMPARE(cam.device->uvcPanTiltRelativeControl(0.5, 0.5), -1);
    QVERIFY(cam.fx.requests(cam.ct(), -1, UvcRequest::SetCur).isEmpty());
}

QTEST_GUILESS_MAIN(TestPanTiltControls)
#include "tst_pantiltcontrols.moc"
