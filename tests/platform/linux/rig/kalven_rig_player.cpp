// kalven_rig_player: plays the camera scenarios of tests/platform/linux/CommandScenarios.h and
// the backend's discovery checks, for the kernel rig (tools/kernel-rig/check-backend.sh).
//
//   kalven_rig_player sim
//       every command scenario over the sim backend, on a camera of this process
//   kalven_rig_player linux --control HOST:PORT --trace FILE
//       every command scenario through the linux backend (KALVEN_PLATFORM=linux) and the real
//       uvcvideo, each on a camera the control socket of kalven_sim_usbip attaches for it, and
//       again while another program (v4l2-ctl) streams from that camera; the server's trace
//       file and the camera's state tell what reached the camera
//   kalven_rig_player discover --control HOST:PORT --cameras LOC,LOC
//       the linux backend finds the server's cameras through udev with their identity, sees
//       both leave and come back
//   kalven_rig_player faults --control HOST:PORT
//       a camera that stalls, one that stops answering and one pulled out during a transfer,
//       through the camera code and the driver
//   kalven_rig_player capture --control HOST:PORT
//       the backend's capture of each format over isochronous and bulk endpoints, the frames as
//       the camera sent them and in its order, through a stream that breaks the rules (errored
//       and short packets, frames without their end or cut off, headers with PTS and SCR), and
//       an unplug during a capture
//   kalven_rig_player upgrade --control HOST:PORT --trace FILE
//       firmware upgrades through the camera list and the real driver: one end to end (the
//       package uploaded, the camera restarted into its upgrade program and back, running the
//       new version), one with a camera slow to come back from each restart, one pulled out
//       during the upload and one during a download in the video stream (by the trace and the
//       job's log), and one whose camera never comes back
//   kalven_rig_player access --expect open|denied
//       as the user it runs as: the cameras the backend lists open, or are refused
//   kalven_rig_player expect --cameras LOC,LOC
//       the names of every check line the modes above print (the command scenarios as the host
//       compares them), one a line
//
// Each mode ends with 0 once it has played all its scenarios, whatever their outcome (their
// lines say it); any other status means it crashed or could not go on.
// Scenario outcomes are printed as "scenario NAME", "results ...", "wire ..." lines for the
// host to compare; checks as "PASS name: detail" / "FAIL name: detail".
#include "platform/Platform.h"
#include "platform/UsbBus.h"
#include "sim/SimText.h"
#include "sim/bus/SimBus.h"
#include "sim/camera/SimCamera.h"
#include "sim/transfer/SimVideoFrames.h"
#include "tests/platform/linux/CaptureScenarios.h"
#include "tests/platform/linux/CommandScenarios.h"
#include "tests/upgrade/JobRecorder.h"
#include "tests/upgrade/StoredPackages.h"
#include "tests/upgrade/UpgradeRig.h"
#include "tests/uvc/CommandCamera.h"
#include "uvc/device/CameraStatus.h"
#include "uvc/upgrade/ProgressCodes.h"
#include "uvc/upgrade/UpgradeTimings.h"
#include "uvc/upgrade/UvcPatchUpgrade.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <QMutex>
#include <QProcess>
#include <QRegularExpression>
#include <QTcpSocket>
#include <QThread>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <limits>
#include <optional>

using namespace vexa::pc;
using platform::UsbDeviceRef;
using platform::UvcRequest;

namespace {

constexpr int kAppearMs = 60000;
constexpr int kPostponedPoll = std::numeric_limits<int>::min() / 2;
const char* const kModel = "vuro";

void say(const QString& line)
{
    std::printf("%s\n", qPrintable(line));
    std::fflush(stdout);
}

bool check(const QString& name, bool ok, const QString& detail)
{
    say(QStringLiteral("%1 %2: %3").arg(ok ? "PASS" : "FAIL", name, detail));
    return ok;
}

bool waitUntil(const std::function<bool()>& done, int timeoutMs)
{
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        if (clock.elapsed() > timeoutMs)
            return false;
        QThread::msleep(50);
    }
    return true;
}

// One line to kalven_sim_usbip's control socket, its one-line answer back.
class ControlSocket
{
public:
    explicit ControlSocket(const QString& hostPort)
        : m_host(hostPort.section(QLatin1Char(':'), 0, 0))
        , m_port(quint16(hostPort.section(QLatin1Char(':'), 1).toUInt()))
    {
    }

    QString ask(const QString& command) const
    {
        QTcpSocket socket;
        socket.connectToHost(m_host, m_port);
        if (!socket.waitForConnected(10000))
            return QStringLiteral("error cannot connect: ") + socket.errorString();
        socket.write(command.toUtf8() + '\n');
        while (!socket.canReadLine()) {
            if (!socket.waitForReadyRead(10000))
                return QStringLiteral("error no answer to ") + command;
        }
        return QString::fromUtf8(socket.readLine()).trimmed();
    }

private:
    QString m_host;
    quint16 m_port;
};

platform::UsbBus& bus()
{
    return platform::backend().usbBus();
}

// A device the bus lists now and did not list in `before`, once it does.
std::optional<UsbDeviceRef> newDevice(const QList<UsbDeviceRef>& before)
{
    std::optional<UsbDeviceRef> found;
    waitUntil(
        [&] {
            for (const UsbDeviceRef& ref : bus().list()) {
                if (!before.contains(ref))
                    found = ref;
            }
            return found.has_value();
        },
        kAppearMs);
    return found;
}

bool gone(const UsbDeviceRef& ref)
{
    return waitUntil([&] { return !bus().list().contains(ref); }, kAppearMs);
}

// Plugs a camera in at `loc` through the control socket ("attach MODEL loc=LOC OPTIONS") and
// returns the backend's entry for it once listed; `answer` gets the socket's answer.
std::optional<UsbDeviceRef> plugIn(const ControlSocket& control, const QString& loc,
                                   const QString& options, QString* answer = nullptr)
{
    const QList<UsbDeviceRef> before = bus().list();
    const QString said = control.ask(
        QStringLiteral("attach %1 loc=%2 %3").arg(QLatin1String(kModel), loc, options).trimmed());
    if (answer)
        *answer = said;
    return said.startsWith(QLatin1String("ok")) ? newDevice(before) : std::nullopt;
}

