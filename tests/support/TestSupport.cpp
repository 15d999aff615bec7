#include "tests/support/TestSupport.h"

#include <QFile>
#include <QtGlobal>

namespace vexa::pc::test {

QString sourceDir()
{
    return qEnvironmentVariable("KALVEN_TEST_SOURCE_DIR", QStringLiteral(KALVEN_SOURCE_DIR));
}

QString binaryDir()
{
    return qEnvironmentVariable("KALVEN_TEST_BINARY_DIR", QStringLiteral(KALVEN_BINARY_DIR));
}

QByteArray readFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    return file.readAll();
}

bool writeFile(const QString& path, const QByteArray& content)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(content) == content.size();
}

}  // namespace vexa::pc::test
