// Zoom as a ratio over the camera-terminal ZOOM_ABSOLUTE range against the simulated camera
// models (vuro 100..200, vuro4k 100..400, unknown 0..100): values written and read, the
// 0..100 scale, the range read once, a failed range read, and the camera's own zoom command.
#include "tests/uvc/CommandCamera.h"

#include <QtTest>

using namespace vexa::pc;
using platform::UvcRequest;
using sim::SimField;
using sim::SimTransferTarget;
using test::CommandCamera;

namespace {

constexpr int kZoomSelector = 0x0B;

}  // namespace

class TestZoomCommands : public QObject
{
    Q_OBJECT

private slots:
    void modelRanges_data();
    void modelRanges();
    void setRatio_data();
    void setRatio();
    void getRatio_data();
    void getRatio();
    void normalizedZoom_data();
    void normalizedZoom();
    void rangeIsReadOnce();
    void failedRangeRead();
    void failedZoomRead();
    void zoomByFrame_data();
    void zoomByFrame();
};

// The ranges the rows below were computed for (tests/uvc/command_vectors.py).
void TestZoomCommands::modelRanges_data()
{
    QTest::addColumn<QString>("model");
    QTest::addColumn<int>("min");
    QTest::addColumn<int>("max");
    QTest::newRow("vuro") << "vuro" << 100 << 200;
    QTest::newRow("vuro4k") << "vuro4k" << 100 << 400;
    QTest::newRow("unknown") << "unknown" << 0 << 100;
}

void TestZoomCommands::modelRanges()
{
    QFETCH(QString, model);
    QFETCH(int, min);
    QFETCH(int, max);
    CommandCamera cam(test::modelConfig(model));
    QVERIFY(cam.ok);
    QVERIFY(cam.device->cameraZoomRangeGet());
    QCOMPARE(cam.device->zoomRange().min, int64_t(min));
    QCOMPARE(cam.device->zoomRange().max, int64_t(max));
}

void TestZoomCommands::setRatio_data()
{
    QTest::addColumn<QString>("model");
    QTest::addColumn<double>("ratio");
    QTest::addColumn<QByteArray>("written");
    QTest::addColumn<int>("result");

    QTest::newRow("half way over 0..100") << "unknown" << 1.5 << QByteArray("3200") << 0;
    QTest::newRow("half way over 100..400") << "vuro4k" << 1.5 << QByteArray("fa00") << 0;
    QTest::newRow("2.0 is the maximum") << "vuro4k" << 2.0 << QByteArray("9001") << 0;
    QTest::newRow("1.0 is the minimum") << "vuro" << 1.0 << QByteArray("6400") << 0;
    QTest::newRow("12.5 rounds up") << "vuro" << 1.125 << QByteArray("7100") << 0;
    // Not limited: the value goes out as computed and the camera refuses it.
    QTest::newRow("below the range") << "vuro" << 0.875 << QByteArray("5800") << -1;
}

void TestZoomCommands::setRatio()
{
    QFETCH(QString, model);
    QFETCH(double, ratio);
    QFETCH(QByteArray, written);
    QFETCH(int, result);
    CommandCamera cam(test::modelConfig(model));
    QVERIFY(cam.ok);

    QCOMPARE(cam.device->cameraSetZoomRatio(ratio, 100, 0), result);
    const QList<sim::SimTraceRecord> writes = cam.fx.requests(cam.ct(), kZoomSelector,
                                                              UvcRequest::SetCur);
    QCOMPARE(writes.size(), 1);
    QCOMPARE(writes[0].data.toHex(), written);
    if (result == 0) {
        const uint16_t raw = uint16_t(uint8_t(QByteArray::fromHex(written)[0])
                                      | uint8_t(QByteArray::fromHex(written)[1]) << 8);
        QCOMPARE(cam.status().u16(model.startsWith("sela") ? 8 : 4), raw);
    }
}

void TestZoomCommands::getRatio_data()
{
    QTest::addColumn<QString>("model");
    QTest::addColumn<int>("zoom");
    QTest::addColumn<double>("ratio");
    QTest::newRow("25 over 0..100") << "unknown" << 25 << 1.25;
    QTest::newRow("minimum") << "vuro" << 100 << 1.0;
    QTest::newRow("250 over 100..400") << "vuro4k" << 250 << 1.5;
    QTest::newRow("maximum") << "vuro4k" << 400 << 2.0;
}

void TestZoomCommands::getRatio()
{
    QFETCH(QString, model);
    QFETCH(int, zoom);
    QFETCH(double, ratio);
    CommandCamera cam(test::modelConfig(model));
    QVERIFY(cam.ok);
    QVERIFY(cam.camera->setField(SimField::Zoom, zoom));
    QCOMPARE(cam.device->cameraGetZoomRatio(), ratio);
}

