// What the ThreadSanitizer wrappers of cmake/tsan/ share: TSan's annotation calls, and the way a
// wrapper reaches the library's own definition of the function it replaces (an executable's
// definitions come before the library's, so our code's calls through the PLT land in the
// wrapper; calls Qt makes inside its own library do not).
#pragma once

#include <dlfcn.h>

extern "C" {
void __tsan_acquire(void* address);
void __tsan_release(void* address);
void __tsan_read_range(void* address, unsigned long size);
void __tsan_write_range(void* address, unsigned long size);
}

namespace kalven_tsan {

// The library's own definition of `symbol`, found past this executable.
template <typename Function>
Function next(const char* symbol)
{
    return reinterpret_cast<Function>(dlsym(RTLD_NEXT, symbol));
}

}  // namespace kalven_tsan

// The library's definition of the function being wrapped, looked up once.
#define KALVEN_REAL(type, symbol) static const auto real = kalven_tsan::next<type>(symbol)
