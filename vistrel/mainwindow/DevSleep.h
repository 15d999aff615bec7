#pragma once

#include <QList>
#include <QWidget>

#include <array>

class QPushButton;

namespace Ui {
class DevSleep;
}

// The overlay that covers the whole main window while the current camera sleeps: a message,
// a Resume button and a row of up to four camera buttons with which the user switches to
// another camera. It only reports: devChanged(index) when another camera's button is clicked,
// devResumed() when Resume is accepted. The main window keeps the buttons in step with its
// device strip and marks the current one with selectDev().
class DevSleep : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kMaxButtons = 4;
    // Resume is ignored this long after the Sleep button put the camera at that index to sleep.
    static constexpr qint64 kResumeGuardMs = 3000;

    explicit DevSleep(QWidget* parent);
    ~DevSleep() override;

    // Monotonic milliseconds: the clock of sleepTime, which wall-clock changes do not move.
    static qint64 clockMs();

    void addDevButton(int index, const QString& name);
    void appendDevButton(const QString& name);
    void deleteDevButton(int index);
    void selectDev(int index);
    void changeDevName(int index, const QString& name);

    // Per overlay index, when (clockMs()) the main window's Sleep button last put that camera
    // to sleep; 0 when never. Written by the main window.
    std::array<qint64, kMaxButtons> sleepTime{};

signals:
    void devChanged(int index);
    void devResumed();

public slots:
    void on_pbDevResume_clicked();
    void onDevBtnClicked();

protected:
    void changeEvent(QEvent* event) override;

private:
    void placeButtons();
    void applyLooks(int selectedIndex);

    Ui::DevSleep* ui;
    int curIndex = 0;
    QList<QPushButton*> btnList;
};
