#include "main/LanguageChoice.h"

#include <QLocale>

namespace vexa::pc {

int languageTypeForLocale(const QLocale& locale)
{
    switch (locale.language()) {
    case QLocale::Chinese:
        return locale.country() == QLocale::China ? 1 : 2;
    case QLocale::Japanese:
        return 3;
    case QLocale::German:
        return 4;
    case QLocale::Spanish:
        return 5;
    default:
        return 0;
    }
}

}  // namespace vexa::pc