// The camera code's device on `ref`, ready for commands without the identity exchange, as
// tests/uvc/CommandCamera.h makes it.
std::unique_ptr<UvcDevice> openDevice(const UsbDeviceRef& ref)
{
    auto device = std::make_unique<UvcDevice>(ref, UvcDevice::DevModeUvc);
    if (device->open() != 0)
        return nullptr;
    device->setStatusPollCount(kPostponedPoll);
    device->setSysType(UvcDevice::DevMainSys);
    device->setDevInited(true);
    return device;
}

test::ScenarioUnits unitsOfModel()
{
    sim::SimBus modelBus;
    sim::SimCameraConfig config;
    config.model = QString::fromLatin1(kModel);
    const auto camera = modelBus.attach(config);
    const sim::SimUnitIds ids = camera->unitIds();
    return {ids.cameraTerminal, ids.processingUnit, ids.extensionUnit};
}

void printOutcome(const QString& name, const test::CommandScenario& row,
                  const QList<double>& results, const QStringList& wire)
{
    say(QStringLiteral("scenario %1").arg(name));
    QStringList numbers;
    for (double value : results)
        numbers << QString::number(value, 'g', 10);
    say(QStringLiteral("results ") + numbers.join(QLatin1Char(' ')));
    numbers.clear();
    for (double value : row.expected)
        numbers << QString::number(value, 'g', 10);
    if (!numbers.isEmpty())
        say(QStringLiteral("expected ") + numbers.join(QLatin1Char(' ')));
    for (const QString& line : wire)
        say(QStringLiteral("wire ") + line);
}

// ----- over the sim backend -----

class LocalCamera : public test::ScenarioCamera
{
public:
    explicit LocalCamera(test::CommandCamera& cam)
        : m_cam(cam)
    {
    }
    UvcDevice& device() override { return *m_cam.device; }
    bool gimbalSettles() override
    {
        return waitUntil([&] { return !m_cam.camera->gimbalMoving(); }, 5000);
    }
    bool framesWritten(int count) override
    {
        return waitUntil([&] { return m_cam.frameWrites().size() >= count; }, 5000);
    }

private:
    test::CommandCamera& m_cam;
};

int playOverSim()
{
    qputenv(platform::kPlatformEnv, "sim");
    for (const test::CommandScenario& row : test::commandScenarios()) {
        sim::SimCameraConfig config;
        config.model = QString::fromLatin1(kModel);
        config.controls.relativeRange = sim::SimControlOptions::RelativeRange::FastestReverse;
        test::CommandCamera cam(config);
        if (!cam.ok)
            return 1;
        cam.camera->setTimeScale(test::kScenarioTimeScale);
        LocalCamera local(cam);
        const QList<double> results = row.play(local);
        printOutcome(QLatin1String(row.name), row, results,
                     test::scenarioWire(cam.fx.requests(), {cam.ct(), cam.pu(), cam.xu()}, false));
    }
    return 0;
}

// ----- through the real driver -----

// The server's trace file, read back as records of one camera.
QList<sim::SimTraceRecord> tracedRequests(const QString& path, const QString& loc)
{
    QList<sim::SimTraceRecord> out;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return out;
    static const UvcRequest kRequests[] = {
        UvcRequest::SetCur, UvcRequest::GetCur, UvcRequest::GetMin,  UvcRequest::GetMax,
        UvcRequest::GetRes, UvcRequest::GetLen, UvcRequest::GetInfo, UvcRequest::GetDef};
    const QByteArray needle = "\"loc\":\"" + loc.toLatin1() + "\"";
    while (!file.atEnd()) {
        const QByteArray line = file.readLine();
        if (!line.contains(needle) || !line.contains("\"req\""))
            continue;
        const QJsonObject o = QJsonDocument::fromJson(line).object();
        sim::SimTraceRecord r;
        r.unit = o.value(QLatin1String("unit")).toInt();
        r.selector = o.value(QLatin1String("sel")).toInt();
        r.length = o.value(QLatin1String("len")).toInt();
        r.data = QByteArray::fromHex(o.value(QLatin1String("data")).toString().toLatin1());
        r.result = o.value(QLatin1String("result")).toInt();
        for (UvcRequest request : kRequests) {
            if (sim::SimTrace::requestName(request) == o.value(QLatin1String("req")).toString())
                r.request = request;
        }
        out << r;
    }
    return out;
}

class RemoteCamera : public test::ScenarioCamera
{
public:
    // Frames count from record `since` of the camera's trace on: those of this play alone.
    RemoteCamera(UvcDevice& device, const ControlSocket& control, QString trace, QString loc,
                 int extensionUnit, int since)
        : m_device(device)
        , m_control(control)
        , m_trace(std::move(trace))
        , m_loc(std::move(loc))
        , m_xu(extensionUnit)
        , m_since(since)
    {
    }
    UvcDevice& device() override { return m_device; }
    bool gimbalSettles() override
    {
        const QString ask = QStringLiteral("get gimbal_moving loc=") + m_loc;
        return waitUntil([&] { return m_control.ask(ask) == QLatin1String("ok 0"); }, 5000);
    }
    bool framesWritten(int count) override
    {
        return waitUntil(
            [&] {
                int frames = 0;
                for (const sim::SimTraceRecord& r : tracedRequests(m_trace, m_loc).mid(m_since)) {
                    frames += r.unit == m_xu && r.selector == test::kScenarioFrameSelector
                              && r.request == UvcRequest::SetCur;
                }
                return frames >= count;
            },
            5000);
    }

private:
    UvcDevice& m_device;
    const ControlSocket& m_control;
    QString m_trace;
    QString m_loc;
    int m_xu;
    int m_since;
};

