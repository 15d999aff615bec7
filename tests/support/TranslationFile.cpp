#include "tests/support/TranslationFile.h"

#include "tests/support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QXmlStreamReader>

namespace vexa::pc::test {

QString TranslationMessage::describe(const QString& file) const
{
    QString text = QStringLiteral("%1: [%2] \"%3\"").arg(file, context, source);
    if (!location.isEmpty())
        text += QStringLiteral(" (%1)").arg(location);
    return text;
}

QString translationPath(const QString& language)
{
    return sourceDir() + QStringLiteral("/language/Vistrel_%1.ts").arg(language);
}

TranslationFile readTranslationFile(const QString& path)
{
    TranslationFile result;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        result.error = file.errorString();
        return result;
    }
    QXmlStreamReader xml(&file);
    QString context;
    TranslationMessage message;
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        const auto name = xml.name();
        if (name == QLatin1String("name")) {
            context = xml.readElementText();
        } else if (name == QLatin1String("message")) {
            message = TranslationMessage{context, {}, {}, {}, {}};
        } else if (name == QLatin1String("location") && message.location.isEmpty()) {
            // lupdate writes the source file relative to the translation file.
            const QString source = QFileInfo(path).dir().absoluteFilePath(
                xml.attributes().value(QLatin1String("filename")).toString());
            message.location = QDir(sourceDir()).relativeFilePath(source) + QLatin1Char(':')
                               + xml.attributes().value(QLatin1String("line")).toString();
        } else if (name == QLatin1String("source")) {
            message.source = xml.readElementText();
        } else if (name == QLatin1String("translation")) {
            message.type = xml.attributes().value(QLatin1String("type")).toString();
            message.translation = xml.readElementText();
            result.messages.append(message);
        }
    }
    if (xml.hasError())
        result.error = xml.errorString();
    return result;
}

}  // namespace vexa::pc::test
