#include "tests/support/TestSupport.h"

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

}  // namespace vexa::pc::test
