#include "vistrel/imagesettings/CamSettingsStyles.h"

#include <QHash>
#include <QLabel>
#include <QPushButton>
#include <QSlider>

namespace {

const QString kWhiteText = QStringLiteral("color: #FFFFFF;");
const QString kGreyText = QStringLiteral("color: #7C7C7C;");
const QString kFullBorder = QStringLiteral("border-color: #666666;");
// Middle segments: grey top and bottom, the dark background's colour left and right so that
// neighbouring segments share one edge.
const QString kMiddleEdges = QStringLiteral("border-color: #666666 #141414 #666666 #141414;");
const QString kMiddleEdgesRightGrey =
    QStringLiteral("border-color: #666666 #141414 #666666 #666666;");

QString labelStyle(const QString& colour)
{
    return QStringLiteral("QLabel {\n    background: transparent;\n    %1\n}\n").arg(colour);
}

// Corners: which corners are rounded; padding: extra room left and right (right segments).
QString segmentStyle(bool selected, const QString& edges, const QString& corners, bool padded)
{
    QString base = selected ? QStringLiteral("    background: #FFFFFF;\n    color: #262626;\n"
                                             "    border: 2px solid #FFFFFF;\n")
                            : QStringLiteral("    background: #141414;\n    ") + kWhiteText
                                  + QStringLiteral("\n    border: 2px solid #666666;\n    ") + edges
                                  + QLatin1Char('\n');
    base += corners + QStringLiteral("    font-size: 14px;\n");
    if (padded)
        base += QStringLiteral("    padding-left: 4px;\n    padding-right: 4px;\n");
    // Pressed, the text sinks by 1 px and moves right.
    const QString pressed = padded
                                ? QStringLiteral("    padding-top: 1px;\n    padding-left: 6px;\n")
                                : QStringLiteral("    padding-top: 1px;\n    padding-left: 2px;\n");
    return QStringLiteral("QPushButton {\n") + base + QStringLiteral("}\nQPushButton:pressed {\n")
           + pressed + QStringLiteral("}\n");
}

const QString kLeftCorners =
    QStringLiteral("    border-top-left-radius: 14px;\n    border-bottom-left-radius: 14px;\n");
const QString kRightCorners =
    QStringLiteral("    border-top-right-radius: 14px;\n    border-bottom-right-radius: 14px;\n");
const QString kSquareCorners = QStringLiteral("    border-radius: 0px;\n");

// A 20 px groove with a 4 px bar: filled part `filled`, the rest `rest`, a round 12 px handle.
QString sliderStyle(const char* filled, const char* rest, const char* handle)
{
    return QStringLiteral(
               "QSlider::groove:horizontal {\n    height: 20px;\n    background: transparent;\n}\n"
               "QSlider::sub-page:horizontal {\n    background: %1;\n    margin: 8px 0px;\n"
               "    border-radius: 2px;\n}\n"
               "QSlider::add-page:horizontal {\n    background: %2;\n    margin: 8px 0px;\n"
               "    border-radius: 2px;\n}\n"
               "QSlider::handle:horizontal {\n    background: %3;\n    width: 12px;\n"
               "    margin: 4px 0px;\n    border-radius: 6px;\n}\n")
        .arg(QLatin1String(filled), QLatin1String(rest), QLatin1String(handle));
}

}  // namespace

const QString& CamSettingsStyles::label(bool enabled)
{
    static const QString on = labelStyle(kWhiteText);
    static const QString off = labelStyle(kGreyText);
    return enabled ? on : off;
}

const QString& CamSettingsStyles::segment(Segment segment, bool selected)
{
    static const QString styles[3][2] = {
        {segmentStyle(false, QStringLiteral("border-color: #666666 #141414 #666666 #666666;"),
                      kLeftCorners, false),
         segmentStyle(true, QString(), kLeftCorners, false)},
        {segmentStyle(false, kMiddleEdges, kSquareCorners, false),
         segmentStyle(true, QString(), kSquareCorners, false)},
        {segmentStyle(false, QStringLiteral("border-color: #666666 #666666 #666666 #141414;"),
                      kRightCorners, true),
         segmentStyle(true, QString(), kRightCorners, true)},
    };
    return styles[static_cast<int>(segment)][selected ? 1 : 0];
}

const QString& CamSettingsStyles::slider(bool active)
{
    static const QString on = sliderStyle("red", "rgb(124, 124, 124)", "#FFFFFF");
    static const QString off = sliderStyle("rgb(56, 56, 56)", "rgb(64, 64, 64)",
                                           "rgb(192, 192, 192)");
    return active ? on : off;
}

QString CamSettingsStyles::variant(const QString& notSelected, int variants)
{
    QString style = notSelected;
    if (variants & RightEdgeGrey)
        style.replace(kMiddleEdges, kMiddleEdgesRightGrey);
    if (variants & FullBorder) {
        const int at = style.indexOf(QLatin1String("border-color: "));
        if (at >= 0)
            style.replace(at, style.indexOf(QLatin1Char(';'), at) + 1 - at, kFullBorder);
    }
    if (variants & Greyed)
        style.replace(kWhiteText, kGreyText);
    return style;
}

void CamSettingsStyles::setLabel(QLabel* label, bool enabled)
{
    label->setStyleSheet(CamSettingsStyles::label(enabled));
}

void CamSettingsStyles::setSegment(QPushButton* button, Segment seg, bool selected, int variants)
{
    if (selected || variants == Plain) {
        button->setStyleSheet(segment(seg, selected));
        return;
    }
    // The variants in use are few: each is derived once and kept.
    static QHash<int, QString> derived;
    const int key = static_cast<int>(seg) * 16 + variants;
    auto found = derived.find(key);
    if (found == derived.end())
        found = derived.insert(key, variant(segment(seg, false), variants));
    button->setStyleSheet(*found);
}

void CamSettingsStyles::setSlider(QSlider* slider, bool active)
{
    slider->setStyleSheet(CamSettingsStyles::slider(active));
}
