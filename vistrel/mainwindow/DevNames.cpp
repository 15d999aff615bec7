#include "vistrel/mainwindow/DevNames.h"

namespace vexa::pc {

QString DevNames::lowestFree(const QStringList& taken)
{
    for (int n = 1; n <= kMaxNumber; ++n) {
        const QString name = QString::number(n);
        if (!taken.contains(name, Qt::CaseSensitive))
            return name;
    }
    return QString::number(kMaxNumber);
}

bool DevNames::isGenerated(const QString& name)
{
    if (name.isEmpty())
        return true;
    bool ok = false;
    name.toLongLong(&ok, 10);
    return ok;
}

}  // namespace vexa::pc
