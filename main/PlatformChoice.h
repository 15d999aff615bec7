#pragma once

namespace vexa::pc {

// Installs the platform backend that KALVEN_PLATFORM names ("linux", the default, or "sim").
void installPlatformBackend();

}  // namespace vexa::pc