// The row's camera side (test::CommandScenario::camera) against the camera's trace and its
// control socket: empty when all of it holds, else what does not.
QStringList cameraSideProblems(const test::CommandScenario& row,
                               const QList<sim::SimTraceRecord>& traced,
                               const ControlSocket& control, const QString& loc,
                               const test::ScenarioUnits& units)
{
    const QMap<QString, int> unitIds{{QStringLiteral("ct"), units.cameraTerminal},
                                     {QStringLiteral("pu"), units.processingUnit},
                                     {QStringLiteral("xu"), units.extensionUnit}};
    QStringList problems;
    for (const QString& line : row.camera) {
        const QStringList words = line.split(QLatin1Char(' '));
        if (words.value(0) == QLatin1String("get")) {
            const QString answer =
                control.ask(QStringLiteral("get %1 loc=%2").arg(words.value(1), loc));
            if (answer != QStringLiteral("ok ") + words.value(2))
                problems << QStringLiteral("%1: the camera answers %2").arg(line, answer);
            continue;
        }
        const int unit = unitIds.value(words.value(1), -1);
        const QByteArray data = QByteArray::fromHex(words.value(3).toLatin1());
        const bool taken = std::any_of(traced.begin(), traced.end(),
                                       [&](const sim::SimTraceRecord& r) {
                                           return r.request == UvcRequest::SetCur && r.unit == unit
                                                  && r.selector == words.value(2).toInt()
                                                  && r.data == data && r.result == data.size();
                                       });
        if (!taken)
            problems << QStringLiteral("%1: not in the camera's trace").arg(line);
    }
    return problems;
}

// The capture node of a camera the linux backend lists ("linux:" and its video4linux sysfs
// path).
QString nodeOf(const UsbDeviceRef& ref)
{
    return QStringLiteral("/dev/") + QFileInfo(ref.backendKey).fileName();
}

// Another program streaming from a camera while it exists: v4l2-ctl, started and seen to receive
// frames.
class OtherProgramStream
{
public:
    explicit OtherProgramStream(const UsbDeviceRef& ref)
    {
        m_process.setProcessChannelMode(QProcess::MergedChannels);
        m_process.start(
            QStringLiteral("v4l2-ctl"),
            {QStringLiteral("-d"), nodeOf(ref), QStringLiteral("--stream-mmap"),
             QStringLiteral("--stream-count=1000000"), QStringLiteral("--stream-to=/dev/null")});
        // It prints a '<' for each frame it takes.
        m_running = m_process.waitForStarted(10000)
                    && waitUntil(
                        [&] {
                            m_process.waitForReadyRead(100);
                            m_output += m_process.readAll();
                            return m_output.count('<') >= 3
                                   || m_process.state() == QProcess::NotRunning;
                        },
                        30000)
                    && m_process.state() == QProcess::Running;
    }
    ~OtherProgramStream()
    {
        m_process.terminate();
        if (!m_process.waitForFinished(10000))
            m_process.kill();
        m_process.waitForFinished(10000);
    }
    OtherProgramStream(const OtherProgramStream&) = delete;
    OtherProgramStream& operator=(const OtherProgramStream&) = delete;

    bool running() const { return m_running; }
    QString said() const { return QString::fromLocal8Bit(m_output.left(200)).trimmed(); }

private:
    QProcess m_process;
    QByteArray m_output;
    bool m_running = false;
};

const char* const kWhileStreaming = ", while another program streams";

// One play of the row on the camera at `ref` through a device of its own, its outcome printed
// under `name`: its results, and the wire and camera side of what the camera traced meanwhile.
void playPass(const test::CommandScenario& row, const QString& name, const UsbDeviceRef& ref,
              const ControlSocket& control, const QString& trace, const QString& loc,
              const test::ScenarioUnits& units)
{
    const int since = tracedRequests(trace, loc).size();
    std::unique_ptr<UvcDevice> device = openDevice(ref);
    QList<double> results;
    if (device) {
        RemoteCamera remote(*device, control, trace, loc, units.extensionUnit, since);
        results = row.play(remote);
        device->close();
        device.reset();
    }
    const QList<sim::SimTraceRecord> traced = tracedRequests(trace, loc).mid(since);
    printOutcome(name, row, results, test::scenarioWire(traced, units, true));
    const QStringList problems = cameraSideProblems(row, traced, control, loc, units);
    say(QStringLiteral("camera ")
        + (problems.isEmpty() ? QStringLiteral("ok, %1 checked").arg(row.camera.size())
                              : problems.join(QStringLiteral("; "))));
}

// Attaches a camera of its own for the scenario, plays it through the driver, then again while
// another program streams from the camera, and detaches it.
bool playOverLinux(const test::CommandScenario& row, int index, const ControlSocket& control,
                   const QString& trace, const test::ScenarioUnits& units)
{
    const QString loc = sim::simLocationText(0x15100000u + (uint32_t(index) << 16));
    QString attached;
    const std::optional<UsbDeviceRef> ref = plugIn(control, loc, QStringLiteral("relative=reverse"),
                                                   &attached);
    const QString scaled = control.ask(
        QStringLiteral("set time_scale %1 loc=%2").arg(test::kScenarioTimeScale).arg(loc));
    if (scaled != QLatin1String("ok") || !ref) {
        return check(QStringLiteral("scenario %1").arg(QLatin1String(row.name)), false,
                     QStringLiteral("camera %1: %2 / %3, %4")
                         .arg(loc, attached, scaled, ref ? "found" : "not found"));
    }
    const QString name = QLatin1String(row.name);
    playPass(row, name, *ref, control, trace, loc, units);
    {
        OtherProgramStream stream(*ref);
        if (stream.running()) {
            playPass(row, name + QLatin1String(kWhileStreaming), *ref, control, trace, loc, units);
        } else {
            say(QStringLiteral("scenario ") + name + QLatin1String(kWhileStreaming));
            say(QStringLiteral("camera the other program's stream did not run: ") + stream.said());
        }
    }
    control.ask(QStringLiteral("detach ") + loc);
    return gone(*ref);
}

int playOverLinux(const QString& controlAddress, const QString& trace)
{
    if (platform::backend().name() != QLatin1String("linux"))
        return check(QStringLiteral("linux backend"), false, platform::backend().name()), 1;
    const ControlSocket control(controlAddress);
    const test::ScenarioUnits units = unitsOfModel();
    int index = 0;
    for (const test::CommandScenario& row : test::commandScenarios()) {
        if (!playOverLinux(row, ++index, control, trace, units))
            return 1;
    }
    return 0;
}

