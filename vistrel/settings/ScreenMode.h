#pragma once

#include "vistrel/widgets/TickPopup.h"

#include <memory>

namespace Ui {
class ScreenMode;
}

// The screen-mode popup of the settings panel: landscape or portrait.
class ScreenMode : public TickPopup
{
    Q_OBJECT

public:
    // Untranslated names by value, for the owner's row (context "ScreenMode").
    static const char* const kScreenModeType[2];

    explicit ScreenMode(QWidget* parent = nullptr);
    ~ScreenMode() override;

    // Shows the camera's mode; holds no value and emits nothing.
    void setScreenModeType(int type);
    // The value last chosen.
    int getScreenModeType() const { return m_value; }

signals:
    void screenModeChanged(int screen_mode);

private slots:
    void on_pbLandscape_clicked();
    void on_pbPortrait_clicked();

private:
    void announce(int value) override;
    void retranslate() override;

    std::unique_ptr<Ui::ScreenMode> m_ui;
};
