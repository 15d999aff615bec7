#pragma once

// The committed translation files of the interface (language/Vistrel_<language>.ts), read as
// the tests need them.

#include <QList>
#include <QString>

namespace vexa::pc::test {

struct TranslationMessage
{
    QString context;
    QString source;
    QString translation;
    QString type;      // empty for a finished translation
    QString location;  // "file:line" from the source root, when the file records it

    // One line naming the message in `file`, for failure reports.
    QString describe(const QString& file) const;
};

struct TranslationFile
{
    QList<TranslationMessage> messages;
    QString error;  // empty when the file was read whole
};

// The path of a language's committed file in the source tree.
QString translationPath(const QString& language);

// Reads a translation file; locations are given relative to the source tree.
TranslationFile readTranslationFile(const QString& path);

}  // namespace vexa::pc::test