// ----- discovery -----

struct Events
{
    QMutex mutex;
    QList<QPair<UsbDeviceRef, bool>> seen;

    int count(bool arrived)
    {
        QMutexLocker locker(&mutex);
        int n = 0;
        for (const auto& event : seen)
            n += event.second == arrived;
        return n;
    }
};

// The serial number and firmware version the camera code reads through the driver.
QString identityOf(const UsbDeviceRef& ref)
{
    UvcDevice device(ref, UvcDevice::DevModeUvc);
    if (device.open() != 0)
        return QStringLiteral("(does not open)");
    const bool ready = device.initDev();
    const QString identity =
        ready ? QStringLiteral("sn=%1 fw=%2").arg(device.getDevSn(), device.getDevVersion())
              : QStringLiteral("(identity requests failed)");
    device.close();
    return identity;
}

// What the backend lists, each camera as "VID:PID sn=.. fw=..", sorted.
QStringList identities(const QList<UsbDeviceRef>& refs)
{
    QStringList out;
    for (const UsbDeviceRef& ref : refs) {
        out << QStringLiteral("%1:%2 %3")
                   .arg(ref.vendorId, 4, 16, QLatin1Char('0'))
                   .arg(ref.productId, 4, 16, QLatin1Char('0'))
                   .arg(identityOf(ref));
    }
    out.sort();
    return out;
}

// The server's own word on the camera at `loc`: "[LOC MODEL sn=.. fw=..]" of its list, taken
// apart.
struct ListedCamera
{
    QString model;
    QString sn;
    QString fw;
};

ListedCamera listedCamera(const QString& listed, const QString& loc)
{
    const QRegularExpression entry(
        QStringLiteral("\\[%1 (\\S+) sn=(\\S+) fw=(\\S+)\\]").arg(QRegularExpression::escape(loc)));
    const QRegularExpressionMatch match = entry.match(listed);
    return match.hasMatch() ? ListedCamera{match.captured(1), match.captured(2), match.captured(3)}
                            : ListedCamera{};
}

const char* const kListedCheck = "the linux backend lists the cameras udev set up";

QString identityCheck(const QString& loc)
{
    return QStringLiteral("identity read through the driver (camera at %1)").arg(loc);
}

QString hotPlugCheck(int cameras)
{
    return QStringLiteral("hot-plug of %1 cameras seen by the backend's udev monitor, each back "
                          "as itself")
        .arg(cameras);
}

int discover(const QString& controlAddress, const QStringList& locs)
{
    const ControlSocket control(controlAddress);
    QList<UsbDeviceRef> refs;
    waitUntil([&] { return (refs = bus().list()).size() >= locs.size(); }, kAppearMs);
    QStringList names;
    for (const UsbDeviceRef& ref : refs) {
        names << QStringLiteral("%1 %2:%3 at 0x%4")
                     .arg(ref.name)
                     .arg(ref.vendorId, 4, 16, QLatin1Char('0'))
                     .arg(ref.productId, 4, 16, QLatin1Char('0'))
                     .arg(ref.locationId, 0, 16);
    }
    check(QLatin1String(kListedCheck), refs.size() == locs.size(),
          names.join(QStringLiteral("; ")));
    const QStringList before = identities(refs);
    const QString listed = control.ask(QStringLiteral("list"));
    for (const QString& loc : locs) {
        const ListedCamera camera = listedCamera(listed, loc);
        const QString identity = QStringLiteral("sn=%1 fw=%2").arg(camera.sn, camera.fw);
        const bool found = !camera.sn.isEmpty()
                           && std::any_of(before.begin(), before.end(), [&](const QString& line) {
                                  return line.endsWith(QLatin1Char(' ') + identity);
                              });
        check(identityCheck(loc), found,
              QStringLiteral("the server lists %1 %2; the backend reads %3")
                  .arg(camera.model, identity, before.join(QStringLiteral(", "))));
    }

    Events events;
    bus().startMonitor([&](const UsbDeviceRef& ref, bool arrived) {
        QMutexLocker locker(&events.mutex);
        events.seen.append({ref, arrived});
    });
    waitUntil([&] { return events.count(true) >= locs.size(); }, 10000);
    const int present = events.count(true);
    QStringList answers;
    for (const QString& loc : locs)
        answers << control.ask(QStringLiteral("detach ") + loc);
    const bool left = waitUntil([&] { return events.count(false) >= locs.size(); }, kAppearMs);
    // Each plugged in again as the camera it was: its model, serial number and firmware.
    for (const QString& loc : locs) {
        const ListedCamera camera = listedCamera(listed, loc);
        answers << control.ask(QStringLiteral("attach %1 loc=%2 sn=%3 fw=%4")
                                   .arg(camera.model, loc, camera.sn, camera.fw));
    }
    const bool back = waitUntil([&] { return events.count(true) >= present + locs.size(); },
                                kAppearMs);
    bus().stopMonitor();
    QList<UsbDeviceRef> now;
    waitUntil([&] { return (now = bus().list()).size() >= locs.size(); }, kAppearMs);
    const QStringList after = identities(now);
    check(hotPlugCheck(locs.size()), left && back && after == before,
          QStringLiteral("%1 present, %2 departures, %3 arrivals; control: %4; before: %5; "
                         "after: %6")
              .arg(present)
              .arg(events.count(false))
              .arg(events.count(true) - present)
              .arg(answers.join(QStringLiteral(", ")), before.join(QStringLiteral(", ")),
                   after.join(QStringLiteral(", "))));
    return 0;
}

// ----- faults -----

QMutex logMutex;
QStringList logLines;

void keepLog(QtMsgType, const QMessageLogContext&, const QString& message)
{
    QMutexLocker locker(&logMutex);
    logLines << message;
    std::fprintf(stderr, "%s\n", qPrintable(message));
}

// The kernel's error as the backend logged it: the log line naming `name`, if any.
QString loggedError(const char* name)
{
    QMutexLocker locker(&logMutex);
    for (const QString& line : qAsConst(logLines)) {
        if (line.contains(QLatin1String(name)))
            return line;
    }
    return QString();
}

