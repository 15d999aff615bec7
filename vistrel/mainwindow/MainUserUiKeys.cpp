// Application shortcuts, system-wide hot keys and remote-controller keys.
#include "vistrel/mainwindow/MainUserUi.h"

#include "ui_MainUserUi.h"

#include "cloud/DevActionToServer.h"
#include "comm/Util.h"
#include "hotkey/QHotkey.h"
#include "vistrel/mainwindow/DevButton.h"
#include "vistrel/mainwindow/KeyTables.h"
#include "vistrel/mainwindow/PresetPosition.h"
#include "vistrel/mainwindow/SettingsPanelHost.h"
#include "vistrel/widgets/DirectionHandler.h"

#include <QShortcut>
#include <QtDebug>

using vexa::pc::GlobalParams;
using vexa::pc::KeyTables;
using vexa::pc::QHotkey;

namespace {

constexpr int kZoomKeyIntervalMs = 100;
constexpr int kZoomStep = 10;
constexpr int kKeyboardGimbalBand = 31;
constexpr int kRemoteGimbalBand = 61;

void registerAll(const QList<QHotkey*>& keys, bool registered)
{
    for (QHotkey* key : keys)
        key->setRegistered(registered);
}

}  // namespace

void MainUserUi::initLocalShortcut()
{
    localShortcuts.clear();
    for (const KeyTables::Entry& entry : KeyTables::keyboard()) {
        auto* shortcut = new QShortcut(QKeySequence(entry.keys), this);
        shortcut->setContext(Qt::ApplicationShortcut);
        shortcut->setAutoRepeat(KeyTables::autoRepeats(entry.action));
        const KeyTables::Action action = entry.action;
        connect(shortcut, &QShortcut::activated, this, [this, action] { localKeyAction(action); });
        localShortcuts.append(shortcut);
    }
}

QList<QHotkey*> MainUserUi::createHotkeys(const QList<KeyTables::Entry>& table, int source)
{
    QList<QHotkey*> keys;
    for (const KeyTables::Entry& entry : table) {
        auto* key = new QHotkey(QKeySequence(entry.keys), true, this);
        const KeyTables::Action action = entry.action;
        connect(key, &QHotkey::activated, this,
                [this, action, source] { keyAction(action, source); });
        if (KeyTables::isPad(action))
            connect(key, &QHotkey::released, this, [this, source] { padStop(source); });
        keys.append(key);
    }
    return keys;
}

void MainUserUi::initGlobalShortcut()
{
    globalHotkeys = createHotkeys(KeyTables::keyboard(), vexa::pc::ActionSourceKey);
    remoteCtrlHotkeys2 = createHotkeys(KeyTables::remoteType2(), vexa::pc::ActionSourceRemote);
    remoteCtrlHotkeys3 = createHotkeys(KeyTables::remoteType3(), vexa::pc::ActionSourceRemote);
    registerAll(remoteCtrlHotkeys2, false);
    registerAll(remoteCtrlHotkeys3, false);
}

void MainUserUi::onShortcutRangeChanged(int shortcut_range)
{
    if (shortcut_range != 0 && shortcut_range != 1)
        return;
    const bool global = shortcut_range == 1;
    for (QShortcut* shortcut : qAsConst(localShortcuts))
        shortcut->setEnabled(!global);
    registerAll(globalHotkeys, global);
    GlobalParams& params = GlobalParams::get();
    params.shortcut_range = shortcut_range;
    params.saveParams();
}

void MainUserUi::onRemoteCtrlEnabled(bool enabled)
{
    GlobalParams& params = GlobalParams::get();
    if (!enabled) {
        registerAll(remoteCtrlHotkeys2, false);
        registerAll(remoteCtrlHotkeys3, false);
        remoteCtrlType = -1;
    } else {
        const QVector<quint32> hid = vexa::pc::Util::findHidDevice();
        if (hid.contains(KeyTables::kRemoteType3Id)) {
            remoteCtrlType = 3;
            registerAll(remoteCtrlHotkeys3, true);
        } else if (hid.contains(KeyTables::kRemoteType2Id)) {
            remoteCtrlType = 2;
            registerAll(remoteCtrlHotkeys2, true);
        } else {
            remoteCtrlType = -1;
        }
    }
    params.shortcut_ext = enabled;
    params.saveParams();
}

// A remote controller plugged in after it was switched on is found at the next status update.
void MainUserUi::findRemoteCtrl()
{
    if (GlobalParams::get().shortcut_ext && remoteCtrlType < 1)
        onRemoteCtrlEnabled(true);
}

// Never gated on the awake state: a camera that fell asleep while steered must still stop.
void MainUserUi::padStop(int source)
{
    gimbalReportCount = source == vexa::pc::ActionSourceRemote ? kRemoteGimbalBand
                                                               : kKeyboardGimbalBand;
    directionHandler->dirCtrl(0);
}

// Runs `handler` with the trigger source set, so that its report names the key.
void MainUserUi::withSource(int source, const std::function<void()>& handler)
{
    actionSource = source;
    handler();
    actionSource = vexa::pc::ActionSourceMouse;
}

