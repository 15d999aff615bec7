#include "uvc/net/NetDeviceInfo.h"

#include <QJsonValue>

namespace vexa::pc {

namespace {

const char* const kTextKeys[] = {"product", "branch", "platform", "status", "version", "seqid"};
const char* const kNumberKeys[] = {"systype", "socver"};
constexpr int kSnLength = 14;

QString text(const QJsonObject& answer, const char* key)
{
    return answer.value(QLatin1String(key)).toString();
}

}  // namespace

QString NetDeviceInfo::version(const QJsonObject& answer)
{
    return text(answer, "version");
}

QByteArray NetDeviceInfo::uuid(const QJsonObject& answer)
{
    const QByteArray id = QByteArray::fromHex(text(answer, "seqid").toLatin1());
    return id.isEmpty() ? QByteArray() : id;
}

QJsonObject NetDeviceInfo::devInfo(const QJsonObject& answer)
{
    if (answer.isEmpty())
        return {};
    QJsonObject info;
    for (const char* key : kTextKeys)
        info.insert(QLatin1String(key), text(answer, key));
    const QString sn = text(answer, "devsn");
    info.insert(QStringLiteral("devsn"),
                sn.isEmpty() ? text(answer, "seqid").right(kSnLength) : sn);
    for (const char* key : kNumberKeys)
        info.insert(QLatin1String(key), answer.value(QLatin1String(key)).toInt(0));
    return info;
}

}  // namespace vexa::pc
