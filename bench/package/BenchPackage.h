#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>

namespace vexa::pc::bench {

// Builds valid upgrade packages for the benchmarks with the package records themselves (the
// verification then checks the result).
class BenchPackage
{
public:
    using Part = QPair<quint32, QByteArray>;  // module id and data

    // A camera package of the camera modules given.
    static QByteArray cameraPackage(const QList<Part>& modules);
    // A package "Kalven_vuro_2P" / "XB_E" / "SSC339G", version 1.2.3.4, of the modules given.
    static QByteArray package(const QList<Part>& modules);
    static QString fileName();
};

}  // namespace vexa::pc::bench
