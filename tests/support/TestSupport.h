#pragma once

#include <QString>

namespace vexa::pc::test {

// Source tree root (fixtures, helper scripts), from the environment ctest sets.
QString sourceDir();

// Build tree root (the application under bin/, config/ beside it).
QString binaryDir();

}  // namespace vexa::pc::test
