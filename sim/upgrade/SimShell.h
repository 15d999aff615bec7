#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace vexa::pc::sim {

class SimFileStore;

// The little of the camera's shell that the computer's commands use, on the camera's file
// store: command lines of words (double quotes with \$ \" \\ escapes), `$1`.. in scripts,
// `>` and `>>`, joined by `&&` (stops at the first failure) or `;`, a trailing `&` ignored;
// commands cd, echo [-n] [-e], cat, cp, mv, rm [-f] (a trailing * matches any rest of a
// name), chmod, sleep N (the rest of the line runs N s later), lzma -d FILE.lzma, sh FILE,
// and a file run by its path: a text starting with `#!` or a known command as a script,
// anything else as a program handed to `runProgram`. The one loop the computer's join script
// uses (hexadecimal pairs of numbered
// chunk files appended to a file) is known by its shape. Writes under /proc and /dev go
// nowhere; unknown commands fail. Not thread-safe: the owning camera serialises access.
class SimShell
{
public:
    struct Host
    {
        SimFileStore& files;
        // Runs the rest of a line `cameraMs` later.
        std::function<void(double cameraMs, std::function<void()> rest)> later;
        // Starts a program file; false when it cannot run.
        std::function<bool(const QString& path, const QByteArray& program)> runProgram;
    };

    explicit SimShell(Host host)
        : m_host(std::move(host))
    {
    }

    // Runs one command line in `cwd` with the positional parameters `args`.
    void run(const QByteArray& line, const QString& cwd = QStringLiteral("/"),
             const QStringList& args = {});

    static QStringList words(const QByteArray& command, const QStringList& args);

private:
    struct Redirect
    {
        QString path;
        bool append = false;
    };

    void runFrom(const QList<QByteArray>& commands, int index, QString cwd,
                 const QStringList& args);
    bool runOne(QStringList words, QString& cwd, const QStringList& args, double* sleepMs);
    bool execute(const QStringList& words, QString& cwd, QByteArray& output);
    bool runFile(const QString& path, const QStringList& args, const QString& cwd);
    bool runJoinLoop(const QByteArray& script, const QString& cwd);
    bool copyOrMove(const QStringList& words, const QString& cwd, bool move);
    bool remove(const QStringList& words, const QString& cwd);
    bool decompress(const QStringList& words, const QString& cwd);
    QStringList matching(const QString& pattern, const QString& cwd) const;
    static QString resolve(const QString& path, const QString& cwd);

    Host m_host;
};

}  // namespace vexa::pc::sim
