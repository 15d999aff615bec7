#pragma once

#include "vistrel/widgets/TickPopup.h"

#include <memory>

namespace Ui {
class AntiFlicker;
}

// The anti-flicker popup: off, 50 Hz or 60 Hz. Part of the family of choice popups; the
// settings panel does not open it (the camera image settings dialog has its own segments).
class AntiFlicker : public TickPopup
{
    Q_OBJECT

public:
    // Untranslated names by value (context "AntiFlicker").
    static const char* const kAntiFlickerType[3];

    explicit AntiFlicker(QWidget* parent = nullptr);
    ~AntiFlicker() override;

    // Shows the camera's mode; holds no value and emits nothing.
    void setUiAntiFlicker(int type);

signals:
    void antiFlickerChanged(int type);

private slots:
    void on_pbOff_clicked();
    void on_pbFiftyHz_clicked();
    void on_pbSixtyHz_clicked();

private:
    void announce(int value) override;
    void retranslate() override;

    std::unique_ptr<Ui::AntiFlicker> m_ui;
};
