#include "sim/upgrade/SimPackage.h"

#include "sim/SimBytes.h"
#include "sim/responder/SimChecksums.h"

#include <QCryptographicHash>

#include <cstring>
#include <vector>

namespace vexa::pc::sim {

namespace {

constexpr int kCrcOffset = 252;
constexpr uint32_t kCameraMagic = 0x43414D41;  // "AMAC"

QByteArray md5(const QByteArray& data)
{
    return QCryptographicHash::hash(data, QCryptographicHash::Md5);
}

// The records are written into a vector rather than a QByteArray: GCC cannot tell that such a
// QByteArray is never Qt's shared empty one and warns of writes past its end.
using Records = std::vector<uint8_t>;

uint8_t* bytesAt(Records& records, int offset)
{
    return records.data() + offset;
}

QByteArray withData(const Records& records, const QByteArray& data)
{
    return QByteArray(reinterpret_cast<const char*>(records.data()),
                      static_cast<int>(records.size()))
           + data;
}

template <typename T>
std::optional<T> fail(QString* problem, const QString& reason)
{
    if (problem != nullptr)
        *problem = reason;
    return std::nullopt;
}

// Header block of `count` records followed by the data; true when the block fits `total`.
bool blockFits(uint32_t dataOffset, uint32_t count, uint64_t total)
{
    return count <= SimPackage::kMaxModules && dataOffset == SimPackage::kHeaderSize * (count + 1)
           && dataOffset <= total;
}

}  // namespace

QByteArray SimPackage::text(const uint8_t* field, int width)
{
    const void* nul = std::memchr(field, 0, static_cast<size_t>(width));
    const int length = nul != nullptr ? static_cast<int>(static_cast<const uint8_t*>(nul) - field)
                                      : width;
    return QByteArray(reinterpret_cast<const char*>(field), length);
}

void SimPackage::putText(uint8_t* field, int width, const QByteArray& text)
{
    std::memset(field, 0, static_cast<size_t>(width));
    std::memcpy(field, text.constData(), static_cast<size_t>(std::min(text.size(), width - 1)));
}

bool SimPackage::recordCrcHolds(const uint8_t* record)
{
    return SimChecksums::crc32(record, kCrcOffset) == simGetLe32(record + kCrcOffset);
}

void SimPackage::sealRecord(uint8_t* record)
{
    simPutLe32(record + kCrcOffset, SimChecksums::crc32(record, kCrcOffset));
}

QByteArray SimPackage::buildCameraPackage(const QList<SimCameraModule>& modules)
{
    const int count = modules.size();
    const uint32_t dataOffset = kHeaderSize * (count + 1);
    Records out(dataOffset);
    QByteArray data;
    for (int i = 0; i < count; ++i) {
        uint8_t* header = bytesAt(out, kHeaderSize * (i + 1));
        simPutLe32(header, modules[i].id);
        simPutLe32(header + 4, static_cast<uint32_t>(modules[i].data.size()));
        simPutLe32(header + 8, dataOffset + static_cast<uint32_t>(data.size()));
        std::memcpy(header + 68, md5(modules[i].data).constData(), 16);
        sealRecord(header);
        data += modules[i].data;
    }
    uint8_t* header = bytesAt(out, 0);
    simPutLe32(header, kCameraMagic);
    simPutLe32(header + 4, dataOffset);
    simPutLe32(header + 8, dataOffset + static_cast<uint32_t>(data.size()));
    simPutLe32(header + 12, static_cast<uint32_t>(count));
    std::memcpy(header + 20, md5(data).constData(), 16);
    sealRecord(header);
    return withData(out, data);
}

QByteArray SimPackage::build(const SimPackageContents& contents)
{
    const int count = contents.modules.size();
    const uint32_t dataOffset = kHeaderSize * (count + 1);
    Records out(dataOffset);
    QByteArray data;
    for (int i = 0; i < count; ++i) {
        const SimPackageModule& module = contents.modules[i];
        const QByteArray body = module.devId == kCameraPackageId
                                    ? buildCameraPackage(contents.cameraModules)
                                    : module.data;
        uint8_t* header = bytesAt(out, kHeaderSize * (i + 1));
        simPutLe32(header, module.devId);
        simPutLe32(header + 4, static_cast<uint32_t>(body.size()));
        simPutLe32(header + 8, dataOffset + static_cast<uint32_t>(data.size()));
        simPutLe32(header + 68,
                   SimChecksums::crc32(simBytes(body), static_cast<size_t>(body.size())));
        std::memcpy(header + 72, md5(body).constData(), 16);
        sealRecord(header);
        data += body;
    }
    uint8_t* header = bytesAt(out, 0);
    simPutLe32(header, kMagic);
    simPutLe32(header + 4, dataOffset);
    simPutLe32(header + 8, dataOffset + static_cast<uint32_t>(data.size()));
    simPutLe32(header + 12, static_cast<uint32_t>(count));
    putText(header + 16, 16, contents.product);
    putText(header + 32, 16, contents.branch);
    simPutLe32(header + 48, contents.version);
    std::memcpy(header + 56, md5(data).constData(), 16);
    putText(header + 72, 16, contents.platform);
    putText(header + 88, 16, contents.buildType);
    header[104] = static_cast<uint8_t>(contents.socVersion);
    sealRecord(header);
    return withData(out, data);
}

std::optional<SimPackageContents> SimPackage::verify(const QByteArray& package, QString* problem)
{
    const uint8_t* header = simBytes(package);
    if (package.size() < kHeaderSize || !recordCrcHolds(header))
        return fail<SimPackageContents>(problem, QStringLiteral("package header damaged"));
    const uint32_t dataOffset = simGetLe32(header + 4);
    const uint32_t count = simGetLe32(header + 12);
    if (simGetLe32(header) != kMagic
        || simGetLe32(header + 8) != static_cast<uint32_t>(package.size())
        || !blockFits(dataOffset, count, static_cast<uint64_t>(package.size())))
        return fail<SimPackageContents>(problem,
                                        QStringLiteral("package header does not match the file"));
    if (md5(package.mid(static_cast<int>(dataOffset)))
        != QByteArray(reinterpret_cast<const char*>(header + 56), 16))
        return fail<SimPackageContents>(problem, QStringLiteral("package fails its MD5"));
    SimPackageContents contents;
    contents.product = text(header + 16, 16);
    contents.branch = text(header + 32, 16);
    contents.version = simGetLe32(header + 48);
    contents.platform = text(header + 72, 16);
    contents.buildType = text(header + 88, 16);
    contents.socVersion = static_cast<int8_t>(header[104]);
    for (uint32_t i = 0; i < count; ++i) {
        const uint8_t* module = header + kHeaderSize * (i + 1);
        const uint32_t size = simGetLe32(module + 4);
        const uint32_t offset = simGetLe32(module + 8);
        if (!recordCrcHolds(module)
            || uint64_t{offset} + size > static_cast<uint64_t>(package.size()))
            return fail<SimPackageContents>(problem,
                                            QStringLiteral("module %1 header damaged").arg(i));
        SimPackageModule entry{simGetLe32(module),
                               package.mid(static_cast<int>(offset), static_cast<int>(size))};
        if (SimChecksums::crc32(simBytes(entry.data), size) != simGetLe32(module + 68))
            return fail<SimPackageContents>(problem,
                                            QStringLiteral("module %1 fails its CRC").arg(i));
        if (entry.devId == kCameraPackageId) {
            auto cameraModules = readCameraPackage(entry.data, true, problem);
            if (!cameraModules)
                return std::nullopt;
            contents.cameraModules = *cameraModules;
        }
        contents.modules << entry;
    }
    return contents;
}

std::optional<QList<SimCameraModule>> SimPackage::readCameraPackage(const QByteArray& bytes,
                                                                    bool verifyData,
                                                                    QString* problem)
{
    using Result = QList<SimCameraModule>;
    const uint8_t* header = simBytes(bytes);
    if (bytes.size() < kHeaderSize || !recordCrcHolds(header) || simGetLe32(header) != kCameraMagic)
        return fail<Result>(problem, QStringLiteral("camera package header damaged"));
    const uint32_t dataOffset = simGetLe32(header + 4);
    const uint32_t endOffset = simGetLe32(header + 8);
    const uint32_t count = simGetLe32(header + 12);
    const uint64_t size = static_cast<uint64_t>(bytes.size());
    if (!blockFits(dataOffset, count, endOffset) || size < dataOffset
        || (verifyData && endOffset > size))
        return fail<Result>(problem, QStringLiteral("camera package sizes do not hold together"));
    if (verifyData
        && md5(bytes.mid(static_cast<int>(dataOffset), static_cast<int>(endOffset - dataOffset)))
               != QByteArray(reinterpret_cast<const char*>(header + 20), 16))
        return fail<Result>(problem, QStringLiteral("camera package fails its MD5"));
    Result modules;
    for (uint32_t i = 0; i < count; ++i) {
        const uint8_t* module = header + kHeaderSize * (i + 1);
        SimCameraModule entry{
            simGetLe32(module), {}, simGetLe32(module + 8), simGetLe32(module + 4)};
        if (!recordCrcHolds(module) || entry.offset < dataOffset
            || uint64_t{entry.offset} + entry.size > endOffset)
            return fail<Result>(problem, QStringLiteral("camera module %1 header damaged").arg(i));
        if (verifyData) {
            entry.data = bytes.mid(static_cast<int>(entry.offset), static_cast<int>(entry.size));
            if (md5(entry.data) != QByteArray(reinterpret_cast<const char*>(module + 68), 16))
                return fail<Result>(problem,
                                    QStringLiteral("camera module %1 fails its MD5").arg(i));
        }
        modules << entry;
    }
    return modules;
}

}  // namespace vexa::pc::sim
