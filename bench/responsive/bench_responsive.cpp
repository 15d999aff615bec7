// The application as it starts (four simulated cameras, the cloud out of reach) driven through
// the flows a user goes through: cameras plugged and unplugged, ten quick taps on Tap Lock,
// camera selections, the settings panel and the language switch, then a camera that stops
// answering its requests while the user goes on (presets, taps, selections, the settings
// panel's dialogs) and answers again: once with its replies lost, then with them 3, 5 and 8 s
// late. Prints, one "name value" a line:
//   stall.PHASE_ms    longest time the window's thread did not run its event loop per phase
//   stall.max_ms      the longest of them
//   own.PHASE_ms      the longest such time less the time the thread was ready to run but had
//                     no CPU (the thread's own work, computing or blocked); own.max_ms likewise
//   cpu.PHASE_ms      the longest CPU time of the window's thread between two turns of its event
//                     loop; cpu.max_ms likewise
//   stall_ended.PHASE the time of day the longest stall of the phase ended (to find it in the log)
//   appear.start_ms   when each camera present at start was announced, from the window's start
//   appear.together_ms  the same for four cameras plugged in at once
//   timed_out         a phase whose condition never came true (nothing when all did)
//   close.monotonic_ms  the steady clock when the window was closed; the process's end is
//                     measured by whoever started it (run_responsive.py)
//
// usage: bench_responsive [--cloud blackhole|unresolvable|placeholder] [--cycles N] [--stacks MS]
//   blackhole     statistics and query servers on a loopback port that never answers
//   unresolvable  both on a host name that does not resolve
//   placeholder   the statistics host the build was made with; queries to an unresolvable host
// The data folder is the one of the environment (run_responsive.py points XDG_DATA_HOME at a
// fresh temporary folder).
#include "bench/responsive/ArrivalClock.h"
#include "bench/responsive/BlackHole.h"
#include "bench/responsive/FlowScript.h"
#include "bench/responsive/StallProbe.h"
#include "bench/responsive/StallWatch.h"

#include "cloud/StatisticsServer.h"
#include "comm/GlobalParams.h"
#include "download/PkgDownloader.h"
#include "logging/FileLogger.h"
#include "main/DataFolder.h"
#include "main/KALVENApp.h"
#include "main/PlatformChoice.h"
#include "platform/Platform.h"
#include "sim/bus/SimBackend.h"
#include "sim/camera/SimCamera.h"
#include "sim/faults/SimFaults.h"
#include "uvc/device/CameraStatus.h"
#include "uvc/device/UvcDevices.h"
#include "vistrel/mainwindow/DevButton.h"
#include "vistrel/mainwindow/MainUserUi.h"
#include "vistrel/mainwindow/PresetPosition.h"
#include "vistrel/mainwindow/SettingsPanelHost.h"

#include "ui_MainUserUi.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QLabel>
#include <QPushButton>
#include <QSettings>
#include <QStandardPaths>
#include <QTimer>

#include <chrono>
#include <cstdio>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

using namespace vexa::pc;

