#include "vistrel/widgets/SharedIcons.h"

#include <QCoreApplication>
#include <QHash>
#include <QImage>
#include <QImageReader>
#include <QPixmap>
#include <QSet>

#include <future>
#include <list>

namespace {

// The picture of each file, in the format a pixmap is drawn from, so that making the pixmap on
// the window's thread converts nothing. Files of several pictures (.ico, animations) are left
// out: QIcon picks among their pictures as it reads the file.
using Pictures = QHash<QString, QImage>;

Pictures decode(const QStringList& paths)
{
    Pictures pictures;
    for (const QString& path : paths) {
        QImageReader reader(path);
        QImage image;
        if (reader.imageCount() > 1 || !reader.read(&image))
            continue;
        pictures.insert(path, image.convertToFormat(image.hasAlphaChannel()
                                                        ? QImage::Format_ARGB32_Premultiplied
                                                        : QImage::Format_RGB32));
    }
    return pictures;
}

void dropIcons();

struct Store
{
    Store() { qAddPostRoutine(dropIcons); }

    QHash<QString, QIcon> icons;
    Pictures ready;         // decoded ahead, not asked for yet
    QSet<QString> decoded;  // icons made from pictures decoded ahead
    std::list<std::future<Pictures>> pending;

    // Takes in the pictures the decoding threads have finished.
    void collect()
    {
        for (auto job = pending.begin(); job != pending.end();) {
            if (job->wait_for(std::chrono::seconds(0)) != std::future_status::ready) {
                ++job;
                continue;
            }
            const Pictures pictures = job->get();
            for (auto picture = pictures.cbegin(); picture != pictures.cend(); ++picture) {
                if (!icons.contains(picture.key()))
                    ready.insert(picture.key(), picture.value());
            }
            job = pending.erase(job);
        }
    }

    // The icon of `path`: from its decoded picture when it is ready, else from the file.
    // One icon at a time, so that the pictures asked for later cost nothing now.
    const QIcon& icon(const QString& path)
    {
        auto found = icons.find(path);
        if (found != icons.end())
            return found.value();
        if (!pending.empty())
            collect();
        const QImage picture = ready.take(path);
        if (picture.isNull())
            return icons.insert(path, QIcon(path)).value();
        decoded.insert(path);
        return icons.insert(path, QIcon(QPixmap::fromImage(picture))).value();
    }
};

Store& store()
{
    static Store instance;
    return instance;
}

// Pixmaps are let go while the application object is still there.
void dropIcons()
{
    store().icons.clear();
    store().ready.clear();
    store().decoded.clear();
}

}  // namespace

const QIcon& SharedIcons::of(const QString& path)
{
    return store().icon(path);
}

bool SharedIcons::isDecoded(const QString& path)
{
    Store& icons = store();
    icons.collect();
    return icons.decoded.contains(path) || icons.ready.contains(path);
}

void SharedIcons::prepare(const QStringList& paths)
{
    store().pending.push_back(std::async(std::launch::async, decode, paths));
}
