#pragma once

#include <QString>
#include <QStringList>

namespace vexa::pc {

// How the device strip names cameras: a camera without a name of its own gets the lowest of
// "1" to "10" that no button shows yet.
class DevNames
{
public:
    static constexpr int kMaxNumber = 10;

    // The first of "1" ... "10" not in `taken` (exact comparison); "10" when all are taken.
    static QString lowestFree(const QStringList& taken);
    // An empty name or one that reads as a base-10 integer is a generated one and is replaced.
    static bool isGenerated(const QString& name);
};

}  // namespace vexa::pc
