#include "vistrel/widgets/SharedIcons.h"

#include <QHash>
#include <QImage>
#include <QImageReader>
#include <QList>
#include <QPixmap>

#include <future>
#include <list>

namespace {

// Every picture of a file (an .ico may hold several), in the format a pixmap is drawn from,
// so that making the pixmap on the window's thread converts nothing.
using Pictures = QHash<QString, QList<QImage>>;

Pictures decode(const QStringList& paths)
{
    Pictures pictures;
    for (const QString& path : paths) {
        QImageReader reader(path);
        QList<QImage>& images = pictures[path];
        QImage image;
        while (reader.read(&image))
            images.append(image.convertToFormat(image.hasAlphaChannel()
                                                    ? QImage::Format_ARGB32_Premultiplied
                                                    : QImage::Format_RGB32));
    }
    return pictures;
}

struct Store
{
    QHash<QString, QIcon> icons;
    std::list<std::future<Pictures>> pending;

    // Takes in whatever the decoding threads have finished.
    void collect()
    {
        for (auto job = pending.begin(); job != pending.end();) {
            if (job->wait_for(std::chrono::seconds(0)) != std::future_status::ready) {
                ++job;
                continue;
            }
            const Pictures pictures = job->get();
            for (auto picture = pictures.cbegin(); picture != pictures.cend(); ++picture) {
                if (icons.contains(picture.key()) || picture.value().isEmpty())
                    continue;
                QIcon icon;
                for (const QImage& image : picture.value())
                    icon.addPixmap(QPixmap::fromImage(image));
                icons.insert(picture.key(), icon);
            }
            job = pending.erase(job);
        }
    }
};

Store& store()
{
    static Store instance;
    return instance;
}

}  // namespace

const QIcon& SharedIcons::of(const QString& path)
{
    Store& icons = store();
    if (!icons.pending.empty())
        icons.collect();
    auto found = icons.icons.find(path);
    if (found == icons.icons.end())
        found = icons.icons.insert(path, QIcon(path));
    return found.value();
}

void SharedIcons::prepare(const QStringList& paths)
{
    store().pending.push_back(std::async(std::launch::async, decode, paths));
}