// An application shortcut held down repeats; its repeats belong to the camera its first press
// was for, and end with its key-up (keyReleaseEvent).
void MainUserUi::localKeyAction(int action)
{
    if (KeyTables::autoRepeats(static_cast<KeyTables::Action>(action))) {
        if (zoomHeldElsewhere())
            return;
        m_zoomHoldSn = camera.sn;
    }
    keyAction(action, vexa::pc::ActionSourceKey);
}

void MainUserUi::keyAction(int action, int source)
{
    const auto a = static_cast<KeyTables::Action>(action);
    // A running flow keeps its camera; the keys cannot take the window to another one.
    if (m_flowRunning && KeyTables::switchesCamera(a)) {
        qInfo() << "Camera switch refused: a flow is running";
        return;
    }
    if (a >= KeyTables::SelectDev1 && a <= KeyTables::SelectDev4) {
        const int n = a - KeyTables::SelectDev1;
        if (n < devBtnList.size())
            chooseCamera(devBtnList.at(n));
        return;
    }
    switch (a) {
    case KeyTables::SettingsToggle:
        if (settingsPanel->isOpen())
            settingsPanel->showCameraPage();
        else
            settingsPanel->openPanel();
        return;
    case KeyTables::SleepResume:
        withSource(source, [this] { on_devSleepResume(); });
        return;
    case KeyTables::PreviousDev:
        shortcutPreDev();
        return;
    case KeyTables::NextDev:
        shortcutNextDev();
        return;
    default:
        break;
    }
    if (camera.awake)
        awakeKeyAction(a, source);
}

void MainUserUi::awakeKeyAction(int action, int source)
{
    const auto a = static_cast<KeyTables::Action>(action);
    if (KeyTables::isPad(a)) {
        // Keys grabbed from the X server (global hot keys, the remote) report their release
        // wherever the keyboard is; the application's own shortcuts only while it has it.
        m_padKeyLocal = source == vexa::pc::ActionSourceKey
                        && GlobalParams::get().shortcut_range == 0;
        directionHandler->dirCtrl(KeyTables::padKey(a));
        return;
    }
    if (a >= KeyTables::Preset1 && a <= KeyTables::Preset3) {
        withSource(source, [this, a] { triggerPresetIfUsed(a - KeyTables::Preset1); });
        return;
    }
    switch (a) {
    case KeyTables::ZoomIn:
        zoomReportSource = source;
        zoomStep(kZoomStep, m_lastZoomInKeyMs);
        break;
    case KeyTables::ZoomOut:
        zoomReportSource = source;
        zoomStep(-kZoomStep, m_lastZoomOutKeyMs);
        break;
    case KeyTables::ZoomMax:
    case KeyTables::ZoomMin:
        zoomReportSource = vexa::pc::ActionSourceKey;
        ui->slZoom->setValue(a == KeyTables::ZoomMax ? ui->slZoom->maximum() : 0);
        break;
    case KeyTables::GimbalReset:
        withSource(source, [this] { on_pbGimbalReset_clicked(); });
        break;
    case KeyTables::AiLockToggle:
        withSource(source, [this] { on_pbAiTracking_clicked(); });
        break;
    case KeyTables::GestureZoomToggle:
    case KeyTables::GestureTargetToggle:
        withSource(vexa::pc::ActionSourceKey,
                   [this, a] { settingsPanel->toggleGesture(a == KeyTables::GestureZoomToggle); });
        break;
    default:
        break;
    }
}

// One step of at most ten a second per direction, whichever key asks for it.
void MainUserUi::zoomStep(int step, qint64& lastStepMs)
{
    const qint64 now = monotonicMs();
    if (lastStepMs != 0 && now - lastStepMs <= kZoomKeyIntervalMs)
        return;
    ui->slZoom->setValue(qBound(0, ui->slZoom->value() + step, 100));
    lastStepMs = now;
}

void MainUserUi::triggerPresetIfUsed(int index)
{
    if (index < presetBtnList.size() && presetBtnList.at(index)->used)
        presetBtnList.at(index)->triggerPresetPosition();
}

void MainUserUi::shortcutZoomIn()
{
    zoomStep(kZoomStep, m_lastZoomInKeyMs);
}

void MainUserUi::shortcutZoomOut()
{
    zoomStep(-kZoomStep, m_lastZoomOutKeyMs);
}

void MainUserUi::shortcutPreset1()
{
    triggerPresetIfUsed(0);
}

void MainUserUi::shortcutPreset2()
{
    triggerPresetIfUsed(1);
}

void MainUserUi::shortcutPreset3()
{
    triggerPresetIfUsed(2);
}

void MainUserUi::shortcutPreDev()
{
    if (devBtnList.isEmpty())
        return;
    const int current = selectedDevIndex();
    const int target = current < 0 ? devBtnList.size() - 1 : qMax(current - 1, 0);
    chooseCamera(devBtnList.at(target));
}

void MainUserUi::shortcutNextDev()
{
    if (devBtnList.isEmpty())
        return;
    const int current = selectedDevIndex();
    const int last = devBtnList.size() - 1;
    const int target = current < 0 ? last : qMin(current + 1, last);
    chooseCamera(devBtnList.at(target));
}
