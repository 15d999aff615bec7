#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QString>

namespace vexa::pc {

// What the identity queries make of a network camera's answer to "/query_device_info". An
// empty answer (none arrived, or it was no JSON object) gives the empty value of each.
class NetDeviceInfo
{
public:
    // "version" as text; null when the key is missing or holds no text.
    static QString version(const QJsonObject& answer);
    // "seqid" decoded from hexadecimal, other characters skipped; null when nothing decodes.
    static QByteArray uuid(const QJsonObject& answer);
    // The device information: the six texts copied ("" for a missing or non-text value),
    // "devsn" the answer's when not empty, else the last 14 characters of "seqid", "systype"
    // and "socver" as integers (0 when absent or not numbers).
    static QJsonObject devInfo(const QJsonObject& answer);
};

}  // namespace vexa::pc
