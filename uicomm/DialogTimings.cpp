#include "uicomm/DialogTimings.h"

namespace vexa::pc {

namespace {

DialogTimings::Values& values()
{
    static DialogTimings::Values current;
    return current;
}

}  // namespace

DialogTimings::Values DialogTimings::current()
{
    return values();
}

void DialogTimings::set(const Values& newValues)
{
    values() = newValues;
}

void DialogTimings::reset()
{
    values() = Values();
}

}  // namespace vexa::pc
