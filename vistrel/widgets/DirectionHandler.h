#pragma once

#include <QImage>
#include <QPoint>
#include <QWidget>

class QTimer;

// The round on-screen joystick that steers the gimbal: a knob image over a base image. While
// the mouse holds the knob it reports every 100 ms which of eight directions the knob points to
// (keyNumchanged) and the deflection as a unit direction scaled by a ratio 0..1 (ctrlRef); on
// release it reports a stop. Arrow keys drive it through dirCtrl(). The reports use the knob
// position and ratio of the last mouse event, which is also where the knob is drawn. Ticks
// while the held knob rests at the centre report nothing: a movement starts with the first
// deflection, and ends with the release or with the knob brought back to the centre.
//
// The enabled and disabled pictures are scaled when a diameter is set, never when the state
// changes: the window switches the state with every camera change, and smooth scaling there
// would cost the window's thread time at every switch.
class DirectionHandler : public QWidget
{
    Q_OBJECT

public:
    // Key numbers carried by keyNumchanged.
    enum KeyNum { Left = 0, UpLeft, Up, UpRight, Right, DownRight, Down, DownLeft, Stop };

    DirectionHandler(const QRect& geometry, QWidget* parent);

    // Puts the knob at the edge for Qt::Key_Left/Up/Right/Down, back to the centre for any
    // other value, and reports once.
    void dirCtrl(int key);
    void setBgDiameter(int d);
    void setSliderDiameter(int d);
    // A disabled pad is grey and ignores mouse and keys; disabling a held pad stops it.
    void setWidgetState(bool enabled);
    // Lets go of a held knob as a release does (one stop reported); nothing when none is held.
    // The mouse or key still down afterwards moves nothing until pressed again.
    void release();
    // The knob is held, by the mouse or by a key.
    bool held() const { return pressed; }
    bool heldByMouse() const;
    int getKeyNum() const;
    void calCtrlRef();
    static double pointDis(int x1, int y1, int x2, int y2);

    static const char* const dirNames[9];

signals:
    void keyNumchanged(int num);
    // y: vertical component, down positive; z: horizontal, right positive.
    void ctrlRef(double y, double z, bool first_press);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    struct Pictures
    {
        QImage base;
        QImage knob;
    };

    struct Knob
    {
        QPoint point;
        double ratio;
    };

    const Pictures& shown() const { return m_drawn[widgetEnabled ? 1 : 0]; }
    Knob knobAt(QPoint pos) const;
    void holdAt(QPoint pos);
    void tick();
    void loadImages();
    void scaleBases();
    void scaleKnobs();
    void releaseKnob();
    QPoint centre() const;

    QPoint curPos;
    QPoint lastPos;
    double ratio = 0.0;
    bool pressed = false;
    QTimer* repeatTimer;
    bool firstPress = false;
    // Index 0 disabled, 1 enabled: as loaded, and as drawn (at the diameters once set).
    Pictures m_loaded[2];
    Pictures m_drawn[2];
    int bgDiameter = -1;
    int sliderDiameter = -1;
    bool widgetEnabled = true;
};
