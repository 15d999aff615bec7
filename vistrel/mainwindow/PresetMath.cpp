#include "vistrel/mainwindow/PresetMath.h"

#include <algorithm>
#include <cmath>

namespace vexa::pc {

namespace {

// Default-name prefixes of every interface language, as the translations spell them.
const char* const kDefaultPrefixes[] = {
    "Preset Location ",          "\u9884\u7f6e\u4f4d ",
    "\u9810\u5b9a\u4f4d\u7f6e ", "\u30dd\u30b8\u30b7\u30e7\u30f3\u30e1\u30e2\u30ea ",
    "Voreingestellter ",         "Posici\u00f3n ",
};

}  // namespace

PresetMath::Speeds PresetMath::travelSpeeds(int dx, int dy, int dz, double speedRef)
{
    // A zero or negative factor from an edited settings file would give infinite or undefined
    // speeds; the default keeps the move sane.
    const double ref = speedRef > 0.0 ? speedRef : kDefaultSpeedRef;
    const double t =
        std::max({std::abs(dx) / ref, std::abs(dy) / ref, std::abs(dz) / ref, kMinTravelTime});
    return {dx / t, dy / t, dz / t};
}

QString PresetMath::defaultName(const QStringList& names, int id, const QString& prefix,
                                int slotCount)
{
    QString name = prefix + QString::number(id + 1);
    if (!names.contains(name, Qt::CaseSensitive))
        return name;
    for (int n = 1; n <= slotCount; ++n) {
        name = prefix + QString::number(n);
        if (!names.contains(name, Qt::CaseSensitive))
            return name;
    }
    return name;
}

QString PresetMath::withPrefix(const QString& name, const QString& prefix)
{
    for (const char* known : kDefaultPrefixes) {
        const QString start = QString::fromUtf8(known);
        if (!name.startsWith(start, Qt::CaseSensitive))
            continue;
        const QString number = name.mid(start.size());
        const bool digits = !number.isEmpty()
                            && std::all_of(number.begin(), number.end(), [](QChar c) {
                                   return c >= QLatin1Char('0') && c <= QLatin1Char('9');
                               });
        if (digits)
            return prefix + number;
    }
    return name;
}

}  // namespace vexa::pc