void TestZoomCommands::normalizedZoom_data()
{
    QTest::addColumn<QString>("model");
    QTest::addColumn<int>("zoom");
    QTest::addColumn<int>("normalized");
    QTest::newRow("half way") << "vuro" << 150 << 50;
    QTest::newRow("above the range") << "vuro" << 250 << 100;
    QTest::newRow("below the range") << "vuro" << 50 << 0;
    QTest::newRow("two thirds round up") << "vuro4k" << 102 << 1;
    QTest::newRow("one over 0..100") << "unknown" << 1 << 1;
}

void TestZoomCommands::normalizedZoom()
{
    QFETCH(QString, model);
    QFETCH(int, zoom);
    QFETCH(int, normalized);
    CommandCamera cam(test::modelConfig(model));
    QVERIFY(cam.ok);
    cam.device->setDevInited(false);  // needs no initialisation
    QCOMPARE(cam.device->normalizedZoom(zoom), normalized);
}

void TestZoomCommands::rangeIsReadOnce()
{
    CommandCamera cam(test::modelConfig("vuro4k"));
    QVERIFY(cam.ok);
    QCOMPARE(cam.device->normalizedZoom(250), 50);
    QCOMPARE(cam.device->cameraSetZoomRatio(1.5, 100, 0), 0);
    QCOMPARE(cam.device->cameraGetZoomRatio(), 1.5);
    QCOMPARE(cam.fx.requests(cam.ct(), kZoomSelector, UvcRequest::GetMin).size(), 1);
    QCOMPARE(cam.fx.requests(cam.ct(), kZoomSelector, UvcRequest::GetMax).size(), 1);
}

void TestZoomCommands::failedRangeRead()
{
    CommandCamera cam(test::modelConfig("vuro"));
    QVERIFY(cam.ok);
    cam.failTransfers(SimTransferTarget::CameraTerminal, kZoomSelector, UvcRequest::GetMax, 1, 3);

    QTest::ignoreMessage(QtCriticalMsg, "get zoom range failed");
    QCOMPARE(cam.device->cameraGetZoomRatio(), -1.0);
    QTest::ignoreMessage(QtCriticalMsg, "get zoom range failed");
    QCOMPARE(cam.device->cameraSetZoomRatio(1.5, 100, 0), -1);
    QTest::ignoreMessage(QtCriticalMsg, "get zoom range failed");
    QCOMPARE(cam.device->normalizedZoom(150), 0);
    QVERIFY(cam.fx.requests(cam.ct(), kZoomSelector, UvcRequest::SetCur).isEmpty());
    QCOMPARE(cam.device->zoomRange().max, int64_t(0));

    // Nothing was kept, so the next call reads the range again.
    QCOMPARE(cam.device->normalizedZoom(150), 50);
}

void TestZoomCommands::failedZoomRead()
{
    CommandCamera cam(test::modelConfig("vuro"));
    QVERIFY(cam.ok);
    cam.failTransfers(SimTransferTarget::CameraTerminal, kZoomSelector, UvcRequest::GetCur, 1);
    QCOMPARE(cam.device->cameraGetZoomRatio(), -1.0);
}

// The camera's own zoom command carries the speed and the ratio in thousandths
// (tests/uvc/command_vectors.py); the camera zooms to the ratio over its range.
void TestZoomCommands::zoomByFrame_data()
{
    QTest::addColumn<double>("ratio");
    QTest::addColumn<int>("speed");
    QTest::addColumn<QByteArray>("frame");
    QTest::addColumn<int>("zoom");  // raw zoom the vuro reaches; -1: not checked

    QTest::newRow("2.0625 rounds up")
        << 2.0625 << 100 << QByteArray("aa0012100000f96f00e1128364000f080000") << -1;
    QTest::newRow("-0.0625 rounds up")
        << -0.0625 << -5 << QByteArray("aa0012100000ace800e11283fbffc2ffffff") << -1;
    QTest::newRow("1e10 saturates")
        << 1e10 << 100 << QByteArray("aa00121000001bed00e112836400ffffff7f") << -1;
    QTest::newRow("half way") << 1.5 << 100 << QByteArray() << 150;
}

void TestZoomCommands::zoomByFrame()
{
    QFETCH(double, ratio);
    QFETCH(int, speed);
    QFETCH(QByteArray, frame);
    QFETCH(int, zoom);
    CommandCamera cam(test::modelConfig("vuro"));
    QVERIFY(cam.ok);

    QTest::ignoreMessage(QtDebugMsg, QRegularExpression("^zoom_i = "));
    QCOMPARE(cam.device->cameraSetZoomRatio(ratio, int16_t(speed), 1), 0);
    QTRY_COMPARE(cam.frameWrites().size(), 1);
    if (!frame.isEmpty())
        QCOMPARE(cam.frameWrites().at(0).toHex(), frame);
    if (zoom >= 0)
        QTRY_COMPARE(int(cam.status().u16(4)), zoom);
    // The camera's own command needs no range from the host.
    QVERIFY(cam.fx.requests(cam.ct(), kZoomSelector).isEmpty());
}

QTEST_GUILESS_MAIN(TestZoomCommands)
#include "tst_zoomcommands.moc"