// A fault struck on the status read (extension unit selector 6, GET_CUR): what the camera code
// gets, what the backend logs, and whether the camera is back to normal afterwards.
struct FaultRow
{
    const char* name;
    const char* fault;
    const char* errnoName;  // in the backend's log line; null: not checked
    bool unplugs;           // the camera leaves the bus and is plugged in again
};

const FaultRow kFaultRows[] = {
    {"a camera that stalls (error code 4, out of range)",
     "fault stall unit=xu sel=6 req=GET_CUR code=4 count=1", "ERANGE", false},
    {"a camera that stops answering", "fault lose unit=xu sel=6 req=GET_CUR count=1", "ETIMEDOUT",
     false},
    {"a camera pulled out during a transfer", "fault unplug unit=xu sel=6 req=GET_CUR count=1",
     nullptr, true},
};

QString faultCheck(const FaultRow& row)
{
    return QStringLiteral("%1 through the camera code").arg(QLatin1String(row.name));
}

bool playFault(const FaultRow& row, int index, const ControlSocket& control)
{
    const QString name = faultCheck(row);
    const QString loc = sim::simLocationText(0x15800000u + (uint32_t(index) << 16));
    const std::optional<UsbDeviceRef> ref = plugIn(control, loc, QString());
    std::unique_ptr<UvcDevice> device = ref ? openDevice(*ref) : nullptr;
    if (!device)
        return check(name, false,
                     QStringLiteral("camera %1 %2").arg(loc, ref ? "does not open" : "not found"));
    CameraStatus status;
    const bool readBefore = device->getCameraStatus(status);
    const QString armed =
        control.ask(QStringLiteral("%1 loc=%2").arg(QLatin1String(row.fault), loc));
    QElapsedTimer clock;
    clock.start();
    const bool readDuring = device->getCameraStatus(status);
    const qint64 tookMs = clock.elapsed();
    QString after;
    bool readAfter = false;
    if (row.unplugs) {
        const bool left = gone(*ref);
        device->close();
        device.reset();
        const std::optional<UsbDeviceRef> back = plugIn(control, loc, QString());
        device = back ? openDevice(*back) : nullptr;
        readAfter = left && device && device->getCameraStatus(status);
        after = QStringLiteral("%1, back %2")
                    .arg(left ? "left the bus" : "still listed", back ? "and read again" : "never");
    } else {
        readAfter = device->getCameraStatus(status);
        after = readAfter ? QStringLiteral("the next read works")
                          : QStringLiteral("the next read fails");
    }
    const QString logged = row.errnoName ? loggedError(row.errnoName) : QStringLiteral("-");
    if (device)
        device->close();
    device.reset();
    control.ask(QStringLiteral("detach ") + loc);
    if (ref)
        gone(*ref);
    return check(
        name,
        readBefore && armed == QLatin1String("ok") && !readDuring && readAfter && !logged.isEmpty(),
        QStringLiteral("read %1 after %2 ms; %3; logged: %4")
            .arg(readDuring ? "succeeded" : "failed")
            .arg(tookMs)
            .arg(after, logged.isEmpty() ? QStringLiteral("no %1").arg(QLatin1String(row.errnoName))
                                         : logged));
}

int playFaults(const QString& controlAddress)
{
    qInstallMessageHandler(keepLog);
    const ControlSocket control(controlAddress);
    int index = 0;
    for (const FaultRow& row : kFaultRows)
        playFault(row, ++index, control);
    return 0;
}

// ----- capture -----

QString uniqueIdOf(const UsbDeviceRef& ref)
{
    return QString::asprintf("0x%x%04x%04x", unsigned(ref.locationId), unsigned(ref.vendorId),
                             unsigned(ref.productId));
}

const char* const kTransfers[] = {"isochronous", "bulk"};
const char* const kUnplugCaptureCheck = "backend capture ends when the camera is pulled out";

QString captureCheck(const test::CaptureFormatRow& row, const QString& transfer)
{
    return QStringLiteral("backend capture of %1 over %2").arg(QLatin1String(row.name), transfer);
}

// Each format through the backend's capture: frames in the order the camera numbered them, a
// run of them one after another, the last as the camera sent it.
constexpr int kFramesInOrder = 5;

int captureFormats(const UsbDeviceRef& ref, const QString& transfer)
{
    platform::Capture& capture = platform::backend().capture();
    int failed = 0;
    for (const test::CaptureFormatRow& row : test::kCaptureFormats) {
        test::CaptureSink sink;
        const bool began = capture.init(uniqueIdOf(ref), row.format, &sink);
        if (began)
            capture.start();
        const bool flowed = began && waitUntil([&] { return sink.inOrder(kFramesInOrder); }, 30000);
        capture.stop();
        capture.destroy();
        const std::optional<uint32_t> last = sim::SimVideoFrames::sequenceOf(sink.last());
        const bool asSent = last && sink.last() == sim::SimVideoFrames::numbered(row.format, *last);
        QStringList numbers;
        for (uint32_t sequence : sink.sequences())
            numbers << QString::number(sequence);
        failed += !check(captureCheck(row, transfer),
                         flowed && sink.inOrder(kFramesInOrder) && asSent,
                         QStringLiteral("%1 frames numbered %2; the last %3 bytes (%4 as sent)")
                             .arg(sink.frames())
                             .arg(numbers.mid(0, 40).join(QLatin1Char(' ')))
                             .arg(sink.last().size())
                             .arg(asSent ? "the same" : "not the same"));
    }
    return failed;
}

// The camera's stream breaks the rules for a while: the backend's capture drops or hands on
// the damaged frames and goes on, its frames numbered and whole again afterwards.
struct StreamFaultRow
{
    const char* name;
    const char* fault;
};

const StreamFaultRow kStreamFaults[] = {
    {"errored isochronous packets", "fault stream_error count=3"},
    {"payloads that lose half their data", "fault stream_short count=3"},
    {"frames whose end is not marked", "fault stream_no_end count=3"},
    {"frames cut off by the next one's start", "fault stream_cut count=3"},
    {"payload headers with PTS and SCR", "fault stream_clock on=1"},
};

QString streamFaultCheck(const StreamFaultRow& row)
{
    return QStringLiteral("backend capture goes on through %1").arg(QLatin1String(row.name));
}

