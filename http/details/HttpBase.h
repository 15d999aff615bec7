#pragma once

#include "http/HttpTypes.h"

#include <QString>

namespace qhttp::details {

// What every message record holds, incoming or outgoing.
struct HttpBase
{
    QString version = QStringLiteral("1.1");  // without the "HTTP/" prefix
    THeaderHash headers;                      // lower-case names
};

}  // namespace qhttp::details
