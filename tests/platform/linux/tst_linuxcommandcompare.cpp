// Gimbal, zoom, AI, preset and picture-control commands of the camera code over the linux
// backend and the emulated uvcvideo kernel, compared with the same commands over the sim
// backend: the same results, the same requests on the wire and the same camera state
// afterwards. The scenarios are those the kernel rig plays through the real driver.
#include "platform/Platform.h"
#include "tests/platform/linux/CommandScenarios.h"
#include "tests/uvc/CommandCamera.h"

#include <QtTest>

using namespace vexa::pc;
using test::CommandCamera;
using test::CommandScenario;

namespace {

// The scenario camera of a simulated camera reached in this process.
class LocalCamera : public test::ScenarioCamera
{
public:
    explicit LocalCamera(CommandCamera& cam)
        : m_cam(cam)
    {
    }
    UvcDevice& device() override { return *m_cam.device; }
    bool gimbalSettles() override
    {
        return QTest::qWaitFor([&] { return !m_cam.camera->gimbalMoving(); }, 5000);
    }
    bool framesWritten(int count) override
    {
        return QTest::qWaitFor([&] { return m_cam.frameWrites().size() >= count; }, 5000);
    }

private:
    CommandCamera& m_cam;
};

struct Outcome
{
    QString backend;
    QList<double> results;
    QStringList wire;
    QByteArray status;
};

sim::SimCameraConfig camera()
{
    sim::SimCameraConfig config;
    config.controls.relativeRange = sim::SimControlOptions::RelativeRange::FastestReverse;
    return config;
}

Outcome play(const test::Scenario& scenario, bool overLinux)
{
    qputenv(platform::kPlatformEnv, overLinux ? "linux" : "sim");
    Outcome outcome;
    CommandCamera cam(camera());
    if (!cam.ok)
        return outcome;
    cam.camera->setTimeScale(test::kScenarioTimeScale);
    outcome.backend = platform::backend().name();
    LocalCamera local(cam);
    outcome.results = scenario(local);
    outcome.wire = test::scenarioWire(cam.fx.requests(), {cam.ct(), cam.pu(), cam.xu()}, false);
    outcome.status = cam.camera->statusRecord();
    return outcome;
}

}  // namespace

Q_DECLARE_METATYPE(test::Scenario)

class TestLinuxCommandCompare : public QObject
{
    Q_OBJECT

private slots:
    void cleanupTestCase() { qunsetenv(platform::kPlatformEnv); }
    void sameAsOverTheSimBackend_data();
    void sameAsOverTheSimBackend();
};

void TestLinuxCommandCompare::sameAsOverTheSimBackend_data()
{
    QTest::addColumn<test::Scenario>("scenario");
    QTest::addColumn<QList<double>>("expected");
    for (const CommandScenario& row : test::commandScenarios())
        QTest::newRow(row.name) << row.play << row.expected;
}

void TestLinuxCommandCompare::sameAsOverTheSimBackend()
{
    QFETCH(test::Scenario, scenario);
    QFETCH(QList<double>, expected);
    const Outcome sim = play(scenario, false);
    const Outcome linux = play(scenario, true);
    QCOMPARE(sim.backend, QStringLiteral("sim"));
    QCOMPARE(linux.backend, QStringLiteral("linux"));
    QVERIFY(!sim.results.isEmpty());
    if (!expected.isEmpty())
        QCOMPARE(sim.results, expected);
    QCOMPARE(linux.results, sim.results);
    QVERIFY(!sim.wire.isEmpty());
    QCOMPARE(linux.wire, sim.wire);
    QCOMPARE(linux.status.toHex(' '), sim.status.toHex(' '));
}

QTEST_GUILESS_MAIN(TestLinuxCommandCompare)
#include "tst_linuxcommandcompare.moc"
