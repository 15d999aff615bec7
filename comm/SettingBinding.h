#pragma once

#include <QList>
#include <QString>
#include <QVariant>

#include <type_traits>
#include <variant>

class QSettings;

namespace vexa::pc {

class GlobalParams;

// One key of the settings file bound to the GlobalParams member that holds it.
struct SettingBinding
{
    enum Flag {
        Load = 1,       // read from the file with the default
        Save = 2,       // written back by saveParams
        SaveAsInt = 4,  // a boolean written as the integer 0 or 1
    };

    QString group;
    QString key;
    std::variant<QString*, int*, quint16*, double*, bool*> member;
    QVariant defaultValue;
    int flags;

    void load(const QSettings& settings) const;
    // The key as the file names it ("group/key"), and the member's value as saved.
    QString path() const { return group + QLatin1Char('/') + key; }
    QVariant savedValue() const;
};

// Every key of the settings file except the camera registry, in the file's group order.
QList<SettingBinding> settingBindings(GlobalParams& params);

}  // namespace vexa::pc
