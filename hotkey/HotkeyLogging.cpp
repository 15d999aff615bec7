#include "hotkey/HotkeyLogging.h"

namespace vexa::pc {

Q_LOGGING_CATEGORY(logQHotkey, "QHotkey")

}  // namespace vexa::pc
