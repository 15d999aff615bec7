#pragma once

#include "http/details/HttpBase.h"

#include <QByteArray>

namespace qhttp::details {

// State of an incoming message, moved on by the parser glue (HttpParser).
class HttpReader : public HttpBase
{
public:
    enum ReadState : int {
        kReadNothing = 0,   // created, no body byte yet
        kReadBody = 1,      // body under way
        kReadComplete = 2,  // ended, successfully or not
    };

    // What the parser glue does with a body chunk.
    enum class BodyRoute { Emit, Collected, Dropped, Overflow };

    void collect(int atMost);
    // Files `chunk` into the collected body when collecting; tells the caller what to do.
    BodyRoute takeBody(const char* chunk, size_t length);
    // Moves the message to complete; false when it already was.
    bool complete(bool success);

    int readState = kReadNothing;
    bool successful = false;
    bool collectRequired = false;
    int collectCapacity = 0;
    QByteArray collectedData;
};

}  // namespace qhttp::details
