#include "package/StdioSaveFile.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace vexa::pc {

StdioSaveFile::StdioSaveFile(const QString& path)
    : m_file(path)
{
}

StdioSaveFile::~StdioSaveFile()
{
    if (m_stream)
        std::fclose(m_stream);
    // QSaveFile drops the temporary file itself when it was not committed.
}

bool StdioSaveFile::open()
{
    if (!m_file.open(QIODevice::WriteOnly)) {
        m_error = m_file.errorString();
        return false;
    }
    // The stream gets a descriptor of its own so that closing it leaves QSaveFile's intact.
    const int fd = ::dup(m_file.handle());
    m_stream = fd >= 0 ? ::fdopen(fd, "wb") : nullptr;
    if (!m_stream) {
        m_error = QString::fromLocal8Bit(std::strerror(errno));
        if (fd >= 0)
            ::close(fd);
        m_file.cancelWriting();
        return false;
    }
    return true;
}

bool StdioSaveFile::commit()
{
    if (!m_stream)
        return false;
    const bool written = std::fflush(m_stream) == 0 && !std::ferror(m_stream);
    const int savedErrno = errno;
    const bool closed = std::fclose(m_stream) == 0;
    m_stream = nullptr;
    if (!written || !closed) {
        m_error = QString::fromLocal8Bit(std::strerror(written ? errno : savedErrno));
        m_file.cancelWriting();
        return false;
    }
    if (!m_file.commit()) {
        m_error = m_file.errorString();
        return false;
    }
    return true;
}

QString StdioSaveFile::errorString() const
{
    return m_error;
}

}  // namespace vexa::pc
