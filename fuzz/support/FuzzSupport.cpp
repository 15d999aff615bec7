#include "fuzz/support/FuzzSupport.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <cstdlib>

#include <unistd.h>

namespace vexa::pc::fuzz {

namespace {

void dropMessage(QtMsgType, const QMessageLogContext&, const QString&) {}

}  // namespace

void initQt()
{
    if (QCoreApplication::instance())
        return;
    static int argc = 1;
    static char name[] = "kalven_fuzz";
    static char* argv[] = {name, nullptr};
    qInstallMessageHandler(&dropMessage);
    new QCoreApplication(argc, argv);  // lives as long as the process
}

void drainEvents()
{
    for (int round = 0; round < 16; ++round) {
        QCoreApplication::sendPostedEvents(nullptr, 0);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        if (!QCoreApplication::eventDispatcher()->processEvents(QEventLoop::AllEvents))
            break;
    }
}

void runPostedEvents()
{
    QCoreApplication::sendPostedEvents(nullptr, 0);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

QString ScratchDir::path()
{
    // Never destroyed: the exit handler that removes the folder runs after static destructors.
    static const QString* const dir = [] {
        auto* made = new QString(QStringLiteral("/dev/shm/kalven-fuzz-%1").arg(::getpid()));
        QDir().mkpath(*made);
        std::atexit([] { QDir(ScratchDir::path()).removeRecursively(); });
        return made;
    }();
    return *dir;
}

QString ScratchDir::file(const QString& name)
{
    return path() + QLatin1Char('/') + name;
}

bool ScratchDir::write(const QString& name, const QByteArray& bytes)
{
    QFile out(file(name));
    return out.open(QIODevice::WriteOnly | QIODevice::Truncate) && out.write(bytes) == bytes.size();
}

void ScratchDir::clear()
{
    QDir dir(path());
    for (const QString& entry : dir.entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden)) {
        if (!dir.remove(entry))
            QDir(dir.filePath(entry)).removeRecursively();
    }
}

}  // namespace vexa::pc::fuzz
