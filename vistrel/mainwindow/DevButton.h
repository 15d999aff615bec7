#pragma once

#include "comm/GlobalParams.h"

#include <QPushButton>
#include <QRect>

class QMenu;

// One round, numbered button of the main window's device strip. It carries a copy of its
// camera's registry record, reports a click on a camera that is not the current one, and lets
// the user rename the camera from its context menu. The main window creates, numbers, styles
// and selects the buttons; it sets `bound` once a button holds a camera and `selected` while
// that camera is the current one.
class DevButton : public QPushButton
{
    Q_OBJECT

public:
    enum BtnStyleSheet {
        BtnStyleNone = 0,      // placeholder or not yet bound
        BtnStyleSelected = 1,  // the current camera
        BtnStyleNormal = 2,    // another camera
    };

    DevButton(int index, QWidget* parent);

    // The style sheet of a look; also used for the sleep overlay's camera buttons. Empty for
    // a value that is not a look.
    static QString styleSheetOf(int style);

    // Applies a look; other values are ignored.
    void setBtnStyle(int style);
    void setDevInfo(const vexa::pc::GlobalParams::DevInfo& info);
    // Sets the strip position and moves the button there.
    void modifyIndex(int newIndex);
    // Where button 0 sits, shared by all buttons; button i sits 80 px right of button i-1.
    static void setFirstGeometry(const QRect& geometry);
    void refreshGeometry();

    // The longest name that fits the button: characters are taken from the end while the text
    // is wider than 40 px in `metrics` and its local 8-bit form has at least 5 bytes.
    static QString fittedName(const QString& name, const QFontMetrics& metrics);

    vexa::pc::GlobalParams::DevInfo devInfo;
    int index;
    bool selected = false;
    bool bound = false;

signals:
    void devBtnSelected(DevButton* dev_btn);
    void devBtnNameChanged(DevButton* dev_btn);

public slots:
    void showMenu(const QPoint& point);
    void actionRename();
    void onDevBtnClicked();

protected:
    void changeEvent(QEvent* event) override;

private:
    QMenu* menu;
};
