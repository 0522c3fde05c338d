// Weak fallbacks used by the sound area until the neighbours provide them.
#include "port.h"
#include <cstdio>

__attribute__((weak)) uint32 GameFixWord;
__attribute__((weak)) bool OpenSoundDevice() { return true; }
__attribute__((weak)) void ShowCoreMessage(int type, int number, const char *text)
{
    std::printf("[%d:%d] %s\n", type, number, text ? text : "");
}
