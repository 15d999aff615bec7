#include "tests/http/PeerProcess.h"

#include "tests/support/TestSupport.h"

#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QTimer>

namespace vexa::pc::test {

namespace {

// Lets events flow until the process ends or the time is up.
bool waitFinished(QProcess& process, int timeoutMs)
{
    if (process.state() != QProcess::NotRunning) {
        QEventLoop loop;
        QObject::connect(&process, qOverload<int, QProcess::ExitStatus>(&QProcess::finished), &loop,
                         &QEventLoop::quit);
        QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
        loop.exec();
    }
    return process.state() == QProcess::NotRunning;
}

}  // namespace

PeerProcess::PeerProcess(const QString& script, const QStringList& arguments)
{
    const QString path = sourceDir() + QStringLiteral("/tests/http/") + script;
    m_process.start(QStringLiteral("python3"), QStringList{QStringLiteral("-u"), path} + arguments);
}

PeerProcess::~PeerProcess()
{
    m_process.closeWriteChannel();
    if (!m_process.waitForFinished(3000)) {
        m_process.kill();
        m_process.waitForFinished(3000);
    }
}

quint16 PeerProcess::waitForPort(int timeoutMs)
{
    const QDeadlineTimer deadline(timeoutMs);
    while (!deadline.hasExpired()) {
        const QStringList ports = lines(QStringLiteral("PORT"));
        if (!ports.isEmpty())
            return quint16(ports.first().toUInt());
        if (m_process.state() == QProcess::NotRunning)
            return 0;
        m_process.waitForReadyRead(int(qMax<qint64>(1, deadline.remainingTime())));
    }
    return 0;
}

bool PeerProcess::waitForExit(int timeoutMs)
{
    return waitFinished(m_process, timeoutMs);
}

QStringList PeerProcess::lines(const QString& prefix)
{
    drain();
    const QByteArray marker = prefix.toUtf8() + ' ';
    QStringList found;
    for (const QByteArray& line : m_output.split('\n')) {
        if (line.startsWith(marker))
            found << QString::fromUtf8(line.mid(marker.size()));
    }
    return found;
}

QStringList PeerProcess::command(const QStringList& words, int timeoutMs)
{
    drain();
    m_commandStart = m_output.size();
    m_process.write(words.join(QLatin1Char(' ')).toUtf8() + '\n');
    const auto finished = [this] {
        drain();
        return m_output.indexOf("DONE\n", m_commandStart) >= 0;
    };
    if (!finished()) {
        QEventLoop loop;
        QObject::connect(&m_process, &QProcess::readyReadStandardOutput, &loop, [&] {
            if (finished())
                loop.quit();
        });
        QObject::connect(&m_process, qOverload<int, QProcess::ExitStatus>(&QProcess::finished),
                         &loop, &QEventLoop::quit);
        QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
        loop.exec();
    }
    const int done = m_output.indexOf("DONE\n", m_commandStart);
    if (done < 0)
        return {};
    const QByteArray printed = m_output.mid(m_commandStart, done - m_commandStart);
    m_commandStart = done + 5;
    QStringList lines;
    for (const QByteArray& line : printed.split('\n')) {
        if (!line.isEmpty())
            lines << QString::fromUtf8(line);
    }
    return lines;
}

QStringList linesWith(const QStringList& lines, const QString& prefix)
{
    const QString marker = prefix + QLatin1Char(' ');
    QStringList found;
    for (const QString& line : lines) {
        if (line.startsWith(marker))
            found << line.mid(marker.size());
    }
    return found;
}

QByteArray PeerProcess::errorOutput()
{
    return m_process.readAllStandardError();
}

void PeerProcess::drain()
{
    m_output += m_process.readAllStandardOutput();
}

ToolRun runTool(const QString& program, const QStringList& arguments, int timeoutMs)
{
    QProcess process;
    process.start(program, arguments);
    ToolRun run;
    run.finished = waitFinished(process, timeoutMs);
    if (!run.finished) {
        process.kill();
        process.waitForFinished(3000);
    }
    run.exitCode = process.exitCode();
    run.out = process.readAllStandardOutput();
    run.err = process.readAllStandardError();
    return run;
}

QByteArray patternBytes(int size, int seed)
{
    QByteArray bytes(size, Qt::Uninitialized);
    for (int i = 0; i < size; ++i)
        bytes[i] = char((i * 7 + i / 251 + seed) & 0xFF);
    return bytes;
}

QByteArray md5Hex(const QByteArray& data)
{
    return QCryptographicHash::hash(data, QCryptographicHash::Md5).toHex();
}

}  // namespace vexa::pc::test
