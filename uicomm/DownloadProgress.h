#pragma once

#include "download/PkgDownloader.h"
#include "uicomm/MsgProgressUi.h"

#include <QtGlobal>

// Progress dialog of a package download, fed by PkgDownloader::notifyInfo (queued from the
// downloader thread). The main window keeps one for its whole life and runs it once per
// download; each run ends with the download's outcome or, after timeoutMs, with a time-out.
class DownloadProgress : public MsgProgressUi
{
    Q_OBJECT

public:
    static constexpr int kDefaultTimeoutMs = 720000;

    explicit DownloadProgress(QWidget* parent);
    DownloadProgress(int timeoutMs, QWidget* parent);

    // Each run has its own time-out, and leaves OK unavailable for the next one; a time-out
    // armed by an earlier run never reaches a later one.
    int exec() override;

public slots:
    void onDownloadProgressUpdate(vexa::pc::PkgDownloader::InfoType type, int value,
                                  const QString& info);
    void onTimeout();

private:
    static constexpr int kRedrawIntervalMs = 101;

    void onStart(int size, const QString& name);
    void onData(int bytes);
    int percentReceived() const;

    int totalSize = 0;
    qint64 receivedSize = 0;
    qint64 lastReceivedSize = 0;
    float speed = 0.0f;
    QString fileName;
    bool started = false;
    qint64 redrawnAtMs = 0;  // by MonotonicClock
    int timeoutMs;
};
