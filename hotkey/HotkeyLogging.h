#pragma once

#include <QLoggingCategory>

namespace vexa::pc {

// Category "QHotkey": registration and translation failures of the global hot keys.
Q_DECLARE_LOGGING_CATEGORY(logQHotkey)

}  // namespace vexa::pc
