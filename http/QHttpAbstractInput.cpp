#include "http/QHttpAbstractInput.h"

#include "http/details/HttpReader.h"

#include <utility>

namespace qhttp {

const THeaderHash& QHttpAbstractInput::headers() const
{
    return reader().headers;
}

QString QHttpAbstractInput::httpVersion() const
{
    return reader().version;
}

bool QHttpAbstractInput::isSuccessful() const
{
    return reader().successful;
}

void QHttpAbstractInput::collectData(int atMost)
{
    mutableReader().collect(atMost);
}

const QByteArray& QHttpAbstractInput::collectedData() const
{
    return reader().collectedData;
}

details::HttpReader& QHttpAbstractInput::mutableReader()
{
    return const_cast<details::HttpReader&>(std::as_const(*this).reader());
}

}  // namespace qhttp
