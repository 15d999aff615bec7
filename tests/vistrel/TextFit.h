#pragma once

// Finds the texts of a window that a person would see cut or colliding: a label or button text
// wider than the room its widget gives it, wrapped text taller than its label, a combo-box entry
// wider than its field, or the drawn text of one control running into a neighbour. Widths come
// from the widgets' own fonts (after their style sheets) and the style's content rectangles.

#include <QString>
#include <QStringList>

class QWidget;

namespace vexa::pc::test {

// One line per problem, naming the widget by its object name (or class) and quoting the text.
QStringList textFitProblems(QWidget* window);

}  // namespace vexa::pc::test
