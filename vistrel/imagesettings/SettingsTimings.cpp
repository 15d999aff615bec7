#include "vistrel/imagesettings/SettingsTimings.h"

namespace vexa::pc {

namespace {

SettingsTimings::Values& values()
{
    static SettingsTimings::Values current;
    return current;
}

}  // namespace

SettingsTimings::Values SettingsTimings::current()
{
    return values();
}

void SettingsTimings::set(const Values& v)
{
    values() = v;
}

void SettingsTimings::reset()
{
    values() = Values();
}

}  // namespace vexa::pc
