#pragma once

#include <QVector>
#include <Qt>

namespace vexa::pc::platform {

// The X keysyms that stand for a Qt key, best first (a letter's lower-case keysym before its
// upper-case one); empty when X has no keysym for it. Which physical key produces a keysym is a
// question for the current keyboard map, not for this table.
QVector<unsigned long> x11KeysymsForQtKey(Qt::Key key);

}  // namespace vexa::pc::platform
