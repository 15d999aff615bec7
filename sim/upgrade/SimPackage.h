#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <cstdint>
#include <optional>

namespace vexa::pc::sim {

// One module of a package: device id 1 is the camera package, whose own modules are listed
// in `cameraModules`; other ids are opaque data (`data`).
struct SimPackageModule
{
    uint32_t devId = 0;
    QByteArray data;
};

struct SimCameraModule
{
    uint32_t id = 0;
    QByteArray data;
    uint32_t offset = 0;  // from the start of the camera package, as read
    uint32_t size = 0;    // as its header gives it
};

// What a package says about itself, and what it holds.
struct SimPackageContents
{
    QByteArray product;
    QByteArray branch;
    QByteArray platform;
    QByteArray buildType;
    uint32_t version = 0;  // a.b.c.d with a in the highest byte
    int8_t socVersion = 0;
    QList<SimPackageModule> modules;       // in file order; a camera package keeps its bytes
    QList<SimCameraModule> cameraModules;  // of the (last) camera package, in its order
};

// Firmware packages as the camera's installer reads and the simulator writes them
// (little-endian):
//   package header 256  [magic 98 EC 20 AB][data offset = 256 + 256 n][total size][n]
//                       [product 16][branch 16][version u32][4][MD5 of data offset..end]
//                       [platform 16][build type 16][SoC byte] ... [CRC-32 of bytes 0..251]
//   module header 256   [device id][size][offset] ... @68 [CRC-32 of the data][MD5 of the data]
//                       ... @152 [offset in a patch head][length in a patch head] ... [CRC-32]
//   camera package      ["AMAC"][data offset][end offset][n] ... @20 [MD5 of the data] ...
//                       [CRC-32]; module headers [id][size][offset from the camera package]
//                       ... @68 [MD5 of the data] ... [CRC-32]
class SimPackage
{
public:
    static constexpr int kHeaderSize = 256;
    static constexpr uint32_t kMagic = 0xAB20EC98;
    static constexpr uint32_t kCameraPackageId = 1;
    static constexpr int kMaxModules = 64;

    // A package with every size, offset and checksum in place. Modules of device id 1 are
    // written as a camera package of `contents.cameraModules`.
    static QByteArray build(const SimPackageContents& contents);
    // Every check the installer makes: checksums of the headers, magic, size, MD5 of the data,
    // module CRCs and the camera package's MD5s. Nullopt with the reason in `problem`.
    static std::optional<SimPackageContents> verify(const QByteArray& package, QString* problem);
    // The camera package's modules; nullopt when its block does not hold together. Without
    // `verifyData` only the header block is read (as a patch head carries it): the modules
    // come with their offsets and sizes but no data, and the MD5s are not checked.
    static std::optional<QList<SimCameraModule>> readCameraPackage(const QByteArray& bytes,
                                                                   bool verifyData,
                                                                   QString* problem);

    // Fixed-width texts and checksummed records.
    static QByteArray text(const uint8_t* field, int width);
    static void putText(uint8_t* field, int width, const QByteArray& text);
    static bool recordCrcHolds(const uint8_t* record);
    static void sealRecord(uint8_t* record);

private:
    static QByteArray buildCameraPackage(const QList<SimCameraModule>& modules);
};

}  // namespace vexa::pc::sim
