#pragma once

#include "vistrel/widgets/PopupFrame.h"

#include <memory>

namespace Ui {
class ForMoreUi;
}

// The "more" panel of the settings panel: export the camera's log, open the upgrade manual,
// upgrade from a local package (with a help sign beside it) and restore the factory settings.
// It performs none of them: each click emits its signal for the main window and hides the
// panel.
class ForMoreUi : public PopupFrame
{
    Q_OBJECT

public:
    explicit ForMoreUi(QWidget* parent = nullptr);
    ~ForMoreUi() override;

    // The entries that need a usable camera follow `enabled`; the upgrade manual always works.
    void setDisplayState(bool enabled);

signals:
    void exportLog();
    void manualUpgrade();
    void restoreFactorySetting();
    void upgradeManual();
    void upgradeHelp();

private slots:
    void on_pbExportLog_clicked();
    void on_pbUpgradeManual_clicked();
    void on_pbFirmwareUpgrade_clicked();
    void on_pbRestoreFactory_clicked();
    void on_pbFirmwareUpgradeHelp_clicked();

private:
    void retranslate() override;
    // The help sign stands 5 px after the end of the firmware-upgrade text, in every language.
    void placeHelpButton();

    std::unique_ptr<Ui::ForMoreUi> m_ui;
};
