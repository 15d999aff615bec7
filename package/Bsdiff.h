#pragma once

#include <cstddef>
#include <cstdint>

// Binary difference and patch routines of the "ENDSLEY/BSDIFF43" patch format.
//
// A patch body is a sequence of records: three signed 64-bit numbers x, y, z (coded by
// offtout), x diff bytes (new byte minus old byte, modulo 256), y extra bytes copied as they
// are. After a record the new position advances by x + y and the old position by x + z.
// The routines work on whole buffers in memory; the bytes of the body leave and enter through
// the callback records below, so the caller decides how they are stored (compressed file,
// memory, test double).

namespace vexa::pc {

// Where bsdiff gets its working memory and sends the records it finds. All callbacks run on
// the thread that called bsdiff, before bsdiff returns.
struct bsdiff_sink
{
    void* opaque;
    // Returns size bytes of memory, or null when none is left (bsdiff then returns -1).
    void* (*allocate)(size_t size);
    // Takes back memory from allocate; called once for each successful allocation.
    void (*release)(void* memory);
    // Stores length bytes of the body; 0 on success, anything else ends bsdiff with -1.
    int (*write)(bsdiff_sink* sink, const void* bytes, int64_t length);
};

// Where bspatch reads the body from.
struct bspatch_source
{
    void* opaque;
    // Delivers exactly length bytes and returns 0, or returns -1.
    int (*read)(const bspatch_source* source, void* bytes, int64_t length);
};

// Computes the records that turn oldData into newData and writes them to sink.
// 0 on success, -1 on a failed allocation, a failed write or sizes the index cannot hold
// (each buffer must be shorter than 2^31 - 1 bytes).
int bsdiff(const uint8_t* oldData, int64_t oldSize, const uint8_t* newData, int64_t newSize,
           bsdiff_sink* sink);

// Rebuilds exactly newSize bytes of newData from oldData and the records read from source.
// 0 on success; -1 on a failed read or a record that is malformed or would write past newSize.
int bspatch(const uint8_t* oldData, int64_t oldSize, uint8_t* newData, int64_t newSize,
            bspatch_source* source);

// Sign-magnitude coding of a 64-bit number in 8 bytes: the magnitude little-endian in bytes
// 0-6 and the low 7 bits of byte 7, the sign in bit 7 of byte 7.
void offtout(int64_t n, uint8_t* bytes);
int64_t offtin(const uint8_t* bytes);

}  // namespace vexa::pc
