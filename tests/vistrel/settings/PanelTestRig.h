#pragma once

#include "platform/Platform.h"
#include "sim/bus/SimBackend.h"
#include "sim/bus/SimBus.h"
#include "sim/camera/SimCamera.h"
#include "uvc/device/DeviceTimings.h"
#include "uvc/device/UvcDevice.h"
#include "uvc/device/UvcDevices.h"
#include "vistrel/mainwindow/DevButton.h"
#include "vistrel/mainwindow/MainUserUi.h"
#include "vistrel/mainwindow/SettingsPanelHost.h"

#include <QtTest>

#include <memory>

namespace vexa::pc::test {

// The settings panel's world: a simulated USB bus and the application's main window, which
// runs the camera list on its thread with hot-plug detection, as the application does. The
// panel finds both through their process-wide ways (the camera list, the top-level window).
// Cameras of every model report their status in their own model's layout. One per test
// executable.
class PanelTestRig
{
public:
    enum WindowPanel { TakeWindowPanel, KeepWindowPanel };

    // A test drives a panel of its own, unless it keeps the window's: the window's panel would
    // bind the same cameras and answer the same popups.
    explicit PanelTestRig(WindowPanel windowPanel = TakeWindowPanel)
        : m_backend(std::make_shared<sim::SimBackend>())
    {
        platform::installBackend(m_backend);
        DeviceTimings::set({10, 10, 50, 50});
        m_mainWindow = std::make_unique<MainUserUi>();
        if (windowPanel == TakeWindowPanel)
            m_mainWindow->settingsPanel->deletePanel();
    }

    ~PanelTestRig()
    {
        m_mainWindow.reset();
        DeviceTimings::reset();
        platform::installBackend(nullptr);
    }

    MainUserUi& mainWindow() { return *m_mainWindow; }
    sim::SimBus& bus() { return m_backend->bus(); }

    // Attaches a camera and returns once the list has it ready; null on failure.
    std::shared_ptr<sim::SimCamera> attach(const QString& model, const QString& firmware = {})
    {
        sim::SimCameraConfig config;
        config.model = model;
        config.firmwareVersion = firmware;
        const auto camera = bus().attach(config);
        if (!camera)
            return nullptr;
        const QString sn = camera->serial();
        QElapsedTimer clock;
        clock.start();
        while (!(ready(sn) && shown(sn)) && clock.elapsed() < 10000)
            QTest::qWait(10);
        return ready(sn) && shown(sn) ? camera : nullptr;
    }

    // Also the cameras away for a restart: one that a test restarted would come back in the next.
    void detachAll()
    {
        bus().cancelReturns();
        for (const auto& camera : bus().cameras()) {
            const QString sn = camera->serial();
            bus().detach(camera->locationId());
            QElapsedTimer clock;
            clock.start();
            while ((UvcDevices::get().getDevBySn(sn) || shown(sn)) && clock.elapsed() < 10000)
                QTest::qWait(10);
        }
    }

    static UvcDevices::DevicePtr device(const sim::SimCamera& camera)
    {
        return UvcDevices::get().getDevBySn(camera.serial());
    }

    // The models whose status records the windows read, two of each layout.
    static QStringList models()
    {
        return {QStringLiteral("vuro"), QStringLiteral("vuro4k"), QStringLiteral("sela"),
                QStringLiteral("sela4k")};
    }

private:
    static bool ready(const QString& sn)
    {
        const UvcDevices::DevicePtr listed = UvcDevices::get().getDevBySn(sn);
        return listed && listed->devInited();
    }

    // The main window took the camera's arrival (or departure) in: its state, which the panel
    // asks, is settled.
    bool shown(const QString& sn) const
    {
        for (const DevButton* button : m_mainWindow->devBtnList) {
            if (button->bound && button->devInfo.dev_sn == sn)
                return true;
        }
        return false;
    }

    std::shared_ptr<sim::SimBackend> m_backend;
    std::unique_ptr<MainUserUi> m_mainWindow;
};

}  // namespace vexa::pc::test
