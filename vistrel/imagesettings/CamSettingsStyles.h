#pragma once

#include <QString>

class QLabel;
class QPushButton;
class QSlider;

// The looks the camera image settings dialog switches between at run time: row labels, the
// three kinds of segment of a segmented choice, and sliders. The style sheets are built once
// and only read afterwards.
class CamSettingsStyles
{
public:
    enum class Segment { Left, Middle, Right };

    // How a segment that is not selected differs from its plain look.
    enum Variant {
        Plain = 0,
        FullBorder = 1,     // all four edges grey (the segment ends a row on that side)
        Greyed = 2,         // grey text: the choice is not available
        RightEdgeGrey = 4,  // a middle segment that ends a greyed row on its right
    };

    static const QString& label(bool enabled);
    static const QString& segment(Segment segment, bool selected);
    static const QString& slider(bool active);

    static void setLabel(QLabel* label, bool enabled);
    static void setSegment(QPushButton* button, Segment segment, bool selected,
                           int variants = Plain);
    static void setSlider(QSlider* slider, bool active);

    // A not-selected segment style changed by `variants`.
    static QString variant(const QString& notSelected, int variants);
};
