#pragma once

#include "vistrel/widgets/TickPopup.h"

#include <memory>

namespace Ui {
class TrackingMode;
}

// The AI tracking-mode popup of the settings panel. On screen the entries read headroom,
// standard, motion; their values are those the camera takes.
class TrackingMode : public TickPopup
{
    Q_OBJECT

public:
    enum TrackingModeType : int { TrackingStandard = 0, TrackingHeadroom = 1, TrackingMotion = 2 };

    // Untranslated names by value, for the owner's row (context "TrackingMode").
    static const char* const kTrackingMode[3];

    explicit TrackingMode(QWidget* parent = nullptr);
    ~TrackingMode() override;

    // Shows the camera's mode; holds no value and emits nothing.
    void setUiTrackingMode(int type);
    // A mode the camera cannot take now: no tick, grey and not clickable.
    void disableTrackingType(TrackingModeType type);
    // Clickable again; the tick is not brought back.
    void enableTrackingType(TrackingModeType type);

signals:
    void trackingModeChanged(int type);

private slots:
    void on_pbHeadroomMode_clicked();
    void on_pbStandardMode_clicked();
    void on_pbMotionMode_clicked();

private:
    void announce(int value) override;
    void retranslate() override;

    std::unique_ptr<Ui::TrackingMode> m_ui;
};
