#include "package/BundleExtractor.h"

#include "package/FileRange.h"
#include "package/PackageNaming.h"
#include "package/VerifyReason.h"

#include <QDebug>
#include <QSaveFile>

namespace vexa::pc {

namespace {

constexpr qint64 kCopyChunk = 1024 * 1024;

}  // namespace

BundleExtractor::BundleExtractor(const QString& pkgPath, const QString& platform,
                                 const QString& outDir, const char* where)
    : m_pkgPath(pkgPath)
    , m_platform(platform)
    , m_outDir(outDir)
    , m_where(where)
    , m_fileName(PackageNaming::fileNameOf(pkgPath))
    , m_bundle(pkgPath)
{
}

QString BundleExtractor::extract()
{
    if (!QFile::exists(m_pkgPath)) {
        qWarning().noquote() << m_where << "File does not exist:" << m_pkgPath;
        return {};
    }
    return m_fileName.contains(m_platform) ? copyWhole() : scanBundle();
}

// A file already in the store under that name is kept (its verification decides).
QString BundleExtractor::copyWhole()
{
    const QString target = m_outDir + m_fileName;
    if (QFile::exists(target))
        return target;
    if (!m_bundle.open(QIODevice::ReadOnly)) {
        qWarning().noquote() << m_where << "Open file failed:" << m_pkgPath;
        return {};
    }
    return copyTo(target, 0, m_bundle.size());
}

QString BundleExtractor::scanBundle()
{
    if (!m_bundle.open(QIODevice::ReadOnly)) {
        qWarning().noquote() << m_where << "Open file failed:" << m_pkgPath;
        return {};
    }
    const qint64 size = m_bundle.size();
    for (qint64 position = 0; position < size;) {
        if (!m_bundle.seek(position)) {
            qWarning().noquote() << m_where << "seek error";
            return {};
        }
        const QByteArray bytes = m_bundle.read(kHeaderRecordSize);
        if (bytes.size() != kHeaderRecordSize) {
            qWarning().noquote() << m_where << "read error";
            return {};
        }
        const auto header =
            UgFwPkgHeader::fromBytes(reinterpret_cast<const uchar*>(bytes.constData()));
        const QString reason = checkEntry(header, position);
        if (!reason.isEmpty()) {
            for (const QString& line : reason.split(QLatin1Char('\n')))
                qWarning().noquote() << m_where << line;
            return {};
        }
        if (recordText(header.platform) == m_platform)
            return copyEntry(position, header);
        position += header.totalSize;
    }
    qWarning().noquote() << m_where << "No package for platform:" << m_platform;
    return {};
}

// Why the package header at position cannot be used, or empty. A package is at least its
// header: a smaller size would never move the scan forward.
QString BundleExtractor::checkEntry(const UgFwPkgHeader& header, qint64 position) const
{
    if (!header.crcMatches())
        return VerifyReason::crcMismatch(header.headerCrc, header.computeCrc());
    if (header.magic != UgFwPkgHeader::kMagic || header.totalSize < quint32(kHeaderRecordSize)
        || position + header.totalSize > m_bundle.size()) {
        return QStringLiteral("Package header error or size error");
    }
    const QString prefix = PackageNaming::namePrefix(header,
                                                     QLatin1String(PackageNaming::kBundlePlatform));
    if (!m_fileName.startsWith(prefix))
        return QStringLiteral("File name invalid: ") + m_fileName;
    return PackageNaming::versionMismatch(header, m_pkgPath).join(QLatin1Char('\n'));
}

// The platform text comes from the camera and the file: reduced to a safe name before it
// becomes part of one.
QString BundleExtractor::copyEntry(qint64 position, const UgFwPkgHeader& header)
{
    QString name = m_fileName;
    name.replace(QLatin1String(PackageNaming::kBundlePlatform),
                 PackageNaming::safeComponent(m_platform));
    return copyTo(m_outDir + name, position, header.totalSize);
}

QString BundleExtractor::copyTo(const QString& target, qint64 position, qint64 length)
{
    QSaveFile out(target);
    if (!FileRange::openForWrite(out)) {
        qDebug().noquote() << m_where << "Open output file failed:" << target;
        return {};
    }
    if (!FileRange::copy(&m_bundle, position, length, &out, kCopyChunk) || !out.commit()) {
        qWarning().noquote() << m_where << "Write file failed:" << target << out.errorString();
        return {};
    }
    return target;
}

}  // namespace vexa::pc
