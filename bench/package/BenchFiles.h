#pragma once

#include <QByteArray>
#include <QString>

namespace vexa::pc::bench {

// Whole files for the benchmarks' inputs and outputs.
bool writeFile(const QString& path, const QByteArray& data);
// Empty when the file cannot be read.
QByteArray readFile(const QString& path);

}  // namespace vexa::pc::bench