namespace {

constexpr int kCameraCount = 4;
constexpr int kTaps = 10;
constexpr int kTapGapMs = 30;
const char* const kCameras = "vuro,sela4k,vuro4k,sela";
const char* const kUnresolvableHost = "unresolvable.kalven.example";

// How the Vuro stops answering in time, and the phases' name: its replies lost (delayMs 0), or
// each reply delayMs late.
struct Silence
{
    const char* phase;
    int delayMs;
};

constexpr Silence kSilences[] = {{"silent", 0},
                                 {"late3s", 3000},
                                 {"late5s", 5000},
                                 {"late8s", 8000}};

void print(const char* name, const QString& value)
{
    std::printf("%s %s\n", name, value.toUtf8().constData());
    std::fflush(stdout);
}

QString joined(const QList<double>& values)
{
    QStringList texts;
    for (double value : values)
        texts.append(QString::number(value, 'f', 1));
    return texts.join(QLatin1Char(' '));
}

double steadyMs()
{
    return std::chrono::duration<double, std::milli>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// As the application installs it: the logging settings of the data folder.
void installFileLogger(KALVENApp& app, const QString& dataDir)
{
    const QString path = DataFolder::configFile(dataDir, KALVENApp::installDir(),
                                                DataFolder::kLoggingFile);
    auto* settings = new QSettings(path, QSettings::IniFormat, &app);
    settings->beginGroup(QStringLiteral("logging"));
    auto* logger = new FileLogger(settings, 10000, &app);
    logger->installMsgHandler();
}

// Points the statistics and query servers where the scenario wants them; false when the
// scenario is unknown or cannot be set up.
bool placeCloud(const QString& scenario, const BlackHole& hole)
{
    QString statistics;
    QString query;
    if (scenario == QLatin1String("blackhole")) {
        if (hole.port() == 0)
            return false;
        statistics = QStringLiteral("http://127.0.0.1:%1").arg(hole.port());
        query = statistics;
    } else if (scenario == QLatin1String("unresolvable")) {
        statistics = QStringLiteral("http://%1:%2")
                         .arg(QLatin1String(kUnresolvableHost))
                         .arg(StatisticsServer::kPort);
        query = QStringLiteral("http://%1:10010").arg(QLatin1String(kUnresolvableHost));
    } else if (scenario == QLatin1String("placeholder")) {
        query = QStringLiteral("http://%1:10010").arg(QLatin1String(kUnresolvableHost));
    } else {
        return false;
    }
    StatisticsServer::setBaseForTesting(statistics);
    GlobalParams::get().fw_query_url = query + QStringLiteral("/firmware/dev_query/");
    return true;
}

// The flows, played on the window the application object made.
class Flows
{
public:
    Flows(KALVENApp& app, sim::SimBus& bus, int cycles)
        : m_app(app)
        , m_bus(bus)
        , m_script(m_watch)
    {
        for (const auto& camera : bus.cameras()) {
            sim::SimCameraConfig config;
            config.model = camera->modelName();
            config.locationId = camera->locationId();
            config.serial = camera->serial();
            m_cameras.append(config);
        }
        arriveAtStart();
        for (int cycle = 0; cycle < cycles; ++cycle)
            oneCycle();
        for (const Silence& silence : kSilences)
            silentCamera(silence);
        plugTogether();
        close();
        QObject::connect(&m_script, &FlowScript::finished, &m_app, [this] { finish(); });
    }

    ~Flows()
    {
        for (std::thread& hand : m_hands)
            hand.join();
    }

    // Right before the application object makes the window: the cameras present at start
    // arrive from then on.
    void beforeWindow() { m_arrivals.restart(ArrivalClock::Clock::now()); }

    // Once the window is up: its construction is start-up, not one of the flows. With a
    // threshold, stalls longer than it are written to stderr with what the thread was doing.
    void start(int stacksThresholdMs)
    {
        if (stacksThresholdMs > 0)
            m_probe = std::make_unique<StallProbe>(stacksThresholdMs,
                                                   [this] { return m_watch.phase(); });
        m_watch.start();
        m_script.start();
    }

private:
    MainUserUi& window() { return *m_app.mainUserUi; }

    int bound()
    {
        if (!m_app.mainUserUi)
            return -1;
        int count = 0;
        for (const DevButton* button : window().devBtnList)
            count += button->bound ? 1 : 0;
        return count;
    }

    DevButton* selectedButton()
    {
        for (DevButton* button : window().devBtnList) {
            if (button->bound && button->selected)
                return button;
        }
        return nullptr;
    }

    // Plugs and unplugs as a person's hand does: not on the window's thread. The simulated
    // camera builds its flash contents when plugged in, work a real camera does not put on
    // the application.
    void byHand(std::function<void()> act) { m_hands.emplace_back(std::move(act)); }

    auto boundIs(int count)
    {
        return [this, count] { return bound() == count; };
    }

    void arriveAtStart()
    {
        m_script.add(QStringLiteral("arrive"), nullptr, boundIs(kCameraCount));
        m_script.add(QStringLiteral("arrive"), [this] { m_atStart = m_arrivals.announcedMs(); });
    }

    void oneCycle()
    {
        const QString taps = QStringLiteral("taps");
        for (int i = 0; i < kTaps; ++i) {
            m_script.add(taps, [this] { window().ui->pbAiTracking->click(); });
            m_script.pause(taps, kTapGapMs);
        }
        const QString select = QStringLiteral("select");
        for (int i = 0; i < kCameraCount; ++i) {
            m_script.add(select, [this, i] {
                if (i < window().devBtnList.size())
                    window().devBtnList.at(i)->click();
            });
            m_script.pause(select, 200);
        }
        const QString settings = QStringLiteral("settings");
        m_script.add(settings, [this] { window().on_pbSystemSetting_clicked(); });
        m_script.pause(settings, 300);
        m_script.add(settings, [this] { window().on_pbCameraCtrl_clicked(); });
        m_script.pause(settings, 200);
        const QString language = QStringLiteral("language");
        for (int type : {1, 2, 3, 4, 5, 0}) {
            m_script.add(language, [this, type] { window().onChangeLanguage(type); });
            m_script.pause(language, 100);
        }
        unplugAndPlugSelected();
    }

    void unplugAndPlugSelected()
    {
        auto unplugged = std::make_shared<sim::SimCameraConfig>();
        m_script.add(
            QStringLiteral("detach"),
            [this, unplugged] {
                const DevButton* button = selectedButton();
                for (const sim::SimCameraConfig& config : qAsConst(m_cameras)) {
                    if (button && config.serial == button->devInfo.dev_sn)
                        *unplugged = config;
                }
                byHand([this, unplugged] { m_bus.detach(unplugged->locationId); });
            },
            boundIs(kCameraCount - 1));
        m_script.add(
            QStringLiteral("attach"),
            [this, unplugged] { byHand([this, unplugged] { m_bus.attach(*unplugged); }); },
            boundIs(kCameraCount));
    }

    // The Vuro stops answering its requests in time (its replies lost, or each one a number of
    // seconds late) while the user goes on: presets, taps, selections, the settings panel's
    // dialogs. The first request that times out holds the window's thread once ("PHASE-first",
    // goal: one request time-out); after that the window does not wait for the camera, late
    // replies or not ("PHASE-after"), until it answers in time again and the window's mark goes
    // ("PHASE-recover").
    void silentCamera(const Silence& silence)
    {
        const QString phase = QLatin1String(silence.phase);
        const QString first = phase + QStringLiteral("-first");
        m_script.add(first, [this, silence] {
            setVuroSilent(silence, true);
            selectVuro();
        });
        m_script.pause(first, 200);
        addPresetAnswered(first);

        const QString after = phase + QStringLiteral("-after");
        addPresetAnswered(after);
        addPresetAnswered(after);
        for (int i = 0; i < kTaps; ++i) {
            m_script.add(after, [this] { window().ui->pbAiTracking->click(); });
            m_script.pause(after, kTapGapMs);
        }
        m_script.add(after, [this] {
            if (window().devBtnList.size() > 1)
                window().devBtnList.at(1)->click();
        });
        m_script.pause(after, 200);
        m_script.add(after, [this] { selectVuro(); });
        m_script.pause(after, 200);
        m_script.add(after, [this] { window().on_pbSystemSetting_clicked(); });
        m_script.pause(after, 300);
        // Each dialog opens from the event loop, as a click does; the ones that cannot read the
        // camera say so in a box, the others are cancelled.
        for (const char* dialog :
             {"on_pbInitPosition_clicked", "on_pbGestureCtrlZoomFactor_clicked",
              "on_pbCameraSettings_clicked"}) {
            m_script.add(
                after,
                [this, dialog] {
                    QMetaObject::invokeMethod(window().settingsPanel->panel(), dialog,
                                              Qt::QueuedConnection);
                },
                [] { return QApplication::activeModalWidget() != nullptr; }, 10000);
            m_script.pause(after, 200);
            m_script.add(
                after, [] { endModalWindows(); },
                [] { return QApplication::activeModalWidget() == nullptr; }, 10000);
        }
        m_script.add(after, [this] { window().on_pbCameraCtrl_clicked(); });
        // The late replies of the phase's requests come in while the user waits.
        m_script.pause(after, silence.delayMs + 500);
        addPresetAnswered(after);

        // Replies still on their way come first; the mark goes with a reply in time.
        m_script.add(
            phase + QStringLiteral("-recover"), [this, silence] { setVuroSilent(silence, false); },
            [this] { return !notRespondingShown(); }, 10000 + 2 * silence.delayMs);
    }

    void setVuroSilent(const Silence& silence, bool silent)
    {
        for (const auto& camera : m_bus.cameras()) {
            if (camera->modelName() != QLatin1String("vuro"))
                continue;
            camera->updateFaults([silence, silent](sim::SimFaults& f) {
                if (silence.delayMs == 0)
                    f.dropReplies = silent ? sim::SimCountedFault::always()
                                           : sim::SimCountedFault();
                else
                    f.replyDelayMs = silent ? silence.delayMs : 0;
            });
        }
    }

    void selectVuro()
    {
        for (const sim::SimCameraConfig& config : qAsConst(m_cameras)) {
            if (config.model != QLatin1String("vuro"))
                continue;
            for (DevButton* button : window().devBtnList) {
                if (button->bound && button->devInfo.dev_sn == config.serial)
                    button->click();
            }
        }
    }

    bool notRespondingShown()
    {
        const auto* mark = window().findChild<QLabel*>(QStringLiteral("lbNotResponding"));
        return mark && mark->isVisible();
    }

    // Preset Add on the silent camera: the window says the camera did not answer, the user
    // closes the box.
    void addPresetAnswered(const QString& phase)
    {
        m_script.add(
            phase,
            [this] { QTimer::singleShot(0, window().presetBtnList.at(0), &QPushButton::click); },
            [] { return QApplication::activeModalWidget() != nullptr; }, 10000);
        m_script.pause(phase, 100);
        m_script.add(
            phase, [] { endModalWindows(); },
            [] { return QApplication::activeModalWidget() == nullptr; }, 10000);
    }

    // As the user ends them: a box by its Yes button, a dialog by its Cancel button.
    static void endModalWindows()
    {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal)
            return;
        for (const char* name : {"pbYes", "pbInitPosCancel", "pbZoomCancel", "pbCancel"}) {
            auto* button = modal->findChild<QPushButton*>(QLatin1String(name));
            if (button && button->isVisible() && button->isEnabled()) {
                QTimer::singleShot(0, button, &QPushButton::click);
                return;
            }
        }
    }

    void plugTogether()
    {
        m_script.add(
            QStringLiteral("unplug-all"),
            [this] {
                byHand([this] {
                    for (const sim::SimCameraConfig& config : qAsConst(m_cameras))
                        m_bus.detach(config.locationId);
                });
            },
            boundIs(0));
        m_script.add(
            QStringLiteral("together"),
            [this] {
                m_arrivals.restart(ArrivalClock::Clock::now());
                byHand([this] {
                    for (const sim::SimCameraConfig& config : qAsConst(m_cameras))
                        m_bus.attach(config);
                });
            },
            boundIs(kCameraCount));
        m_script.add(QStringLiteral("together"), [this] { m_together = m_arrivals.announcedMs(); });
    }

    // A report is on its way when the window closes.
    void close()
    {
        m_script.add(QStringLiteral("closing"), [this] { window().ui->pbAiTracking->click(); });
        m_script.pause(QStringLiteral("closing"), 50);
    }

    void finish()
    {
        m_watch.stop();
        m_probe.reset();
        for (const QString& phase : m_watch.phases()) {
            const QByteArray name = "stall." + phase.toUtf8() + "_ms";
            print(name.constData(), QString::number(m_watch.longestMs(phase), 'f', 1));
            const QByteArray when = "stall_ended." + phase.toUtf8();
            print(when.constData(),
                  m_watch.longestEnded(phase).toString(QStringLiteral("hh:mm:ss.zzz")));
            const QByteArray own = "own." + phase.toUtf8() + "_ms";
            print(own.constData(), QString::number(m_watch.longestOwnMs(phase), 'f', 1));
            const QByteArray cpu = "cpu." + phase.toUtf8() + "_ms";
            print(cpu.constData(), QString::number(m_watch.longestCpuMs(phase), 'f', 1));
        }
        print("stall.max_ms", QString::number(m_watch.longestMs(), 'f', 1));
        print("own.max_ms", QString::number(m_watch.longestOwnMs(), 'f', 1));
        print("cpu.max_ms", QString::number(m_watch.longestCpuMs(), 'f', 1));
        print("appear.start_ms", joined(m_atStart));
        print("appear.together_ms", joined(m_together));
        print("timed_out", m_script.timedOut().join(QLatin1Char(' ')));
        print("close.monotonic_ms", QString::number(steadyMs(), 'f', 3));
        window().close();
    }

    KALVENApp& m_app;
    sim::SimBus& m_bus;
    StallWatch m_watch;
    std::unique_ptr<StallProbe> m_probe;
    FlowScript m_script;
    ArrivalClock m_arrivals;
    QList<sim::SimCameraConfig> m_cameras;
    std::vector<std::thread> m_hands;
    QList<double> m_atStart;
    QList<double> m_together;
};

}  // namespace

