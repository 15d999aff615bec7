#include "sim/SimText.h"

namespace vexa::pc::sim {

QString simLocationText(uint32_t locationId)
{
    return QStringLiteral("0x%1").arg(locationId, 8, 16, QLatin1Char('0'));
}

std::optional<qint64> parseSimNumber(const QString& text)
{
    QString digits = text.trimmed();
    const bool negative = digits.startsWith(QLatin1Char('-'));
    if (negative)
        digits.remove(0, 1);
    bool ok = false;
    qint64 value = 0;
    if (digits.startsWith(QLatin1String("0x"), Qt::CaseInsensitive))
        value = digits.mid(2).toLongLong(&ok, 16);
    else
        value = digits.toLongLong(&ok, 10);
    if (!ok || digits.isEmpty() || digits.startsWith(QLatin1Char('+'))
        || digits.startsWith(QLatin1Char('-')))
        return std::nullopt;
    return negative ? -value : value;
}

}  // namespace vexa::pc::sim
