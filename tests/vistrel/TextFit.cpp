#include "tests/vistrel/TextFit.h"

#include "tests/vistrel/ShownTexts.h"

#include <QAbstractItemView>
#include <QAbstractSlider>
#include <QComboBox>
#include <QFontMetricsF>
#include <QGlyphRun>
#include <QLabel>
#include <QPushButton>
#include <QRawFont>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionComboBox>
#include <QTableWidget>
#include <QTextDocument>
#include <QTextLayout>
#include <QtMath>

#include <algorithm>
#include <climits>

namespace vexa::pc::test {

namespace {

QString nameOf(const QWidget* widget)
{
    return widget->objectName().isEmpty() ? QString::fromLatin1(widget->metaObject()->className())
                                          : widget->objectName();
}

QString problem(const QWidget* widget, const QString& text, const QString& what)
{
    return QStringLiteral("%1 \"%2\": %3").arg(nameOf(widget), text, what);
}

// Inner parts of compound widgets (a combo box's list, a table's headers) are checked through
// their owner, not one by one.
bool insideCompound(const QWidget* widget, const QWidget* window)
{
    for (const QWidget* up = widget->parentWidget(); up && up != window; up = up->parentWidget()) {
        if (qobject_cast<const QComboBox*>(up) || qobject_cast<const QAbstractItemView*>(up))
            return true;
    }
    return false;
}

bool showsPicture(const QLabel* label)
{
    return !label->pixmap(Qt::ReturnByValue).isNull();
}

QRect labelContents(const QLabel* label)
{
    const int margin = label->margin();
    return label->contentsRect().adjusted(margin, margin, -margin, -margin);
}

// A text as drawn: an "&" marks the mnemonic and is not drawn, "&&" draws one "&".
// Where a label draws its text, in its own coordinates: the text's box aligned in the label's
// contents as QLabel aligns it, and the ink of its glyphs (taller CJK fallback lines included).
struct DrawnText
{
    QSize box;
    QRectF ink;
};

DrawnText drawnRichText(const QLabel* label, const QRect& room)
{
    QTextDocument document;
    document.setDefaultFont(label->font());
    document.setDocumentMargin(0);
    document.setHtml(label->text());
    if (label->wordWrap())
        document.setTextWidth(room.width());
    const QSize box(qCeil(document.idealWidth()), qCeil(document.size().height()));
    return {box, QRectF(QPointF(0, 0), QSizeF(box))};
}

DrawnText drawnPlainText(const QLabel* label, const QRect& room)
{
    QString text = label->buddy() ? withoutMnemonic(label->text()) : label->text();
    text.replace(QLatin1Char('\n'), QChar::LineSeparator);
    QTextLayout layout(text, label->font());
    QTextOption option;
    option.setWrapMode(label->wordWrap() ? QTextOption::WordWrap : QTextOption::NoWrap);
    layout.setTextOption(option);
    // Lines are stacked as QPainter stacks them for a label: whole pixels apart, with the
    // font's leading (which may be negative) between them.
    const qreal leading = QFontMetricsF(label->font()).leading();
    layout.beginLayout();
    qreal y = -leading;
    qreal widest = 0;
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(label->wordWrap() ? room.width() : INT_MAX / 4);
        y = qCeil(y + leading);
        line.setPosition(QPointF(0, y));
        y += line.height();
        widest = std::max(widest, line.naturalTextWidth());
    }
    layout.endLayout();
    // The glyphs' own outlines; a run's bounding rectangle is its whole line.
    QRectF ink;
    for (const QGlyphRun& run : layout.glyphRuns()) {
        const QVector<quint32> glyphs = run.glyphIndexes();
        const QVector<QPointF> positions = run.positions();
        for (int i = 0; i < glyphs.size(); ++i)
            ink |= run.rawFont().boundingRect(glyphs[i]).translated(positions[i]);
    }
    return {QSize(qCeil(widest), qCeil(y)), ink};
}

DrawnText drawnText(const QLabel* label)
{
    const QRect room = labelContents(label);
    DrawnText drawn = isRichText(label) ? drawnRichText(label, room) : drawnPlainText(label, room);
    const Qt::Alignment alignment = QStyle::visualAlignment(label->layoutDirection(),
                                                            label->alignment());
    const QRect box = QStyle::alignedRect(label->layoutDirection(), alignment, drawn.box, room);
    drawn.ink.translate(box.topLeft());
    return drawn;
}

// The ink of the label's text in its parent's coordinates, as far as the label shows it.
QRect labelTextRect(const QLabel* label)
{
    return drawnText(label).ink.toAlignedRect().intersected(label->rect()).translated(label->pos());
}

void checkLabel(const QLabel* label, QStringList& problems)
{
    if (label->text().isEmpty())
        return;
    const DrawnText drawn = drawnText(label);
    // A glyph's side bearing may reach a pixel beyond its advance, and antialiasing half a pixel
    // beyond the outline; neither is seen as a cut.
    const QRectF shown = QRectF(label->rect()).adjusted(-1.5, -1, 1.5, 1);
    if (drawn.ink.isEmpty() || shown.contains(drawn.ink))
        return;
    problems << problem(label, label->text(),
                        QStringLiteral("drawn at (%1, %2) %3 x %4 px, the label shows %5 x %6")
                            .arg(qFloor(drawn.ink.x()))
                            .arg(qFloor(drawn.ink.y()))
                            .arg(qCeil(drawn.ink.width()))
                            .arg(qCeil(drawn.ink.height()))
                            .arg(label->width())
                            .arg(label->height()));
}

void checkButton(const QPushButton* button, QStringList& problems)
{
    const QString text = withoutMnemonic(button->text());
    if (text.isEmpty())
        return;
    QStyleOptionButton option;
    option.initFrom(button);
    option.text = text;
    option.icon = button->icon();
    option.iconSize = button->iconSize();
    if (button->isFlat())
        option.features |= QStyleOptionButton::Flat;
    const QRect room = button->style()->subElementRect(QStyle::SE_PushButtonContents, &option,
                                                       button);
    // Text that comes near the border of one of our rounded buttons reads as cut. Qt's own
    // dialog buttons, which carry icons, are sized by Qt from their texts.
    const int clearance = button->icon().isNull() ? 5 : 3;
    int need = button->fontMetrics().horizontalAdvance(text) + 2 * clearance;
    if (!button->icon().isNull())
        need += button->iconSize().width() + 4;
    if (need > room.width())
        problems << problem(
            button, text,
            QStringLiteral("needs %1 px, the button has %2").arg(need).arg(room.width()));
}

void checkCombo(const QComboBox* combo, QStringList& problems)
{
    QStyleOptionComboBox option;
    option.initFrom(combo);
    option.editable = combo->isEditable();
    const QRect field = combo->style()->subControlRect(QStyle::CC_ComboBox, &option,
                                                       QStyle::SC_ComboBoxEditField, combo);
    for (int i = 0; i < combo->count(); ++i) {
        const int need = combo->fontMetrics().horizontalAdvance(combo->itemText(i));
        if (need > field.width())
            problems << problem(
                combo, combo->itemText(i),
                QStringLiteral("needs %1 px, the field has %2").arg(need).arg(field.width()));
    }
}

void checkTable(const QTableWidget* table, QStringList& problems)
{
    const int margin =
        2 * (table->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, table) + 1);
    for (int row = 0; row < table->rowCount(); ++row) {
        for (int column = 0; column < table->columnCount(); ++column) {
            const QTableWidgetItem* item = table->item(row, column);
            if (!item || item->text().isEmpty())
                continue;
            const int room = table->visualItemRect(item).width();
            const QFont font = item->data(Qt::FontRole).isValid() ? item->font() : table->font();
            const int need = QFontMetrics(font).horizontalAdvance(item->text()) + margin;
            if (room > 0 && need > room)
                problems << problem(
                    table, item->text(),
                    QStringLiteral("needs %1 px, its column has %2").arg(need).arg(room));
        }
    }
}

