#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

namespace vexa::pc::fuzz {

class FuzzKernel;

// A sysfs tree of one USB camera as the linux backend reads it, kept in memory and served by a
// FuzzKernel: the USB device with its video-control interface and two video4linux nodes (the
// capture node, index 0, and the metadata node, index 1), each node's `device` link, and one
// HID entry. Every attribute starts as a real camera has it; a target replaces some. Paths are
// absolute, under a root that no real file system has.
class SysfsTree
{
public:
    // Attribute numbers, in the order the tree lists them; kHidName is the HID entry's name.
    enum Attribute : int {
        BusNumber,
        DevicePath,
        VendorId,
        ProductId,
        ConfigurationValue,
        Product,
        Descriptors,
        InterfaceClass,
        InterfaceSubclass,
        InterfaceNumber,
        CaptureIndex,
        CaptureUevent,
        MetadataIndex,
        MetadataUevent,
        HidUevent,
        kAttributeCount,
        kHidName = kAttributeCount,
    };

    // Where the capture node's `device` link points.
    enum class CaptureLink { Interface, Missing, UsbDevice };

    SysfsTree();

    void set(int attribute, const QByteArray& bytes);
    void setCaptureLink(CaptureLink link);

    QString root() const;
    // Syspaths of the two nodes, capture node first.
    QStringList nodes() const;
    QString interfaceDir() const;
    QString usbDir() const;
    QString hidName() const { return m_hidName; }
    QByteArray hidUevent() const { return m_files.value(HidUevent).text; }

    // Makes `kernel` answer from this tree, which must outlive it, with `devices` as the
    // video4linux devices present.
    void serve(FuzzKernel& kernel, const QStringList& devices) const;

    // What the kernel answers, as the file system would: a file's bytes (none for a folder or
    // nothing), and a path with its links, "." and ".." resolved (empty when nothing is there).
    QByteArray readFile(const QString& path, qint64 limit) const;
    QString canonicalPath(const QString& path) const;

private:
    struct File
    {
        QString path;
        QByteArray text;
    };
    struct Layout
    {
        QHash<QString, int> files;
        QSet<QString> folders;
        QString captureLink;
        QString metadataLink;
    };

    static const QList<File>& defaultFiles();
    static const Layout& layout();
    QString linkTarget(const QString& path) const;

    QList<File> m_files;
    QString m_hidName;
    CaptureLink m_captureLink = CaptureLink::Interface;
};

}  // namespace vexa::pc::fuzz
