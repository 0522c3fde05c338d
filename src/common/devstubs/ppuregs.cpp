// Weak fallbacks for memory-area entry points the picture-register tests link
// against, until the memory area provides them.
#include "memmap.h"

__attribute__((weak)) void CMemory::ApplyIpsPatch(const char *, bool, uint32 &) {}
__attribute__((weak)) uint32 CMemory::ComputeChecksum() { return 0; }
__attribute__((weak)) void CMemory::IdentifyCartridge(bool) {}
__attribute__((weak)) bool CMemory::LoadROM(const char *) { return false; }
__attribute__((weak)) void CMemory::MapHiRom() {}
__attribute__((weak)) void CMemory::MapLoRom() {}
__attribute__((weak)) uint32 CMemory::ReadRomFile(uint8 *, const char *, uint32) { return 0; }
__attribute__((weak)) void CMemory::RetryDeinterleaved() {}
__attribute__((weak)) void CMemory::SetSpc7110SaveRamAccess(uint8) {}
__attribute__((weak)) void CMemory::WriteProtectRom() {}
