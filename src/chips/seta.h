// Seta ST-010, ST-011 (block kind 16) and ST-018 (block kind 17). All three
// share the cartridge's battery RAM (SaveRam) as their RAM.
#pragma once
#include "port.h"

// The chip handlers take (address, value); the bus entry SetaWrite takes
// (value, address) like every other window and swaps them.
typedef uint8 (*SetaReadFn)(uint32 address);
typedef void (*SetaWriteFn)(uint32 address, uint8 value);

// Identification stores ST010Read/ST010Write or ST011Read/ST011Write.
extern SetaReadFn SetaReadHandler;
extern SetaWriteFn SetaWriteHandler;

// Bus window of kind 16 (24-bit address).
uint8 SetaRead(uint32 address);
void SetaWrite(uint8 value, uint32 address);

// ST-010: banks with address bit 19 clear are its control port (reads 0x80,
// a write enables control); elsewhere the low 12 bits 0x020 and 0x021 are
// the op and execute registers and the rest is battery RAM.
struct ST010StateRecord {
    uint8 Op;
    uint8 Execute;
    uint8 ControlEnabled;
};
extern ST010StateRecord ST010State;

uint8 ST010Read(uint32 address);
void ST010Write(uint32 address, uint8 value);

// ST-011: commands are accepted with their parameters at address 0; nothing
// is computed.
constexpr uint32 ST011_PARAMETER_BYTES = 128;
struct ST011StateRecord {
    uint8 Waiting = 1;      // the next byte at address 0 is a command
    uint8 Command;
    uint32 ParameterCount;
    uint32 ParameterIndex;
    uint32 OutputIndex;
    uint8 Parameters[ST011_PARAMETER_BYTES];
    uint32 Accesses;
};
extern ST011StateRecord ST011State;

uint8 ST011Read(uint32 address);
void ST011Write(uint32 address, uint8 value);

// ST-018: three command bytes at $3804, parameters at $3802, results read
// back from $3804 and the status from $3800.
constexpr uint32 ST018_PARAMETER_BYTES = 16;
constexpr uint32 ST018_OUTPUT_BYTES = 16;
struct ST018StateRecord {
    uint8 Waiting = 1;
    uint8 Status;
    uint8 CommandPart;      // 0-2
    uint32 Command;         // the last three command bytes, first most significant
    uint32 ParameterCount;
    uint32 ParameterIndex;
    uint32 OutputCount;
    uint32 OutputIndex;
    uint8 Pass;
    uint8 Parameters[ST018_PARAMETER_BYTES];
    uint8 Output[ST018_OUTPUT_BYTES];
    uint32 Accesses;
};
extern ST018StateRecord ST018State;

// Print "ST018 R: %06X %02X\n" and "ST018 W: %06X %02X\n" with the address
// and the byte.
uint8 ST018Read(uint32 address);
void ST018Write(uint8 value, uint32 address);

// The power-on state of the three chips; the console reset calls it.
void SetaReset();