void captureThroughStreamFault(const StreamFaultRow& row, const UsbDeviceRef& ref,
                               const ControlSocket& control, const QString& loc)
{
    platform::Capture& capture = platform::backend().capture();
    const int format = platform::Capture::Yuy2_640x360;
    test::CaptureSink sink;
    const bool began = capture.init(uniqueIdOf(ref), format, &sink);
    if (began)
        capture.start();
    const bool flowing = began && waitUntil([&] { return sink.frames() >= 3; }, 30000);
    const QString armed =
        control.ask(QStringLiteral("%1 loc=%2").arg(QLatin1String(row.fault), loc));
    const uint32_t before = sink.sequences().isEmpty() ? 0 : sink.sequences().last();
    // Well past the faults' strikes: frames numbered ten and more after the last one before.
    const bool after = waitUntil(
        [&] {
            const QList<uint32_t> seen = sink.sequences();
            return std::count_if(seen.begin(), seen.end(),
                                 [&](uint32_t s) { return s > before + 10; })
                   >= kFramesInOrder;
        },
        30000);
    capture.stop();
    capture.destroy();
    control.ask(QStringLiteral("fault clear loc=") + loc);
    const std::optional<uint32_t> last = sim::SimVideoFrames::sequenceOf(sink.last());
    const bool whole = last && sink.last() == sim::SimVideoFrames::numbered(format, *last);
    check(streamFaultCheck(row), flowing && armed == QLatin1String("ok") && after && whole,
          QStringLiteral("%1; %2 frames, the last numbered %3 (%4 whole), before the fault %5")
              .arg(armed)
              .arg(sink.frames())
              .arg(last ? QString::number(*last) : QStringLiteral("-"))
              .arg(whole ? "" : "not ")
              .arg(before));
}

// The camera pulled out while the backend captures: the stream ends, said once, and nothing
// arrives after it.
int unplugDuringCapture(const UsbDeviceRef& ref, const ControlSocket& control, const QString& loc)
{
    platform::Capture& capture = platform::backend().capture();
    test::CaptureSink sink;
    const bool began = capture.init(uniqueIdOf(ref), platform::Capture::MotionJpeg1280x720, &sink);
    if (began)
        capture.start();
    const bool flowed = began && waitUntil([&] { return sink.frames() >= 2; }, 30000);
    const QString detached = control.ask(QStringLiteral("detach ") + loc);
    const bool ended = waitUntil([] { return !loggedError("Video capture ended").isEmpty(); },
                                 30000);
    capture.stop();
    const int frames = sink.frames();
    QThread::msleep(500);
    const bool quiet = sink.frames() == frames;
    capture.destroy();
    return !check(QLatin1String(kUnplugCaptureCheck),
                  flowed && detached == QLatin1String("ok") && ended && quiet,
                  QStringLiteral("%1 frames before; logged: %2; %3")
                      .arg(frames)
                      .arg(ended ? loggedError("Video capture ended") : QStringLiteral("nothing"))
                      .arg(quiet ? "none after" : "frames after the end"));
}

int playCapture(const QString& controlAddress)
{
    qInstallMessageHandler(keepLog);
    const ControlSocket control(controlAddress);
    const QString loc = QStringLiteral("0x15f00000");
    std::optional<UsbDeviceRef> ref = plugIn(control, loc, QString());
    if (!ref)
        return check(QStringLiteral("backend capture"), false, QStringLiteral("no camera")), 1;
    captureFormats(*ref, QLatin1String(kTransfers[0]));
    for (const StreamFaultRow& row : kStreamFaults)
        captureThroughStreamFault(row, *ref, control, loc);
    // The camera re-enumerates with a bulk endpoint.
    const QString bulk = control.ask(QStringLiteral("set streaming bulk loc=") + loc);
    const bool left = gone(*ref);
    ref = newDevice(bus().list());
    if (bulk != QLatin1String("ok") || !left || !ref)
        return check(QStringLiteral("backend capture over bulk"), false,
                     QStringLiteral("the camera did not come back with a bulk endpoint: ") + bulk),
               1;
    captureFormats(*ref, QLatin1String(kTransfers[1]));
    unplugDuringCapture(*ref, control, loc);
    return 0;
}

// ----- a firmware upgrade -----

// The upgrade's waits at a tenth, the camera's own time ten times as fast: TCG is slow. The
// deadlines for a restarted camera's return stay whole: the kernel's enumeration and udev under
// the emulator do not run faster with the camera.
constexpr int kUpgradePercent = 10;
constexpr double kUpgradeTimeScale = 10;

// How an upgrade is played: while another program streams from the camera (the job must refuse
// before it asks the camera to restart), as it should go, with a camera slow to come back from
// each restart,
// with the camera pulled out during the upload of the package or during the download of a file
// in the video stream, or with a camera that never comes back from its first restart.
enum class UpgradeCase { OtherProgram, Plain, SlowReturn, CutUpload, CutDownload, NeverBack };

struct UpgradeRow
{
    const char* name;
    const char* version;
    UpgradeCase how;
};

const UpgradeRow kUpgradeRows[] = {
    {"another program streams from the camera: the upgrade refuses before the camera restarts",
     "1.4.0.0", UpgradeCase::OtherProgram},
    {"firmware upgrade end to end through the driver", "1.4.0.0", UpgradeCase::Plain},
    {"a camera 20 s off the bus at each restart is upgraded through the driver", "1.5.0.0",
     UpgradeCase::SlowReturn},
    {"unplug during the upload of the package: the upgrade fails, the camera is listed again",
     "1.6.0.0", UpgradeCase::CutUpload},
    {"unplug during a download in the video stream: the upgrade fails, the camera is listed again",
     "1.6.0.0", UpgradeCase::CutDownload},
    {"a camera that never comes back from its restart: \"Upgrade failed\" after the deadline",
     "1.6.0.0", UpgradeCase::NeverBack},
};

// A restart of 20 s of real time, in the camera's time.
constexpr int kSlowRestartMs = int(20000 * kUpgradeTimeScale);
// The upload is cut once this many bytes of it have reached the camera (selector 6 SET_CUR in
// its upgrade program): past its first packet, well before its end.
constexpr int kCutAfterUploadBytes = 1024;
const char* const kFailedText = "Upgrade failed, please try again later.";
const char* const kDownloadStarted = "start successfully, state";