int main(int argc, char** argv)
{
    qputenv("QT_MAC_WANTS_LAYER", "1");
    if (!qEnvironmentVariableIsSet(platform::kPlatformEnv))
        qputenv(platform::kPlatformEnv, "sim");
    if (!qEnvironmentVariableIsSet(sim::SimBackend::kCamerasEnv))
        qputenv(sim::SimBackend::kCamerasEnv, kCameras);
    KALVENApp app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("KALVEN_Vistrel"));

    QCommandLineParser parser;
    parser.addOption({QStringLiteral("cloud"), QStringLiteral("Cloud scenario."),
                      QStringLiteral("name"), QStringLiteral("blackhole")});
    parser.addOption({QStringLiteral("cycles"), QStringLiteral("Rounds of the flows."),
                      QStringLiteral("n"), QStringLiteral("3")});
    parser.addOption({QStringLiteral("stacks"),
                      QStringLiteral("Write stalls longer than this, with stacks, to stderr."),
                      QStringLiteral("ms"), QStringLiteral("0")});
    parser.process(app);

    const QString dataDir = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    DataFolder::prepare(dataDir, KALVENApp::installDir());
    installFileLogger(app, dataDir);
    installPlatformBackend();
    auto* simulated = dynamic_cast<sim::SimBackend*>(&platform::backend());
    if (!simulated) {
        std::fputs("the simulated platform is needed (KALVEN_PLATFORM=sim)\n", stderr);
        return 2;
    }
    GlobalParams::get();
    UvcDevices::get();
    qRegisterMetaType<PkgDownloader::InfoType>("PkgDownloader::InfoType");
    registerCameraStatusMetaType();

    const BlackHole hole;
    if (!placeCloud(parser.value(QStringLiteral("cloud")), hole)) {
        std::fputs("unknown cloud scenario, or no black-hole port\n", stderr);
        return 2;
    }
    Flows flows(app, simulated->bus(), parser.value(QStringLiteral("cycles")).toInt());
    flows.beforeWindow();
    app.init();
    flows.start(parser.value(QStringLiteral("stacks")).toInt());
    return app.exec();
}
