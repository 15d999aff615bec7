#include "vistrel/mainwindow/SettingsPanelHost.h"

#include "vistrel/mainwindow/PanelPlacement.h"
#include "vistrel/settings/SystemSettingUi.h"
#include "vistrel/widgets/SharedIcons.h"

#include <QGuiApplication>
#include <QPushButton>
#include <QScreen>

#include <optional>
#include <utility>

using vexa::pc::CameraStatus;
using vexa::pc::PanelPlacement;
using vexa::pc::StatusFields;

namespace {

// The page buttons' looks: the active page on white, the other on black.
struct PageLook
{
    const char* cameraIcon;
    const char* cameraStyle;
    const char* settingIcon;
    const char* settingStyle;
};

const PageLook kCameraPage = {
    ":/source/vistrel/icon/btn_vistrel_control_p@3x.png", "background-color: white",
    ":/source/vistrel/icon/btn_vistrel_setting_n@3x.png", "background-color: black"};
const PageLook kSettingPage = {
    ":/source/vistrel/icon/btn_vistrel_control_n@3x.png", "background-color: black",
    ":/source/vistrel/icon/btn_vistrel_setting_p@3x.png", "background-color: white"};

}  // namespace

SettingsPanelHost::SettingsPanelHost(QWidget* window, QPushButton* cameraPage,
                                     QPushButton* settingPage)
    : QObject(window)
    , m_window(window)
    , m_cameraPage(cameraPage)
    , m_settingPage(settingPage)
{
    m_panel = new SystemSettingUi(nullptr);
    m_panel->setParent(window, Qt::Window | Qt::FramelessWindowHint | Qt::WindowCloseButtonHint);
    SharedIcons::prepare(
        {QLatin1String(kSettingPage.cameraIcon), QLatin1String(kSettingPage.settingIcon)});
    lightPage(false);
    for (const QScreen* screen : QGuiApplication::screens()) {
        const QRect area = screen->geometry();
        m_screenMinX = qMin(m_screenMinX, area.x());
        m_screenMaxX = qMax(m_screenMaxX, area.x() + area.width());
    }
}

SettingsPanelHost::~SettingsPanelHost()
{
    deletePanel();
}

void SettingsPanelHost::deletePanel()
{
    delete m_panel;
    m_panel = nullptr;
}

void SettingsPanelHost::lightPage(bool settings)
{
    const PageLook& look = settings ? kSettingPage : kCameraPage;
    m_cameraPage->setIcon(SharedIcons::of(QLatin1String(look.cameraIcon)));
    m_cameraPage->setStyleSheet(QLatin1String(look.cameraStyle));
    m_settingPage->setIcon(SharedIcons::of(QLatin1String(look.settingIcon)));
    m_settingPage->setStyleSheet(QLatin1String(look.settingStyle));
}

bool SettingsPanelHost::isOpen() const
{
    return m_panel && m_panel->isVisible();
}

void SettingsPanelHost::openPanel()
{
    if (!m_panel)
        return;
    if (!m_panel->isVisible()) {
        lightPage(true);
        m_panel->show();
    }
    place(true);
}

void SettingsPanelHost::showCameraPage()
{
    lightPage(false);
    if (m_panel)
        m_panel->hide();
}

void SettingsPanelHost::closePanel()
{
    if (m_panel)
        m_panel->close();
}

void SettingsPanelHost::hidePopups()
{
    if (m_panel)
        m_panel->hideSecondMenu();
}

// Where the panel would cover part of the window (a screen narrower than the window and the
// panel beside it on either side, 1366 px among them), the window moves over, when the screen
// has room for both side by side.
void SettingsPanelHost::place(bool mayMoveWindow)
{
    const QRect frame = m_window->frameGeometry();
    const PanelPlacement::Frame window{frame.left(), frame.left() + frame.width(), frame.top()};
    const QScreen* primary = QGuiApplication::primaryScreen();
    const PanelPlacement::Desktop desktop{m_screenMinX, m_screenMaxX,
                                          primary ? primary->geometry().width() : 0};
    QList<QRect> areas;
    for (const QScreen* s : QGuiApplication::screens())
        areas.append(s->availableGeometry());
    const QRect home = m_window->screen()->availableGeometry();
    const QSize panel = m_panel->frameGeometry().size();
    const QPoint at = PanelPlacement::placeOnScreens(window, panel, desktop, areas, home);
    const std::optional<int> windowLeft =
        mayMoveWindow ? PanelPlacement::windowLeftBeside(window, at, panel, home) : std::nullopt;
    if (!windowLeft) {
        m_panel->move(at);
        return;
    }
    const int shift = *windowLeft - frame.left();
    m_window->move(m_window->pos() + QPoint(shift, 0));
    m_panel->move(PanelPlacement::placeOnScreens(
        {window.left + shift, window.right + shift, window.top}, panel, desktop, areas, home));
}

void SettingsPanelHost::followWindowState()
{
    if (!m_panel)
        return;
    if (m_window->isMinimized()) {
        if (m_panel->isVisible()) {
            m_hiddenWithWindow = true;
            m_panel->hide();
        }
    } else if (m_hiddenWithWindow) {
        m_hiddenWithWindow = false;
        m_panel->show();
        place(false);
    }
}

void SettingsPanelHost::followWindowMove()
{
    if (isOpen())
        place(false);
}

QJsonObject SettingsPanelHost::firmwareInfo() const
{
    if (!m_panel)
        return {};
    return m_panel->is4K ? m_panel->fwInfo4K : m_panel->fwInfo;
}

void SettingsPanelHost::offerSoftwareUpgrade()
{
    if (m_panel)
        m_panel->enableSoftwareUpgrade(true);
}

void SettingsPanelHost::toggleGlobalHotkeys()
{
    if (m_panel)
        m_panel->on_pbGlobalHotkeys_clicked();
}

void SettingsPanelHost::toggleGesture(bool zoom)
{
    if (!m_panel)
        return;
    if (zoom)
        m_panel->on_pbGestureCtrlZoom_clicked();
    else
        m_panel->on_pbGestureCtrlTarget_clicked();
}

void SettingsPanelHost::setDevState(bool awake)
{
    if (m_panel)
        m_panel->setDevState(awake);
}

void SettingsPanelHost::setCamera(const QString& sn, CameraStatus* status)
{
    if (m_panel)
        m_panel->setCurrentUvcDevSn(sn, status);
}

void SettingsPanelHost::pushStatus(const StatusFields& fields)
{
    if (!m_panel)
        return;
    using Setter = void (SystemSettingUi::*)(int);
    const std::pair<StatusFields::Field, Setter> pushes[] = {
        {StatusFields::SleepTime, &SystemSettingUi::setDevAutoSleep},
        {StatusFields::GestureControl, &SystemSettingUi::setGestureCtrlStateOld},
        {StatusFields::ScreenMode, &SystemSettingUi::setScreenModeState},
        {StatusFields::NoiseCancellation, &SystemSettingUi::setNoiseCancellation},
        {StatusFields::PortraitMode, &SystemSettingUi::setPortraitMode},
    };
    for (const auto& [field, setter] : pushes) {
        if (const std::optional<int> value = fields.value(field))
            (m_panel->*setter)(*value);
    }
}
