#pragma once

#include <QWidget>

// The main window. This first version is only the frame that start-up creates and shut-down
// closes; the device list, controls and flows hang off it.
class MainUserUi : public QWidget
{
    Q_OBJECT

public:
    explicit MainUserUi(QWidget* parent = nullptr);
    ~MainUserUi() override;

    // Installed on the whole application: sees every event and consumes none.
    bool eventFilter(QObject* watched, QEvent* event) override;

protected:
    void closeEvent(QCloseEvent* event) override;
};
