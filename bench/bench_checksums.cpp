// CRC-32 and MD5 of a file range through Util, the way package verification reads files.
// Usage: bench_checksums FILE [OFFSET LENGTH] [ROUNDS]
// Prints one line per checksum: name, result, best seconds of ROUNDS runs, MB/s (10^6 bytes).

#include "comm/Util.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QStringList>
#include <QTextStream>

#include <functional>

using vexa::pc::Util;

namespace {

struct Result
{
    QString value;
    double seconds = 0;
};

Result bestOf(int rounds, const std::function<QString()>& run)
{
    Result best;
    for (int i = 0; i < rounds; ++i) {
        QElapsedTimer clock;
        clock.start();
        const QString value = run();
        const double seconds = double(clock.nsecsElapsed()) / 1e9;
        if (i == 0 || seconds < best.seconds)
            best = {value, seconds};
    }
    return best;
}

void print(const char* name, const Result& result, qint64 bytes)
{
    QTextStream out(stdout);
    out << name << ' ' << result.value << ' ' << QString::number(result.seconds, 'f', 4) << ' '
        << QString::number(double(bytes) / 1e6 / result.seconds, 'f', 0) << '\n';
}

}  // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 2 && args.size() != 4 && args.size() != 5) {
        QTextStream(stderr) << "usage: bench_checksums FILE [OFFSET LENGTH] [ROUNDS]\n";
        return 2;
    }
    const QString path = args.at(1);
    const quint32 offset = args.size() > 2 ? args.at(2).toUInt() : 0;
    const qint64 length = args.size() > 2 ? args.at(3).toLongLong() : QFile(path).size() - offset;
    const int rounds = args.size() > 4 ? args.at(4).toInt() : 3;
    if (length <= 0 || length > 0x7FFFFFFF || rounds < 1) {
        QTextStream(stderr) << "bench_checksums: bad range or rounds\n";
        return 2;
    }

    const Result crc = bestOf(rounds, [&] {
        QFile file(path);
        bool ok = false;
        const quint32 value = Util::crc32ForFile(&file, offset, static_cast<quint32>(length), &ok);
        return ok ? QString::number(value, 16).rightJustified(8, QLatin1Char('0'))
                  : QStringLiteral("failed");
    });
    const Result md5 = bestOf(rounds, [&] {
        QFile file(path);
        const QByteArray value = Util::md5ForFile(&file, offset, static_cast<qint32>(length));
        return value.isEmpty() ? QStringLiteral("failed") : QString::fromLatin1(value.toHex());
    });
    print("crc32", crc, length);
    print("md5", md5, length);
    return crc.value == QLatin1String("failed") || md5.value == QLatin1String("failed") ? 1 : 0;
}
