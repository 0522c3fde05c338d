// Basic integer types and helpers shared by every part of the emulator.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstring>

typedef uint8_t uint8;
typedef int8_t int8;
typedef uint16_t uint16;
typedef int16_t int16;
typedef uint32_t uint32;
typedef int32_t int32;
typedef uint64_t uint64;
typedef int64_t int64;

// What joins a folder and a name in the paths the program makes.
#ifdef _WIN32
constexpr char PATH_SEPARATOR = '\\';
#else
constexpr char PATH_SEPARATOR = '/';
#endif

#define TAMRIKOV_ARRAY_SIZE(a) (sizeof(a) / sizeof((a)[0]))

#if defined(__GNUC__)
#define TAMRIKOV_LIKELY(x) __builtin_expect(!!(x), 1)
#define TAMRIKOV_UNLIKELY(x) __builtin_expect(!!(x), 0)
#define TAMRIKOV_INLINE inline __attribute__((always_inline))
#else
#define TAMRIKOV_LIKELY(x) (x)
#define TAMRIKOV_UNLIKELY(x) (x)
#define TAMRIKOV_INLINE inline
#endif

// Little-endian loads and stores of unaligned bytes.
static inline uint16 ReadLe16(const uint8 *p) { return (uint16)(p[0] | (p[1] << 8)); }
static inline uint32 ReadLe32(const uint8 *p) { return (uint32)p[0] | ((uint32)p[1] << 8) | ((uint32)p[2] << 16) | ((uint32)p[3] << 24); }
static inline void WriteLe16(uint8 *p, uint16 v) { p[0] = (uint8)v; p[1] = (uint8)(v >> 8); }
static inline void WriteLe32(uint8 *p, uint32 v) { p[0] = (uint8)v; p[1] = (uint8)(v >> 8); p[2] = (uint8)(v >> 16); p[3] = (uint8)(v >> 24); }
