#include "comm/DevRegistry.h"

#include <QCoreApplication>
#include <QSettings>
#include <QtDebug>

#include <algorithm>

namespace vexa::pc {

namespace {

const QString kArray = QStringLiteral("dev_info");
const QString kPresetArray = QStringLiteral("dev_prepset");

bool validPresetIndex(int index)
{
    return index >= 0 && index < DevInfo::kPresetCount;
}

PrePosParam readPreset(const QSettings& settings, int number)
{
    PrePosParam preset;
    preset.x = static_cast<qint16>(settings.value(QStringLiteral("prepset_x"), 0).toInt());
    preset.y = static_cast<qint16>(settings.value(QStringLiteral("prepset_y"), 0).toInt());
    preset.z = static_cast<qint16>(settings.value(QStringLiteral("prepset_z"), 0).toInt());
    const QString defaultName = QCoreApplication::translate("GlobalParams", "Preset Location ")
                                + QString::number(number);
    preset.name = settings.value(QStringLiteral("name"), defaultName).toString();
    preset.zoom = settings.value(QStringLiteral("zoom"), 1.0).toDouble();
    preset.used = settings.value(QStringLiteral("used"), false).toBool();
    return preset;
}

void writePreset(QSettings& settings, const PrePosParam& preset)
{
    settings.setValue(QStringLiteral("prepset_x"), static_cast<int>(preset.x));
    settings.setValue(QStringLiteral("prepset_y"), static_cast<int>(preset.y));
    settings.setValue(QStringLiteral("prepset_z"), static_cast<int>(preset.z));
    settings.setValue(QStringLiteral("name"), preset.name);
    settings.setValue(QStringLiteral("zoom"), preset.zoom);
    settings.setValue(QStringLiteral("used"), preset.used);
}

DevInfo readRecord(QSettings& settings, int index)
{
    DevInfo info;
    info.dev_name = settings.value(QStringLiteral("dev_name"), QString::number(index)).toString();
    info.dev_sn = settings.value(QStringLiteral("dev_sn"), QStringLiteral("null")).toString();
    info.dev_time = settings.value(QStringLiteral("dev_time"), 0).toLongLong();
    info.focus_mode = settings.value(QStringLiteral("focus_mode"), 0).toUInt();
    const int presets = std::min(settings.beginReadArray(kPresetArray), DevInfo::kPresetCount);
    for (int i = 0; i < presets; ++i) {
        settings.setArrayIndex(i);
        info.dev_prepset[static_cast<size_t>(i)] = readPreset(settings, i + 1);
    }
    settings.endArray();
    return info;
}

void writeRecord(QSettings& settings, const DevInfo& info)
{
    settings.setValue(QStringLiteral("dev_name"), info.dev_name);
    settings.setValue(QStringLiteral("dev_sn"), info.dev_sn);
    settings.setValue(QStringLiteral("dev_time"), info.dev_time);
    settings.setValue(QStringLiteral("focus_mode"), info.focus_mode);
    settings.beginWriteArray(kPresetArray, DevInfo::kPresetCount);
    for (int i = 0; i < DevInfo::kPresetCount; ++i) {
        settings.setArrayIndex(i);
        writePreset(settings, info.dev_prepset[static_cast<size_t>(i)]);
    }
    settings.endArray();
}

}  // namespace

void DevRegistry::load(QSettings& settings)
{
    m_records.clear();
    int size = settings.beginReadArray(kArray);
    if (size > kMaxFileRecords) {
        qWarning() << "Settings file lists" << size << "cameras, reading the first"
                   << kMaxFileRecords;
        size = kMaxFileRecords;
    }
    for (int i = 0; i < size; ++i) {
        settings.setArrayIndex(i);
        m_records.append(readRecord(settings, i));
    }
    settings.endArray();
}

void DevRegistry::save(QSettings& settings) const
{
    // No fixed size: the size entry becomes the number of records written.
    settings.beginWriteArray(kArray);
    for (int i = 0; i < m_records.size(); ++i) {
        settings.setArrayIndex(i);
        writeRecord(settings, m_records.at(i));
    }
    settings.endArray();
}

int DevRegistry::indexOf(const QString& sn) const
{
    for (int i = 0; i < m_records.size(); ++i) {
        if (m_records.at(i).dev_sn == sn)
            return i;
    }
    return -1;
}

void DevRegistry::add(const QString& name, const QString& sn, qint64 nowSecs)
{
    const int known = indexOf(sn);
    if (known >= 0) {
        m_records[known].dev_name = name;
        return;
    }
    DevInfo info;
    info.dev_name = name;
    info.dev_sn = sn;
    info.dev_time = nowSecs;
    if (m_records.size() >= kMaxRecords) {
        // min_element keeps the first of equal oldest records.
        const auto oldest = std::min_element(
            m_records.cbegin(), m_records.cend(),
            [](const DevInfo& a, const DevInfo& b) { return a.dev_time < b.dev_time; });
        m_records.removeAt(static_cast<int>(oldest - m_records.cbegin()));
    }
    m_records.append(info);
}

bool DevRegistry::rename(const QString& name, const QString& sn)
{
    const int index = indexOf(sn);
    if (index < 0)
        return false;
    m_records[index].dev_name = name;
    return true;
}

void DevRegistry::setFocusMode(quint32 mode, const QString& sn)
{
    const int index = indexOf(sn);
    if (index >= 0)
        m_records[index].focus_mode = mode;
}

quint32 DevRegistry::focusMode(const QString& sn) const
{
    const int index = indexOf(sn);
    return index >= 0 ? m_records.at(index).focus_mode : 0;
}

PrePosParam DevRegistry::preset(const QString& sn, int index) const
{
    const int record = indexOf(sn);
    if (record < 0 || !validPresetIndex(index))
        return PrePosParam();
    return m_records.at(record).dev_prepset[static_cast<size_t>(index)];
}

bool DevRegistry::setPreset(const QString& sn, const PrePosParam& param, int index)
{
    if (!validPresetIndex(index))
        return false;
    for (DevInfo& info : m_records) {
        if (info.dev_sn == sn)
            info.dev_prepset[static_cast<size_t>(index)] = param;
    }
    return true;
}

DevRegistry DevRegistry::unshared() const
{
    DevRegistry copy(*this);
    copy.m_records.detach();
    return copy;
}

DevInfo DevRegistry::find(const QString& sn) const
{
    for (const DevInfo& info : m_records) {
        if (info.dev_sn.compare(sn, Qt::CaseInsensitive) == 0)
            return info;
    }
    return DevInfo();
}

void DevRegistry::print(const DevInfo& info)
{
    qDebug() << "dev_name:" << info.dev_name;
    qDebug() << "dev_sn:" << info.dev_sn;
    qDebug() << "dev_time:" << info.dev_time;
    for (const PrePosParam& preset : info.dev_prepset) {
        qDebug() << "prepset_x:" << preset.x;
        qDebug() << "prepset_y:" << preset.y;
        qDebug() << "prepset_z:" << preset.z;
        qDebug() << "name:" << preset.name;
        qDebug() << "used:" << (preset.used ? "true" : "false");
    }
}

}  // namespace vexa::pc
