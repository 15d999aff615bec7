#pragma once

#include "package/Lzma.h"

#include <QIODevice>
#include <QMutex>
#include <QObject>

namespace vexa::pc::LZMA {

// Runs LZMA2 coding between two devices with progress reports, for callers that drive it
// through queued slots. The devices are borrowed: the caller keeps them open and alive while
// a slot runs. Each slot holds the object's mutex for its whole run, so two runs never
// overlap; the setters are meant for before a run.
class LZMACoder : public QObject
{
    Q_OBJECT

public:
    explicit LZMACoder(QObject* parent = nullptr);

    void setIO(QIODevice* in, QIODevice* out);
    void setUncompressedSize(quint64 size);
    void setLzmaProp(uchar prop);

signals:
    void done(uchar lzmaprop);
    void progress(int i);
    void error(int errcode);

public slots:
    // Decodes the input with the property byte and the uncompressed size set before.
    void decode2();
    void encode2(int compression_level = 5);

private:
    // Percent of the input consumed, for random-access inputs only (-1 otherwise).
    int percentOf(qint64 position) const;
    void reportProgress(qint64 position, int* last);

    QMutex m_mutex;
    QIODevice* m_in = nullptr;
    QIODevice* m_out = nullptr;
    quint64 m_size = kUnknownSize;
    uchar m_prop = 0;
};

}  // namespace vexa::pc::LZMA
