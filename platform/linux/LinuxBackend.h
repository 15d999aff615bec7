#pragma once

#include "platform/Platform.h"

#include <memory>

namespace vexa::pc::platform {

class LinuxKernel;

// The linux backend over `kernel`: the real kernel for the application, an emulated one for
// tests. createLinuxBackend() is this over systemKernel().
std::shared_ptr<Backend> createLinuxBackend(std::shared_ptr<LinuxKernel> kernel);

}  // namespace vexa::pc::platform
