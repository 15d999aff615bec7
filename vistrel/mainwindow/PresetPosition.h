#pragma once

#include "comm/DevInfo.h"

#include <QPushButton>
#include <QString>

#include <cstdint>

class QFontMetrics;
class QMenu;

// One preset slot of the main window: a button that stores the gimbal attitude, zoom and name
// of a preset. Clicking reports "trigger" for a stored slot and "add" for an empty one; the
// context menu of a stored slot offers update, delete and rename. The main window does the
// work; the button only keeps the values and reports what the user chose.
class PresetPosition : public QPushButton
{
    Q_OBJECT

public:
    enum Action : int {
        ActionDelete = 0,
        ActionUpdate = 1,
        ActionRename = 2,
        ActionTrigger = 3,
        ActionAdd = 4,
    };

    static constexpr int kMaxNameWidth = 136;

    PresetPosition(int index, const QString& name, QWidget* parent);
    ~PresetPosition() override;

    // Empties the slot; the caller sets the text.
    void reset();
    // What the slot holds, as the settings keep a preset: kept to put it back when the camera
    // refuses a change.
    vexa::pc::PrePosParam stored() const;
    // Takes the values back and shows them.
    void restore(const vexa::pc::PrePosParam& values);

    // Cuts whole characters from the end of `text` until it is at most `maxWidth` pixels wide
    // and at most the 47 bytes of UTF-8 a preset name may have.
    static QString fitName(const QString& text, const QFontMetrics& metrics, int maxWidth);

    QMenu* presetMenu = nullptr;
    int index = 0;
    int16_t x = 0;
    int16_t y = 0;
    int16_t z = 0;
    QString name;
    double zoom = 1.0;
    bool used = false;
    // Serial number of the camera whose slot this is; set by the window that fills the slot.
    QString cameraSn;
    // The name before the rename that ActionRename reports.
    QString renamedFrom;

signals:
    void presetAction(int action);

public slots:
    void triggerPresetPosition();
    void showMenu(const QPoint& point);
    void actionDelete();
    void actionUpdate();
    void actionRename();

protected:
    void changeEvent(QEvent* event) override;

private:
    void addMenuAction(const char* objectName, const char* text, void (PresetPosition::*slot)());
    void retranslateMenu();
};
