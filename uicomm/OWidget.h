#pragma once

#include <QPoint>
#include <QWidget>

// Base of the application's own dialogs: a frameless window with rounded corners that the
// user moves by dragging anywhere on it with the left mouse button. The subclasses set the
// window flags and modality; this class only adds the dragging, the corner mask and the
// placement a modal run starts with.
class OWidget : public QWidget
{
    Q_OBJECT

public:
    explicit OWidget(QWidget* parent);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

    // Centres the shown window on its parent widget (integer halving of the last-pixel edges,
    // as the dialogs have always been placed); without a parent the window system's placement
    // stays.
    void centreOnParent();

private:
    static constexpr int kCornerRadius = 10;

    bool pressed = false;
    QPoint pressGlobalPos;
    QPoint pressWindowPos;
    const bool roundCorners = true;
};
