#include "vistrel/widgets/PopupStyles.h"

#include <QStringList>

namespace {

QString rule(const char* selector, const QStringList& declarations)
{
    return QString::fromLatin1(selector) + QLatin1String(" {\n    ")
           + declarations.join(QLatin1String(";\n    ")) + QLatin1String(";\n}\n");
}

const QString kBorder = QStringLiteral("border: rgb(240, 240, 240)");
const QString kBackground = QStringLiteral("background-color: rgb(30, 30, 30)");
const QString kBlack = QStringLiteral("background-color: rgb(0, 0, 0)");

QString container(bool withTextColour)
{
    QStringList base;
    if (withTextColour)
        base << QStringLiteral("color: rgb(255, 255, 255)");
    base << kBorder << kBackground;
    return rule("QWidget", base) + rule("QWidget:hover", {kBlack});
}

// A button whose text starts `indent` px from the left edge and, when `rightPad` is given,
// keeps that much room on the right; `interactive` adds the hover and pressed looks.
QString entryButton(const char* colour, int indent, int rightPad, bool interactive)
{
    QStringList base{QStringLiteral("color: %1").arg(QLatin1String(colour)), kBorder, kBackground,
                     QStringLiteral("padding-left: %1px").arg(indent)};
    if (rightPad > 0)
        base << QStringLiteral("padding-right: %1px").arg(rightPad);
    base << QStringLiteral("text-align: left");
    QString style = rule("QPushButton", base);
    if (!interactive)
        return style;
    // Pressed: the text sinks by 2 px and moves 2 px right (with a right padding, towards it).
    QStringList pressed{
        kBlack, QStringLiteral("padding-left: %1px").arg(rightPad > 0 ? indent - 2 : indent + 2)};
    if (rightPad > 0)
        pressed << QStringLiteral("padding-right: %1px").arg(rightPad + 2);
    pressed << QStringLiteral("padding-top: 2px");
    return style + rule("QPushButton:hover", {kBlack}) + rule("QPushButton:pressed", pressed);
}

}  // namespace

const QString& PopupStyles::modeContainer()
{
    static const QString style = container(true);
    return style;
}

const QString& PopupStyles::antiFlickerContainer()
{
    static const QString style = QStringLiteral("border-color: rgb(240, 240, 240);\n"
                                                "color: rgb(255, 255, 255);\n"
                                                "background-color: rgb(30, 30, 30);");
    return style;
}

const QString& PopupStyles::moreContainer()
{
    static const QString style = container(false);
    return style;
}

const QString& PopupStyles::modeButton()
{
    static const QString style = entryButton("rgb(255, 255, 255)", 40, 20, true);
    return style;
}

const QString& PopupStyles::disabledTrackingButton()
{
    static const QString style = entryButton("rgb(102, 102, 102)", 40, 20, false);
    return style;
}

const QString& PopupStyles::textButton()
{
    static const QString style = entryButton("#FFFFFF", 20, 0, true);
    return style;
}

const QString& PopupStyles::disabledTextButton()
{
    static const QString style = entryButton("#666666", 20, 0, true);
    return style;
}
