#pragma once

#include <QCoreApplication>
#include <QSocketNotifier>

#include <unistd.h>

namespace vexa::pc::bench {

// Quits the application once its standard input closes: the scripts that start a benchmark
// server end it that way. Lives as long as the application's event loop runs.
class QuitOnStdinClose
{
public:
    explicit QuitOnStdinClose(QCoreApplication& app)
        : m_input(STDIN_FILENO, QSocketNotifier::Read)
    {
        QObject::connect(&m_input, &QSocketNotifier::activated, &app, [&app] {
            char buffer[256];
            if (::read(STDIN_FILENO, buffer, sizeof buffer) <= 0)
                app.quit();
        });
    }

private:
    QSocketNotifier m_input;
};

}  // namespace vexa::pc::bench
