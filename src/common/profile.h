// Reading .ini files the way the configuration and the per-game databases
// expect: [section] headers and key=value lines, section and key names
// compared without regard to case, a missing key or an empty value giving
// the caller's default. Declared here for the core's database reads; the
// platform layer defines them (src/host/profile.cpp).
#pragma once
#include "port.h"

#ifdef _WIN32
// The system has functions of these names with rules of its own (decimal
// only, other blank and quote handling); the program keeps its own reader
// there too, so a file reads the same on both systems. The system's
// declarations come first so the new names stand for ours alone.
#ifndef CINTERFACE
#define CINTERFACE
#endif
#include <windows.h>
#define GetPrivateProfileIntA TamrikovProfileIntA
#define GetPrivateProfileStringA TamrikovProfileStringA
#endif

// Integer of the key: signed decimal, or hexadecimal after "0x", read as far
// as the digits go (no digits gives 0); def when the key is missing or empty,
// or the file cannot be read.
int32 GetPrivateProfileIntA(const char *section, const char *key, int32 def, const char *path);

// Copies the key's value (def when the key is missing) into out, at most
// size - 1 bytes and a terminator; returns the bytes copied. A key present
// with an empty value gives the empty text. Surrounding blanks of the value
// are dropped, and one pair of enclosing quotes.
uint32 GetPrivateProfileStringA(const char *section, const char *key, const char *def,
                                char *out, uint32 size, const char *path);

bool ProfileFileExists(const char *path);
// Forgets the file kept in memory, so the next read sees the file as it is
// now even when its size and time did not change.
void ProfileForget();
