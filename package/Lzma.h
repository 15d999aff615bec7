#pragma once

#include <QByteArray>

#include <cstdint>

// LZMA and LZMA2 compression of byte arrays, over liblzma's raw coders (no container).
//
// Results are the coder result codes below (0 success); nothing here logs. Only encode2 is
// used by the upgrade (the "lzma" upload file, see LzmaUploadFile); the other members are
// the matching LZMA encoder and the decoders.
namespace vexa::pc::LZMA {

// Result codes shared by the functions of this unit and LZMACoder's error signal.
enum Result : int {
    kOk = 0,
    kErrorData = 1,         // the compressed data is damaged or ends early
    kErrorMem = 2,          // the coder could not get memory
    kErrorUnsupported = 4,  // properties the coder does not support
    kErrorParam = 5,        // a bad argument (level, missing device)
    kErrorRead = 8,         // the input device failed
    kErrorWrite = 9,        // the output device took fewer bytes than given
    kErrorFail = 11,        // any other coder failure
};

// The decoders' size argument for "unknown: decode up to the end mark".
constexpr quint64 kUnknownSize = ~quint64(0);

// The dictionary of both encoders at every level: 16 MiB, whose LZMA2 property byte is 24.
constexpr uint32_t kDictionarySize = 16u * 1024 * 1024;
constexpr uchar kLzma2Prop = 24;

// The largest LZMA dictionary decode takes (that of xz's heaviest preset). liblzma reserves the
// dictionary a header names before it reads a data byte, so a larger one is refused unread.
constexpr uint32_t kMaxLzmaDictionary = 64u * 1024 * 1024;

// LZMA2-compresses in into out (expected empty) at level 0-9; *prop receives the LZMA2
// property byte (the dictionary size code).
int encode2(const QByteArray& in, QByteArray* out, uchar* prop, int level);

// LZMA-compresses in into out, ending with the end mark; props receives the five property
// bytes.
int encode(const QByteArray& in, QByteArray* out, QByteArray& props, int level);

// Decodes an LZMA stream with the five property bytes props; size bytes are produced, or with
// kUnknownSize everything up to the end mark. A dictionary above kMaxLzmaDictionary is
// kErrorUnsupported.
int decode(const QByteArray& in, QByteArray* out, quint64 size, QByteArray props);

// Decodes an LZMA2 stream with the property byte prop, as decode does. Only kLzma2Prop, the
// byte every upload file carries, is taken: any other is kErrorUnsupported.
int decode2(const QByteArray& in, QByteArray* out, quint64 size, uchar prop);

}  // namespace vexa::pc::LZMA