bool listedReady(const UvcDevices& list, const QString& sn, const QString& version = QString())
{
    const UvcDevices::DevicePtr device = list.getDevBySn(sn);
    return device && device->devInited() && (version.isEmpty() || device->fwVersion() == version);
}

// Bytes of file uploads the camera at `loc` has taken, by its trace.
int uploadedBytes(const QString& trace, const QString& loc)
{
    int bytes = 0;
    for (const sim::SimTraceRecord& r : tracedRequests(trace, loc)) {
        if (r.selector == test::kScenarioStatusSelector && r.request == UvcRequest::SetCur
            && r.result > 0)
            bytes += r.result;
    }
    return bytes;
}

// Pulls the camera out at the moment the row names; what it saw then, or empty when that moment
// never came.
QString cutShort(const UpgradeRow& row, const test::JobRecorder& recorder,
                 const ControlSocket& control, const QString& trace, const QString& loc)
{
    const int before = uploadedBytes(trace, loc);
    const bool upload = row.how == UpgradeCase::CutUpload;
    const bool reached = QTest::qWaitFor(
        [&] {
            return recorder.ended
                   || (upload ? uploadedBytes(trace, loc) - before >= kCutAfterUploadBytes
                              : !loggedError(kDownloadStarted).isEmpty());
        },
        240000);
    if (!reached || recorder.ended
        || control.ask(QStringLiteral("detach ") + loc) != QLatin1String("ok"))
        return QString();
    return upload ? QStringLiteral("%1 bytes uploaded").arg(uploadedBytes(trace, loc) - before)
                  : QStringLiteral("download begun: ") + loggedError(kDownloadStarted);
}

// Another program streaming from the camera the backend lists at `locationId`.
std::unique_ptr<OtherProgramStream> streamFrom(uint32_t locationId)
{
    for (const UsbDeviceRef& ref : bus().list()) {
        if (ref.locationId == locationId)
            return std::make_unique<OtherProgramStream>(ref);
    }
    return nullptr;
}

bool playUpgrade(const UpgradeRow& row, UvcDevices& list, const ControlSocket& control,
                 const QString& trace, const QString& loc, const ListedCamera& camera)
{
    const QString version = QString::fromLatin1(row.version);
    const QString before = listedCamera(control.ask(QStringLiteral("list")), loc).fw;
    if (!QTest::qWaitFor([&] { return listedReady(list, camera.sn); }, 60000))
        return check(QLatin1String(row.name), false,
                     QStringLiteral("camera %1 never listed").arg(camera.sn));
    const QString platform = list.getDevBySn(camera.sn)->devInfo().value("platform").toString();
    test::useProduct("Kalven_vuro_2P", qPrintable(platform));
    test::store(test::packageFor(platform.toLatin1(), version));
    if (row.how == UpgradeCase::SlowReturn)
        control.ask(QStringLiteral("set restart_delay_ms %1 loc=%2").arg(kSlowRestartMs).arg(loc));
    if (row.how == UpgradeCase::NeverBack)
        control.ask(QStringLiteral("fault no_return count=1 loc=") + loc);
    {
        QMutexLocker locker(&logMutex);
        logLines.clear();
    }
    const UvcDevices::DevicePtr listedBefore = list.getDevBySn(camera.sn);
    std::unique_ptr<OtherProgramStream> stream;
    if (row.how == UpgradeCase::OtherProgram)
        stream = streamFrom(listedBefore->usbLocationId());
    QElapsedTimer clock;
    clock.start();
    UvcPatchUpgrade job(camera.sn, UvcPatchUpgrade::UvcTaskUpgrade, list);
    test::JobRecorder recorder(job);
    job.start();
    const bool cuts = row.how == UpgradeCase::CutUpload || row.how == UpgradeCase::CutDownload;
    const QString cut = cuts ? cutShort(row, recorder, control, trace, loc) : QString();
    const bool ended = QTest::qWaitFor([&] { return recorder.ended; }, 400000);
    const QString last = recorder.seen.isEmpty() ? QStringLiteral("nothing")
                                                 : recorder.seen.last().second;
    const double took = clock.elapsed() / 1000.0;
    control.ask(QStringLiteral("set restart_delay_ms %1 loc=%2")
                    .arg(sim::SimCamera::kDefaultRestartDelayMs)
                    .arg(loc));
    if (row.how == UpgradeCase::OtherProgram) {
        // Refused while the camera was still the listed one: it never left the bus.
        const bool stayed = list.getDevBySn(camera.sn) == listedBefore;
        const int warned = recorder.count(kErrCodeWarn);
        const bool streamed = stream && stream->running();
        stream.reset();
        return check(
            QLatin1String(row.name),
            streamed && ended && warned > 0 && last == QLatin1String(kFailedText) && stayed,
            QStringLiteral("other program streaming: %1; %2 warnings, then \"%3\" after "
                           "%4 s; the camera %5")
                .arg(streamed ? "yes" : "no")
                .arg(warned)
                .arg(last)
                .arg(took, 0, 'f', 1)
                .arg(stayed ? "stayed listed as it was" : "left the bus"));
    }
    if (row.how == UpgradeCase::Plain || row.how == UpgradeCase::SlowReturn) {
        const bool running = QTest::qWaitFor(
            [&] {
                return listedReady(list, camera.sn, version)
                       && listedCamera(control.ask(QStringLiteral("list")), loc).fw == version;
            },
            60000);
        return check(QLatin1String(row.name),
                     ended && !recorder.seen.isEmpty()
                         && recorder.seen.last().first == kErrCodeSuccess && running,
                     QStringLiteral("%1 -> %2 in %3 s: \"%4\"; the camera %5")
                         .arg(before, version)
                         .arg(took, 0, 'f', 1)
                         .arg(last, running ? "runs it and is listed again" : "does not run it"));
    }
    // Plugged in again as the camera it was: listed again in its main system.
    const QString back =
        control.ask(QStringLiteral("attach vuro loc=%1 sn=%2 fw=%3").arg(loc, camera.sn, before));
    const bool listed = QTest::qWaitFor([&] { return listedReady(list, camera.sn); }, 60000);
    const bool waited = row.how != UpgradeCase::NeverBack || took >= 120;
    return check(
        QLatin1String(row.name),
        (!cuts || !cut.isEmpty()) && ended && last == QLatin1String(kFailedText) && waited
            && listed,
        QStringLiteral("pulled out: %1; \"%2\" after %3 s; plugged in again: %4, %5")
            .arg(cuts ? (cut.isEmpty() ? QStringLiteral("never") : cut) : QStringLiteral("-"), last)
            .arg(took, 0, 'f', 1)
            .arg(back, listed ? "listed" : "not listed"));
}

