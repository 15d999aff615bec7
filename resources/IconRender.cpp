// Build tool: draws the images of the resource sets from the SVG sources listed in a manifest
// (see icons.manifest for its format). Run by the build, never by the application.
//
//   kalven_icon_render MANIFEST SVG_DIR OUT_DIR

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QImageWriter>
#include <QPainter>
#include <QSaveFile>
#include <QSvgRenderer>
#include <QTextStream>
#include <QtEndian>

#include <cstdio>

namespace {

struct IconEntry
{
    QString source;
    QSize size;
    QString output;
    QList<QPair<QString, QString>> replacements;
    int line = 0;
};

void fail(const QString& text)
{
    std::fprintf(stderr, "kalven_icon_render: %s\n", qPrintable(text));
}

bool parseLine(const QString& text, int line, IconEntry* entry)
{
    const QStringList fields = text.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (fields.size() < 4)
        return false;
    bool widthOk = false;
    bool heightOk = false;
    entry->source = fields[0];
    entry->size = QSize(fields[1].toInt(&widthOk), fields[2].toInt(&heightOk));
    entry->output = fields[3];
    entry->line = line;
    if (!widthOk || !heightOk || entry->size.isEmpty())
        return false;
    for (int i = 4; i < fields.size(); ++i) {
        const int eq = fields[i].indexOf(QLatin1Char('='));
        if (eq <= 0)
            return false;
        entry->replacements.append(
            {QLatin1Char('@') + fields[i].left(eq) + QLatin1Char('@'), fields[i].mid(eq + 1)});
    }
    return true;
}

QByteArray substitutedSvg(const IconEntry& entry, const QString& svgDir)
{
    QFile file(svgDir + QLatin1Char('/') + entry.source);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    QString svg = QString::fromUtf8(file.readAll());
    for (const auto& [token, value] : entry.replacements)
        svg.replace(token, value);
    if (svg.contains(QLatin1Char('@')))
        fail(QStringLiteral("line %1: a placeholder of %2 is left unset")
                 .arg(entry.line)
                 .arg(entry.source));
    return svg.toUtf8();
}

// The drawing keeps its aspect ratio and sits centred in an image of the entry's size.
QImage render(const QByteArray& svg, const QSize& size)
{
    QSvgRenderer renderer(svg);
    if (!renderer.isValid())
        return QImage();
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QSizeF drawn = renderer.viewBoxF().size();
    drawn.scale(QSizeF(size), Qt::KeepAspectRatio);
    const QRectF target(
        QPointF((size.width() - drawn.width()) / 2, (size.height() - drawn.height()) / 2), drawn);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    renderer.render(&painter, target);
    return image;
}

QByteArray pngBytes(const QImage& image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// An Apple icon container holding one PNG entry ("ic09" is the 512 x 512 slot).
QByteArray icnsBytes(const QImage& image)
{
    const QByteArray png = pngBytes(image);
    QByteArray entry = QByteArrayLiteral("ic09") + QByteArray(4, '\0') + png;
    qToBigEndian<quint32>(static_cast<quint32>(entry.size()), entry.data() + 4);
    QByteArray all = QByteArrayLiteral("icns") + QByteArray(4, '\0') + entry;
    qToBigEndian<quint32>(static_cast<quint32>(all.size()), all.data() + 4);
    return all;
}

QByteArray encode(const IconEntry& entry, const QByteArray& svg)
{
    if (entry.output.endsWith(QLatin1String(".svg")))
        return svg;
    const QImage image = render(svg, entry.size);
    if (image.isNull())
        return QByteArray();
    if (entry.output.endsWith(QLatin1String(".icns")))
        return icnsBytes(image);
    if (entry.output.endsWith(QLatin1String(".ico"))) {
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        QImageWriter writer(&buffer, "ico");
        return writer.write(image) ? bytes : QByteArray();
    }
    return pngBytes(image);
}

bool produce(const IconEntry& entry, const QString& svgDir, const QString& outDir)
{
    const QByteArray svg = substitutedSvg(entry, svgDir);
    const QByteArray bytes = svg.isEmpty() ? QByteArray() : encode(entry, svg);
    if (bytes.isEmpty()) {
        fail(QStringLiteral("line %1: cannot draw %2 from %3")
                 .arg(entry.line)
                 .arg(entry.output, entry.source));
        return false;
    }
    const QString path = outDir + QLatin1Char('/') + entry.output;
    QDir().mkpath(path.section(QLatin1Char('/'), 0, -2));
    QSaveFile out(path);
    if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size() || !out.commit()) {
        fail(QStringLiteral("cannot write %1").arg(out.fileName()));
        return false;
    }
    return true;
}

}  // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 4) {
        fail(QStringLiteral("usage: kalven_icon_render MANIFEST SVG_DIR OUT_DIR"));
        return 2;
    }
    QFile manifest(args[1]);
    if (!manifest.open(QIODevice::ReadOnly | QIODevice::Text)) {
        fail(QStringLiteral("cannot read %1").arg(args[1]));
        return 1;
    }
    QTextStream in(&manifest);
    bool allDrawn = true;
    for (int line = 1; !in.atEnd(); ++line) {
        const QString text = in.readLine().trimmed();
        if (text.isEmpty() || text.startsWith(QLatin1Char('#')))
            continue;
        IconEntry entry;
        if (!parseLine(text, line, &entry)) {
            fail(QStringLiteral("line %1 is malformed").arg(line));
            allDrawn = false;
            continue;
        }
        allDrawn = produce(entry, args[2], args[3]) && allDrawn;
    }
    return allDrawn ? 0 : 1;
}
