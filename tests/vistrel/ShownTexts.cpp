#include "tests/vistrel/ShownTexts.h"

#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QMenu>
#include <QTableWidget>
#include <QTextDocument>

namespace vexa::pc::test {

namespace {

void addLabel(const QLabel* label, QStringList& texts)
{
    if (!isRichText(label))
        texts << label->text();
}

void addCombo(const QComboBox* combo, QStringList& texts)
{
    for (int i = 0; i < combo->count(); ++i)
        texts << combo->itemText(i);
}

void addTable(const QTableWidget* table, QStringList& texts)
{
    for (int row = 0; row < table->rowCount(); ++row) {
        for (int column = 0; column < table->columnCount(); ++column) {
            if (const QTableWidgetItem* item = table->item(row, column))
                texts << item->text();
        }
    }
}

void addMenu(const QMenu* menu, QStringList& texts)
{
    for (const QAction* action : menu->actions()) {
        if (action->isVisible() && !action->isSeparator())
            texts << withoutMnemonic(action->text());
    }
}

}  // namespace

QString withoutMnemonic(QString text)
{
    text.replace(QLatin1String("&&"), QStringLiteral("\x01"));
    text.remove(QLatin1Char('&'));
    return text.replace(QStringLiteral("\x01"), QStringLiteral("&"));
}

bool isRichText(const QLabel* label)
{
    return label->textFormat() == Qt::RichText
           || (label->textFormat() == Qt::AutoText && Qt::mightBeRichText(label->text()));
}

QStringList shownTexts(QWidget* window)
{
    QStringList texts;
    // Only a window with a frame shows its title.
    const Qt::WindowType type = window->windowType();
    if (window->isWindow() && !window->windowFlags().testFlag(Qt::FramelessWindowHint)
        && type != Qt::Popup && type != Qt::ToolTip)
        texts << window->windowTitle();
    QList<QWidget*> widgets = window->findChildren<QWidget*>();
    widgets.prepend(window);
    for (const QWidget* widget : qAsConst(widgets)) {
        if (!widget->isVisible())
            continue;
        if (const auto* label = qobject_cast<const QLabel*>(widget))
            addLabel(label, texts);
        else if (const auto* button = qobject_cast<const QAbstractButton*>(widget))
            texts << withoutMnemonic(button->text());
        else if (const auto* combo = qobject_cast<const QComboBox*>(widget))
            addCombo(combo, texts);
        else if (const auto* table = qobject_cast<const QTableWidget*>(widget))
            addTable(table, texts);
        else if (const auto* menu = qobject_cast<const QMenu*>(widget))
            addMenu(menu, texts);
    }
    texts.removeAll(QString());
    texts.removeDuplicates();
    return texts;
}

}  // namespace vexa::pc::test
