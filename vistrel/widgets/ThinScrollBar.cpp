#include "vistrel/widgets/ThinScrollBar.h"

#include <QScrollBar>

namespace {

const char kStyle[] =
    "QScrollBar:vertical { width: 6px; background: transparent; margin: 0px; }\n"
    "QScrollBar::handle:vertical { background-color: rgb(102, 102, 102); border-radius: 2px;"
    " min-height: 50px; }\n"
    "QScrollBar::add-line:vertical, QScrollBar::sub-line:vertical { height: 0px; border: none; }\n"
    "QScrollBar::add-page:vertical, QScrollBar::sub-page:vertical { background: none; }\n";

}  // namespace

void ThinScrollBar::apply(QScrollBar* bar)
{
    bar->setStyleSheet(QLatin1String(kStyle));
}