// What a neighbour covers: a label its drawn text, other controls their whole rectangle.
QRect coveredBy(const QWidget* sibling)
{
    if (const auto* label = qobject_cast<const QLabel*>(sibling))
        return label->text().isEmpty() || showsPicture(label) ? QRect() : labelTextRect(label);
    if (qobject_cast<const QAbstractButton*>(sibling) || qobject_cast<const QComboBox*>(sibling)
        || qobject_cast<const QAbstractSlider*>(sibling))
        return sibling->geometry();
    return {};
}

void checkNeighbours(const QLabel* label, QStringList& problems)
{
    const QWidget* parent = label->parentWidget();
    if (!parent || label->text().isEmpty() || showsPicture(label))
        return;
    const QRect text = labelTextRect(label);
    for (const QObject* child : parent->children()) {
        const auto* sibling = qobject_cast<const QWidget*>(child);
        if (!sibling || sibling == label || !sibling->isVisible())
            continue;
        const QRect covered = coveredBy(sibling);
        if (covered.intersects(text))
            problems << problem(label, label->text(),
                                QStringLiteral("runs into %1").arg(nameOf(sibling)));
    }
}

}  // namespace

QStringList textFitProblems(QWidget* window)
{
    QStringList problems;
    QList<QWidget*> widgets = window->findChildren<QWidget*>();
    widgets.prepend(window);
    for (QWidget* widget : qAsConst(widgets)) {
        if (!widget->isVisible() || insideCompound(widget, window))
            continue;
        widget->ensurePolished();
        if (auto* label = qobject_cast<QLabel*>(widget)) {
            if (showsPicture(label))
                continue;
            checkLabel(label, problems);
            checkNeighbours(label, problems);
        } else if (auto* button = qobject_cast<QPushButton*>(widget)) {
            checkButton(button, problems);
        } else if (auto* combo = qobject_cast<QComboBox*>(widget)) {
            checkCombo(combo, problems);
        } else if (auto* table = qobject_cast<QTableWidget*>(widget)) {
            checkTable(table, problems);
        }
    }
    problems.removeDuplicates();
    return problems;
}

}  // namespace vexa::pc::test
