// Seta ST-010, ST-011 (block kind 16) and ST-018 (block kind 17).
#pragma once
#include "port.h"

typedef uint8 (*SetaReadFn)(uint32 address);
typedef void (*SetaWriteFn)(uint8 value, uint32 address);

// Identification stores ST010Read/ST010Write or ST011Read/ST011Write.
extern SetaReadFn SetaReadHandler;
extern SetaWriteFn SetaWriteHandler;

uint8 SetaRead(uint32 address);
void SetaWrite(uint8 value, uint32 address);

uint8 ST010Read(uint32 address);
void ST010Write(uint8 value, uint32 address);
uint8 ST011Read(uint32 address);
void ST011Write(uint8 value, uint32 address);

uint8 ST018Read(uint32 address);
// Prints "ST018 W: %06X %02X\n" with the address and the value.
void ST018Write(uint8 value, uint32 address);
