#pragma once

// The main window on the simulated bus, with a private data folder, short waits and the fake
// cloud recording every report. The camera list is process-wide and is shut down for good with
// the window, so a test process builds one window: instance() builds it on first use, and
// clear() detaches every camera between tests. Cameras arrive through the hot-plug path as
// they do in the application.

#include "tests/cloud/FakeCloud.h"
#include "tests/uvc/UvcSimFixture.h"

#include "sim/bus/SimCameraConfig.h"
#include "sim/camera/SimField.h"
#include "uvc/device/CameraStatus.h"

#include <QJsonObject>
#include <QList>
#include <QPair>
#include <QPointer>
#include <QSharedPointer>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <functional>
#include <memory>

class DevButton;
class MainUserUi;
class QWidget;

namespace vexa::pc {
class UvcDevice;
}

namespace vexa::pc::test {

// Once per process, before the first use of GlobalParams: the data folder, the fake cloud and
// short waits of the camera list, the cloud jobs and the main window.
FakeCloud& setUpMainWindowEnvironment();

class MainWindowRig
{
public:
    static MainWindowRig& instance();
    ~MainWindowRig();

    // Detaches every camera and waits for the placeholder; false on time-out.
    bool clear();

    // `firmware` empty: the model's own version.
    std::shared_ptr<sim::SimCamera> attach(const QString& model = QStringLiteral("vuro"),
                                           const QString& serial = QString(),
                                           const QString& firmware = QString());
    void detach(const std::shared_ptr<sim::SimCamera>& camera);

    MainUserUi& window() { return *m_window; }
    // Deletes the window as closing it does; false when it did not go.
    bool stop();

    // Waits until the strip holds exactly `count` bound buttons; false on time-out.
    bool waitForBound(int count);
    QStringList buttonNames() const;
    DevButton* buttonOf(const QString& serial) const;
    QSharedPointer<UvcDevice> device(const QString& serial) const;

    // A status record as the current camera sends it (Vuro layout).
    static CameraStatus status(int runState, int zoomRaw = 0, bool locked = false);
    // A status record as a camera of `model` sends it with these settings (the others at their
    // factory values), written by the simulated camera's own firmware: the Vuro layout for
    // vuro and vuro4k, the Sela layout for sela and sela4k.
    static CameraStatus status(const QString& model,
                               const QList<QPair<sim::SimField, int>>& settings);
    // Feeds one status update that counts (outside the 100 ms quiet time).
    void feedStatus(const CameraStatus& status);

    UvcSimFixture fx;

private:
    MainWindowRig();

    std::unique_ptr<MainUserUi> m_window;
    QList<std::shared_ptr<sim::SimCamera>> m_cameras;
};

// Answers the next modal message box: records its text and presses Yes (or No).
class BoxAnswerer
{
public:
    explicit BoxAnswerer(bool yes = true);
    ~BoxAnswerer();

    int boxes() const { return m_texts.size(); }
    QStringList texts() const { return m_texts; }

private:
    void poll();

    bool m_yes;
    QStringList m_texts;
    QList<QPointer<QWidget>> m_seen;
    std::unique_ptr<QTimer> m_timer;
};

// A serial number no other test of this process uses: `stem`, a count and the process id.
QString uniqueSerial(const char* stem);

// The (vertical, horizontal) speeds of every gimbal speed-control request the camera received,
// in order.
QList<QPair<float, float>> speedRequests(const sim::SimCamera& camera);

// A steering command as the simulated bus's trace recorded it: a speed request or the switch
// of AI following, and the camera that took it.
struct SteeringCommand
{
    uint32_t locationId = 0;
    bool speed = false;  // a speed request; else the AI-following switch
    float vertical = 0;
    float horizontal = 0;
    bool aiOn = false;

    bool isStop() const { return speed && vertical == 0 && horizontal == 0; }
};

// Every steering command the bus's cameras took, in the order the trace recorded them.
QList<SteeringCommand> steeringCommands(const UvcSimFixture& fx);
// Those of one camera.
QList<SteeringCommand> steeringCommands(const UvcSimFixture& fx, uint32_t locationId);

// Reports of the given action the fake cloud received since the last call of forgetReports.
QList<QJsonObject> actionReports(const QString& action);
void forgetReports();

}  // namespace vexa::pc::test
