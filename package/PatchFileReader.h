#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <cstdio>

namespace vexa::pc {

// Reads one patch file: checks its 24-byte head, then rebuilds the new data from the old data
// and the bzip2-compressed records that follow. Failures are logged after `where`.
class PatchFileReader
{
public:
    // Largest new size a patch may announce; it is allocated before the body is read.
    static constexpr int64_t kMaxNewSize = int64_t(1) << 30;

    PatchFileReader(const QString& path, const char* where);
    ~PatchFileReader();
    PatchFileReader(const PatchFileReader&) = delete;
    PatchFileReader& operator=(const PatchFileReader&) = delete;

    // Opens the file and reads and checks the head.
    bool openHeader();
    int64_t newSize() const { return m_newSize; }
    // Applies the body to oldData; *newData receives exactly newSize() bytes.
    bool apply(const QByteArray& oldData, QByteArray* newData);

private:
    QString m_path;
    const char* m_where;
    FILE* m_file = nullptr;
    int64_t m_newSize = -1;
};

}  // namespace vexa::pc
