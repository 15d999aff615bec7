#include "package/StoreWorkFolder.h"

#include <QDir>
#include <QtDebug>

namespace vexa::pc {

namespace {

// Hidden, and no package name starts with it: nothing that lists the store sees it.
const char* const kWorkFolder = ".work";

QString workRoot(const QString& storeDir)
{
    return QDir(storeDir).filePath(QLatin1String(kWorkFolder));
}

QString templateIn(const QString& storeDir, const QString& kind)
{
    const QString root = workRoot(storeDir);
    if (!QDir().mkpath(root))
        qWarning().noquote() << "Create folder failed:" << root;
    return QDir(root).filePath(kind + QStringLiteral("-XXXXXX"));
}

}  // namespace

StoreWorkFolder::StoreWorkFolder(const QString& storeDir, const QString& kind)
    : m_dir(templateIn(storeDir, kind))
{
    if (!m_dir.isValid())
        qWarning().noquote() << "No work folder in" << storeDir << ":" << m_dir.errorString();
}

QString StoreWorkFolder::path() const
{
    return m_dir.path() + QLatin1Char('/');
}

void StoreWorkFolder::sweep(const QString& storeDir)
{
    QDir root(workRoot(storeDir));
    if (!root.exists())
        return;
    const QStringList left = root.entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    if (!left.isEmpty())
        qInfo().noquote() << "Removing work folders left by an earlier run:" << left;
    if (!root.removeRecursively())
        qWarning().noquote() << "Cannot remove" << root.path();
}

}  // namespace vexa::pc
