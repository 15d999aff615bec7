#include "http/details/HttpReader.h"

#include <limits>

namespace qhttp::details {

namespace {

constexpr qint64 kMaxCollectable = std::numeric_limits<int>::max() - 4096;

}  // namespace

void HttpReader::collect(int atMost)
{
    collectRequired = true;
    collectCapacity = atMost;
    collectedData.clear();
    if (atMost > 0)
        collectedData.reserve(atMost);
}

HttpReader::BodyRoute HttpReader::takeBody(const char* chunk, size_t length)
{
    if (readState == kReadComplete)
        return BodyRoute::Dropped;
    readState = kReadBody;
    if (!collectRequired)
        return BodyRoute::Emit;
    const qint64 total = qint64(collectedData.size()) + qint64(length);
    if (collectCapacity > 0 && total > collectCapacity)
        return BodyRoute::Overflow;
    // Without a limit the body is still bounded by what one QByteArray can hold; a peer that
    // sends more gets the message cut short rather than the process aborted.
    if (total > kMaxCollectable)
        return BodyRoute::Overflow;
    collectedData.append(chunk, int(length));
    return BodyRoute::Collected;
}

bool HttpReader::complete(bool success)
{
    if (readState == kReadComplete)
        return false;
    readState = kReadComplete;
    successful = success;
    return true;
}

}  // namespace qhttp::details
