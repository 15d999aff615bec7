#pragma once

#include <QByteArray>
#include <QTemporaryFile>

// Sends the process's standard error to a temporary file for the object's lifetime, so a test
// can see what a logger wrote there.
class StderrCapture
{
public:
    StderrCapture();
    ~StderrCapture();
    StderrCapture(const StderrCapture&) = delete;
    StderrCapture& operator=(const StderrCapture&) = delete;

    // Everything written to standard error so far.
    QByteArray text();

private:
    QTemporaryFile m_file;
    int m_savedFd = -1;
};