int playUpgrades(const QString& controlAddress, const QString& trace)
{
    qInstallMessageHandler(keepLog);
    test::DataFolder data;
    UpgradeTimings::setPercent(kUpgradePercent);
    UpgradeTimings::setDeadlinePercent(100);
    const ControlSocket control(controlAddress);
    const QString loc = QStringLiteral("0x15a00000");
    if (!plugIn(control, loc, QString()))
        return check(QStringLiteral("firmware upgrade"), false, QStringLiteral("no camera")), 1;
    control.ask(QStringLiteral("set time_scale %1 loc=%2").arg(kUpgradeTimeScale).arg(loc));
    const ListedCamera camera = listedCamera(control.ask(QStringLiteral("list")), loc);

    QThread listThread;
    auto* list = new UvcDevices;
    list->moveToThread(&listThread);
    listThread.start();
    initDeviceNotification(*list);
    for (const UpgradeRow& row : kUpgradeRows)
        playUpgrade(row, *list, control, trace, loc, camera);
    deinitDeviceNotification();
    listThread.quit();
    listThread.wait();
    delete list;
    control.ask(QStringLiteral("detach ") + loc);
    return 0;
}

// ----- a user with or without access to the nodes -----

QString accessCheck(bool open)
{
    return open ? QStringLiteral("a user with access to the nodes opens the cameras")
                : QStringLiteral("a user without access to the nodes opens none, said so");
}

// A user without access has the cameras ignored, with the reason logged once for each.
int access(const QString& expect)
{
    qInstallMessageHandler(keepLog);
    const bool wantOpen = expect == QLatin1String("open");
    QList<UsbDeviceRef> refs;
    waitUntil([&] { return !(refs = bus().list()).isEmpty(); }, wantOpen ? 10000 : 3000);
    int opened = 0;
    for (const UsbDeviceRef& ref : refs)
        opened += bus().openVideoControl(ref) != nullptr;
    const QString warning = loggedError("no permission");
    const bool ok = wantOpen ? !refs.isEmpty() && opened == refs.size() && warning.isEmpty()
                             : opened == 0 && !warning.isEmpty();
    check(accessCheck(wantOpen), ok,
          QStringLiteral("user %1: %2 listed, %3 opened; logged: %4")
              .arg(qEnvironmentVariable("USER", QStringLiteral("?")))
              .arg(refs.size())
              .arg(opened)
              .arg(warning.isEmpty() ? QStringLiteral("nothing") : warning.left(120)));
    return 0;
}

// Every scenario line the modes that run in the guest print, by the name it carries: the host
// counts a name that printed no line as failed.
QStringList declaredScenarios(const QStringList& locs)
{
    QStringList names{QLatin1String(kListedCheck)};
    for (const QString& loc : locs)
        names << identityCheck(loc);
    names << hotPlugCheck(locs.size()) << accessCheck(false) << accessCheck(true);
    for (const test::CommandScenario& row : test::commandScenarios()) {
        names << QStringLiteral("scenario %1").arg(QLatin1String(row.name))
              << QStringLiteral("scenario %1%2")
                     .arg(QLatin1String(row.name), QLatin1String(kWhileStreaming));
    }
    for (const FaultRow& row : kFaultRows)
        names << faultCheck(row);
    for (const char* transfer : kTransfers) {
        for (const test::CaptureFormatRow& row : test::kCaptureFormats)
            names << captureCheck(row, QLatin1String(transfer));
    }
    for (const StreamFaultRow& row : kStreamFaults)
        names << streamFaultCheck(row);
    names << QLatin1String(kUnplugCaptureCheck);
    for (const UpgradeRow& row : kUpgradeRows)
        names << QLatin1String(row.name);
    return names;
}

QString option(const QStringList& args, const QString& name)
{
    const int at = args.indexOf(name);
    return at >= 0 && at + 1 < args.size() ? args.at(at + 1) : QString();
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments().mid(1);
    const QString mode = args.value(0);
    const QString control = option(args, QStringLiteral("--control"));
    if (mode == QLatin1String("sim"))
        return playOverSim();
    if (mode == QLatin1String("linux") && !control.isEmpty())
        return playOverLinux(control, option(args, QStringLiteral("--trace")));
    if (mode == QLatin1String("discover") && !control.isEmpty())
        return discover(control, option(args, QStringLiteral("--cameras")).split(QLatin1Char(',')));
    if (mode == QLatin1String("faults") && !control.isEmpty())
        return playFaults(control);
    if (mode == QLatin1String("capture") && !control.isEmpty())
        return playCapture(control);
    if (mode == QLatin1String("upgrade") && !control.isEmpty())
        return playUpgrades(control, option(args, QStringLiteral("--trace")));
    if (mode == QLatin1String("access"))
        return access(option(args, QStringLiteral("--expect")));
    if (mode == QLatin1String("expect")) {
        const QStringList cameras =
            option(args, QStringLiteral("--cameras")).split(QLatin1Char(','));
        for (const QString& name : declaredScenarios(cameras))
            say(name);
        return 0;
    }
    std::fprintf(stderr, "usage: kalven_rig_player sim | linux --control HOST:PORT --trace FILE"
                         " | discover --control HOST:PORT --cameras LOC,LOC"
                         " | faults --control HOST:PORT | capture --control HOST:PORT"
                         " | upgrade --control HOST:PORT --trace FILE"
                         " | access --expect open|denied | expect --cameras LOC,LOC\n");
    return 2;
}
