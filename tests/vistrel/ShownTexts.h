#pragma once

// The texts a person reads in a window: its title (when it has a frame), and the texts of its
// visible labels (plain text), push buttons, combo-box entries, table cells and menu entries.

#include <QStringList>

class QLabel;
class QWidget;

namespace vexa::pc::test {

QStringList shownTexts(QWidget* window);

// A button or buddy text as drawn: "&" marks the shortcut letter, "&&" draws one "&".
QString withoutMnemonic(QString text);

// Whether a label lays its text out as rich text.
bool isRichText(const QLabel* label);

}  // namespace vexa::pc::test
