#pragma once

#include <QByteArray>
#include <QString>

namespace vexa::pc::fuzz {

// The name a package file is stored under, made from its own header (product, branch,
// platform, version), so that the name checks of the verifier pass and the fuzzer reaches
// what follows them; `platform` replaces the header's when given. Bytes too short for a
// header give the name of the test packages.
QString packageFileName(const QByteArray& file, const QString& platform = {});

}  // namespace vexa::pc::fuzz
