#pragma once

namespace vexa::pc {

// Makes sure the compiled-in resource sets "vistrel" (":/source/vistrel/...", ":/qt/etc/qt.conf")
// and "uicomm" (":/source/uicomm/...") are registered. They register themselves at static
// initialisation once linked in; calling this from code that uses them is what keeps the
// linker from dropping them out of the static library. Cheap and safe to call repeatedly.
void initResourceSets();

}  // namespace vexa::pc
