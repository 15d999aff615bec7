// Qt is not built with AddressSanitizer: its own code reads a freed object without a report,
// and finds it intact while the allocator holds the memory in quarantine. Overwriting freed
// memory makes such a read fail here as it does in the optimized build, where the memory is
// reused at once: a Qt signal still being emitted by a socket that a nested event loop
// deleted, for one. Options given in ASAN_OPTIONS still take precedence.
extern "C" __attribute__((visibility("default"), used)) const char* __asan_default_options()
{
    return "max_free_fill_size=4096";
}
