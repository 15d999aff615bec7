#pragma once

#include <QObject>
#include <QPoint>
#include <QString>

class CamSettings;
class GimbalCtrlPanel;
class QWidget;
class ZoomCtrlPanel;

namespace vexa::pc {
class UvcDevice;
}

// The settings panel's three dialogs: the initial position, the gesture zoom factor and the
// camera image settings, each opened from its row and run modally. The panel owns one of these
// and tells it the current camera; the dialogs are windows of their own, without parent, and
// go with it. User-interface thread only.
class SettingDialogs : public QObject
{
    Q_OBJECT

public:
    // Where a dialog opens: beside its row, the row's corner mapped as if the panel did not
    // scroll (see PopupPlacement::dialogPosition).
    struct Anchor
    {
        QPoint rowBottomRight;
        int scroll = 0;
        int panelTop = 0;
    };

    explicit SettingDialogs(const QString& sn);
    ~SettingDialogs() override;

    GimbalCtrlPanel* initPosition() const { return m_initPosition; }
    ZoomCtrlPanel* gestureZoom() const { return m_gestureZoom; }
    CamSettings* imageSettings() const { return m_imageSettings; }

    // The camera of the next runs; empty for none.
    void setCamera(const QString& sn);
    // While the image settings run they follow the current camera, unless that camera's
    // firmware has no image settings.
    void followCamera(vexa::pc::UvcDevice& device);
    // The camera fell asleep or left: the dialogs hide, their runs go on hidden.
    void hideAll();

    // Each returns when its run ends; the owner may be gone by then.
    void runImageSettings();
    // The gesture zoom factor dialog opens at the factor `device` has stored, previewed on it.
    void readGestureZoom(vexa::pc::UvcDevice& device);
    void runGestureZoom(const Anchor& anchor);
    void runInitPosition(const Anchor& anchor);

private:
    // Shows the camera's gesture zoom factor as a zoom and hands the dialog the factor read
    // (NaN when the read failed); the ratio shown, or none.
    float previewGestureZoom(vexa::pc::UvcDevice& device);
    // Shows a dialog beside its row, kept on the screen.
    static void place(QWidget* dialog, const Anchor& anchor);

    GimbalCtrlPanel* m_initPosition;
    ZoomCtrlPanel* m_gestureZoom;
    CamSettings* m_imageSettings;
    // The image settings were opened and their run has not ended.
    bool m_imageSettingsOpen = false;
};
