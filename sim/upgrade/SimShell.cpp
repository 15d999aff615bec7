#include "sim/upgrade/SimShell.h"

#include "sim/transfer/SimFileStore.h"
#include "sim/upgrade/SimLzma.h"

#include <QDebug>
#include <QRegularExpression>

namespace vexa::pc::sim {

namespace {

const QString kOut = QStringLiteral(">");
const QString kAppend = QStringLiteral(">>");

// The commands of a line with the separator before each: true for `&&`.
QList<QPair<QByteArray, bool>> splitLine(const QByteArray& line)
{
    QList<QPair<QByteArray, bool>> commands;
    QByteArray current;
    bool quoted = false;
    bool chained = false;
    for (int i = 0; i < line.size(); ++i) {
        const char c = line.at(i);
        if (c == '\\' && i + 1 < line.size()) {
            current += c;
            current += line.at(++i);
            continue;
        }
        if (c == '"')
            quoted = !quoted;
        const bool andAnd = !quoted && c == '&' && i + 1 < line.size() && line.at(i + 1) == '&';
        if (!quoted && (andAnd || c == ';')) {
            commands.append({current, chained});
            current.clear();
            chained = andAnd;
            i += andAnd ? 1 : 0;
            continue;
        }
        current += c;
    }
    commands.append({current, chained});
    for (auto& command : commands) {
        command.first = command.first.trimmed();
        if (command.first.endsWith('&'))
            command.first.chop(1);  // runs in the background: here, at once
    }
    return commands;
}

// A text whose first word the shell knows; anything else is a program for the camera's CPU.
bool isScript(const QByteArray& data)
{
    static const QRegularExpression start(
        QStringLiteral("^(#!|(echo|cat|cp|mv|rm|cd|for|sleep|chmod|lzma|sh)\\b)"));
    return !data.contains('\0') && start.match(QString::fromUtf8(data).trimmed()).hasMatch();
}

bool isSink(const QString& path)
{
    return path.startsWith(QLatin1String("/proc/")) || path.startsWith(QLatin1String("/dev/"));
}

QByteArray echoText(QStringList words)
{
    bool newline = true;
    bool escapes = false;
    while (!words.isEmpty()
           && QRegularExpression(QStringLiteral("^-[ne]+$")).match(words.first()).hasMatch()) {
        newline = newline && !words.first().contains(QLatin1Char('n'));
        escapes = escapes || words.first().contains(QLatin1Char('e'));
        words.removeFirst();
    }
    QByteArray text = words.join(QLatin1Char(' ')).toUtf8();
    if (escapes) {
        static const QRegularExpression hex(QStringLiteral("\\\\x([0-9A-Fa-f]{1,2})"));
        QString decoded = QString::fromLatin1(text);
        QByteArray bytes;
        int last = 0;
        for (auto it = hex.globalMatch(decoded); it.hasNext();) {
            const auto match = it.next();
            bytes += decoded.mid(last, match.capturedStart() - last).toLatin1();
            bytes += static_cast<char>(match.captured(1).toInt(nullptr, 16));
            last = match.capturedEnd();
        }
        text = bytes + decoded.mid(last).toLatin1();
    }
    return newline ? text + '\n' : text;
}

}  // namespace

QStringList SimShell::words(const QByteArray& command, const QStringList& args)
{
    QStringList out;
    QString current;
    bool started = false;
    bool quoted = false;
    auto flush = [&] {
        if (started)
            out << current;
        current.clear();
        started = false;
    };
    for (int i = 0; i < command.size(); ++i) {
        const char c = command.at(i);
        const char next = i + 1 < command.size() ? command.at(i + 1) : '\0';
        if (c == '\\' && next != '\0' && (!quoted || next == '$' || next == '"' || next == '\\')) {
            current += QLatin1Char(next);
            started = true;
            ++i;
        } else if (c == '"') {
            quoted = !quoted;
            started = true;
        } else if (c == '$' && next >= '1' && next <= '9') {
            current += args.value(next - '1');
            started = true;
            ++i;
        } else if (!quoted && (c == ' ' || c == '\t')) {
            flush();
        } else if (!quoted && c == '>') {
            flush();
            out << (next == '>' ? kAppend : kOut);
            i += next == '>' ? 1 : 0;
        } else {
            current += QLatin1Char(c);
            started = true;
        }
    }
    flush();
    return out;
}

QString SimShell::resolve(const QString& path, const QString& cwd)
{
    if (path.startsWith(QLatin1Char('/')))
        return path;
    const QString base = cwd.endsWith(QLatin1Char('/')) ? cwd : cwd + QLatin1Char('/');
    return base + (path.startsWith(QLatin1String("./")) ? path.mid(2) : path);
}

void SimShell::run(const QByteArray& line, const QString& cwd, const QStringList& args)
{
    QList<QByteArray> commands;
    for (const auto& command : splitLine(line))
        commands << (command.second ? QByteArray("&&") : QByteArray()) + command.first;
    runFrom(commands, 0, cwd, args);
}

// Each command is stored with "&&" in front when it runs only after a success.
void SimShell::runFrom(const QList<QByteArray>& commands, int index, QString cwd,
                       const QStringList& args)
{
    bool ok = true;
    for (int i = index; i < commands.size(); ++i) {
        const bool chained = commands[i].startsWith("&&");
        if (chained && !ok)
            continue;
        double sleepMs = 0;
        ok = runOne(words(chained ? commands[i].mid(2) : commands[i], args), cwd, args, &sleepMs);
        if (ok && sleepMs > 0) {
            const Host host = m_host;
            m_host.later(sleepMs, [host, commands, i, cwd, args] {
                SimShell(host).runFrom(commands, i + 1, cwd, args);
            });
            return;
        }
    }
}

bool SimShell::runOne(QStringList words, QString& cwd, const QStringList& args, double* sleepMs)
{
    Q_UNUSED(args)
    if (words.isEmpty())
        return true;
    std::optional<Redirect> redirect;
    const int at = std::max(words.lastIndexOf(kOut), words.lastIndexOf(kAppend));
    if (at >= 0) {
        if (at + 1 >= words.size())
            return false;
        redirect = Redirect{resolve(words.at(at + 1), cwd), words.at(at) == kAppend};
        words = words.mid(0, at) + words.mid(at + 2);
    }
    if (words.first() == QLatin1String("sleep")) {
        *sleepMs = words.value(1).toDouble() * 1000;
        return true;
    }
    QByteArray output;
    if (!execute(words, cwd, output))
        return false;
    if (!redirect || isSink(redirect->path))
        return true;
    const QByteArray before =
        redirect->append ? m_host.files.get(redirect->path).value_or(QByteArray()) : QByteArray();
    return m_host.files.put(redirect->path, before + output);
}

bool SimShell::execute(const QStringList& words, QString& cwd, QByteArray& output)
{
    const QString& name = words.first();
    if (name == QLatin1String("cd")) {
        cwd = resolve(words.value(1, QStringLiteral("/")), cwd);
        return true;
    }
    if (name == QLatin1String("echo")) {
        output = echoText(words.mid(1));
        return true;
    }
    if (name == QLatin1String("cat")) {
        for (const QString& file : words.mid(1)) {
            const auto data = m_host.files.get(resolve(file, cwd));
            if (!data)
                return false;
            output += *data;
        }
        return true;
    }
    if (name == QLatin1String("cp") || name == QLatin1String("mv"))
        return copyOrMove(words, cwd, name == QLatin1String("mv"));
    if (name == QLatin1String("rm"))
        return remove(words, cwd);
    if (name == QLatin1String("chmod"))
        return words.size() >= 3 && m_host.files.get(resolve(words.last(), cwd)).has_value();
    if (name == QLatin1String("lzma"))
        return decompress(words, cwd);
    if (name == QLatin1String("sh") || name == QLatin1String("/bin/sh"))
        return words.size() >= 2 && runFile(resolve(words.at(1), cwd), words.mid(2), cwd);
    if (name == QLatin1String("free") || name == QLatin1String("sync"))
        return true;
    if (name.contains(QLatin1Char('/')))
        return runFile(resolve(name, cwd), words.mid(1), cwd);
    qInfo() << "Simulated camera shell: unknown command" << name;
    return false;
}

bool SimShell::runFile(const QString& path, const QStringList& args, const QString& cwd)
{
    const auto content = m_host.files.get(path);
    if (!content)
        return false;
    if (!isScript(*content))
        return m_host.runProgram(path, *content);
    if (runJoinLoop(*content, cwd))
        return true;
    for (const QByteArray& line : content->split('\n'))
        run(line, cwd, args);
    return true;
}

// for i in $(seq N); do cat $i | while read -n 2 j; do echo -en "\x$j" >> FILE; done; done
bool SimShell::runJoinLoop(const QByteArray& script, const QString& cwd)
{
    static const QRegularExpression loop(
        QStringLiteral("^for i in \\$\\(seq (\\d+)\\); do cat \\$i \\| while read -n 2 j; do echo "
                       "-en \"\\\\x\\$j\" >> (\\S+); done; done\\s*$"));
    const auto match = loop.match(QString::fromUtf8(script));
    if (!match.hasMatch())
        return false;
    const QString target = resolve(match.captured(2), cwd);
    QByteArray joined = m_host.files.get(target).value_or(QByteArray());
    const int count = match.captured(1).toInt();
    for (int i = 1; i <= count; ++i) {
        const auto chunk = m_host.files.get(resolve(QString::number(i), cwd));
        if (!chunk)
            return true;  // the loop's cat fails and the next chunk follows: a gap, as on the
                          // camera
        joined += QByteArray::fromHex(chunk->left(chunk->size() & ~1));
    }
    m_host.files.put(target, joined);
    return true;
}

QStringList SimShell::matching(const QString& pattern, const QString& cwd) const
{
    const QString path = resolve(pattern, cwd);
    if (!path.endsWith(QLatin1Char('*')))
        return m_host.files.get(path) ? QStringList{path} : QStringList();
    QStringList found;
    const QString prefix = path.chopped(1);
    for (const QString& file : m_host.files.paths()) {
        if (file.startsWith(prefix) && !file.mid(prefix.size()).contains(QLatin1Char('/')))
            found << file;
    }
    return found;
}

bool SimShell::copyOrMove(const QStringList& words, const QString& cwd, bool move)
{
    QStringList operands;
    for (const QString& word : words.mid(1)) {
        if (!word.startsWith(QLatin1Char('-')))
            operands << word;
    }
    if (operands.size() < 2)
        return false;
    const QString target = resolve(operands.takeLast(), cwd);
    bool ok = true;
    for (const QString& operand : operands) {
        const QStringList sources = matching(operand, cwd);
        ok = ok && !sources.isEmpty();
        for (const QString& source : sources) {
            const QString to = target.endsWith(QLatin1Char('/'))
                                   ? target + source.section(QLatin1Char('/'), -1)
                                   : target;
            ok = m_host.files.put(to, *m_host.files.get(source)) && ok;
            if (move && to != source)
                m_host.files.remove(source);
        }
    }
    return ok;
}

bool SimShell::remove(const QStringList& words, const QString& cwd)
{
    const bool force = words.contains(QStringLiteral("-f"))
                       || words.contains(QStringLiteral("-rf"));
    bool ok = true;
    for (const QString& word : words.mid(1)) {
        if (word.startsWith(QLatin1Char('-')))
            continue;
        const QStringList found = matching(word, cwd);
        ok = ok && (force || !found.isEmpty());
        for (const QString& path : found)
            m_host.files.remove(path);
    }
    return ok;
}

bool SimShell::decompress(const QStringList& words, const QString& cwd)
{
    if (words.size() != 3 || words.at(1) != QLatin1String("-d")
        || !words.at(2).endsWith(QLatin1String(".lzma")))
        return false;
    const QString path = resolve(words.at(2), cwd);
    const auto packed = m_host.files.get(path);
    const auto data = packed ? SimLzma::decodeAloneFile(
                          *packed, static_cast<int>(SimFileStore::kMaxFileSize))
                             : std::nullopt;
    if (!data || !m_host.files.put(path.chopped(5), *data))
        return false;
    m_host.files.remove(path);
    return true;
}

}  // namespace vexa::pc::sim
