#include "package/PatchFileReader.h"

#include "package/Bsdiff.h"
#include "package/UpgradePkgPatch.h"

#include <QDebug>
#include <QFile>

#include <bzlib.h>

#include <cstring>

namespace vexa::pc {

namespace {

int bzRead(const bspatch_source* source, void* bytes, int64_t length)
{
    int bzError = BZ_OK;
    const int count = BZ2_bzRead(&bzError, source->opaque, bytes, int(length));
    const bool ok = bzError == BZ_OK || bzError == BZ_STREAM_END;
    return ok && count == length ? 0 : -1;
}

}  // namespace

PatchFileReader::PatchFileReader(const QString& path, const char* where)
    : m_path(path)
    , m_where(where)
{
}

PatchFileReader::~PatchFileReader()
{
    if (m_file)
        std::fclose(m_file);
}

bool PatchFileReader::openHeader()
{
    m_file = std::fopen(QFile::encodeName(m_path).constData(), "rb");
    if (!m_file) {
        qCritical().noquote() << m_where << "Open file failed:" << m_path;
        return false;
    }
    uint8_t header[UpgradePkgPatch::kHeaderSize];
    if (std::fread(header, 1, sizeof header, m_file) != sizeof header) {
        qCritical().noquote() << m_where << "Read patch header failed";
        return false;
    }
    if (std::memcmp(header, UpgradePkgPatch::kMagic, 16) != 0) {
        qCritical().noquote() << m_where << "Patch header error";
        return false;
    }
    m_newSize = offtin(header + 16);
    if (m_newSize < 0 || m_newSize > kMaxNewSize) {
        qCritical().noquote() << m_where << "size error in patch header:" << m_newSize;
        return false;
    }
    qDebug().noquote() << m_where << "new_size =" << m_newSize;
    return true;
}

bool PatchFileReader::apply(const QByteArray& oldData, QByteArray* newData)
{
    int bzError = BZ_OK;
    BZFILE* bz = BZ2_bzReadOpen(&bzError, m_file, 0, 0, nullptr, 0);
    if (!bz || bzError != BZ_OK) {
        qCritical().noquote() << m_where << "BZ2_bzReadOpen failed, bz2err =" << bzError;
        return false;
    }
    newData->resize(int(m_newSize));
    bspatch_source source{bz, &bzRead};
    const int result = bspatch(reinterpret_cast<const uint8_t*>(oldData.constData()),
                               oldData.size(), reinterpret_cast<uint8_t*>(newData->data()),
                               m_newSize, &source);
    BZ2_bzReadClose(&bzError, bz);
    if (result != 0) {
        qCritical().noquote() << m_where << "bspatch failed";
        return false;
    }
    return true;
}

}  // namespace vexa::pc
