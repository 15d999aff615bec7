#include "fuzz/support/FuzzSupport.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <cerrno>
#include <cstdlib>

#include <dirent.h>
#include <fcntl.h>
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

// Plain system calls: a QFile write and a QDir listing cost more than the code under test
// does on most inputs.
bool ScratchDir::write(const QString& name, const QByteArray& bytes)
{
    const int fd = ::open(QFile::encodeName(file(name)).constData(),
                          O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    const char* data = bytes.constData();
    qint64 left = bytes.size();
    while (left > 0) {
        const ssize_t count = ::write(fd, data, size_t(left));
        if (count < 0 && errno == EINTR)
            continue;
        if (count <= 0)
            break;
        data += count;
        left -= count;
    }
    return ::close(fd) == 0 && left == 0;
}

void ScratchDir::clear()
{
    const QByteArray dirPath = QFile::encodeName(path());
    DIR* dir = ::opendir(dirPath.constData());
    if (!dir)
        return;
    const int dirFd = ::dirfd(dir);
    QStringList folders;
    while (const dirent* entry = ::readdir(dir)) {
        const QByteArray name(entry->d_name);
        if (name == "." || name == "..")
            continue;
        if (::unlinkat(dirFd, entry->d_name, 0) != 0 && errno == EISDIR)
            folders << QFile::decodeName(name);
    }
    ::closedir(dir);
    for (const QString& folder : folders)
        QDir(file(folder)).removeRecursively();
}

}  // namespace vexa::pc::fuzz
