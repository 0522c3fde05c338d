// Snapshots: the whole machine frozen into one gzip file of named blocks and
// thawed again. Structured blocks are packed big-endian through constant
// field tables; memories are stored as raw bytes.
//
// A file is always read whole into memory first (gzread takes plain files
// too), checked block by block and field by field, and only then installed:
// a damaged file changes nothing in the running game.
#pragma once
#include "port.h"

// ---------------------------------------------------------------------------
// Field tables
// ---------------------------------------------------------------------------

enum SnapshotFieldType : uint32 {
    FIELD_INT = 0,          // one big-endian integer of Count bytes (1, 2, 4 or 8)
    FIELD_BYTE_ARRAY = 1,   // Count bytes as they are
    FIELD_WORD_ARRAY = 2,   // Count big-endian 16-bit values
    FIELD_DWORD_ARRAY = 3,  // Count big-endian 32-bit values
};

// Offset of a field the file carries but the record does not hold (spare
// bytes of the format): written as zero bytes, skipped when reading.
constexpr int32 SNAPSHOT_SPARE = -1;

struct SnapshotFieldDesc {
    int32 Offset;   // inside the record, or SNAPSHOT_SPARE
    uint32 Count;
    uint32 Type;
};

// One structured block: its name, its fields in file order and its length
// on disk. The length is part of the format and is carried as a constant,
// since our records are laid out differently from the ones the format was
// measured on; the bytes past the packed fields are zero.
struct SnapshotTable {
    const char *Name;
    const SnapshotFieldDesc *Fields;
    uint32 Count;
    uint32 Length;
};

uint32 GetSnapshotFieldSize(uint32 count, uint32 type);
// The bytes the packed fields of a table occupy (at most its Length).
uint32 SnapshotPackedSize(const SnapshotTable &table);
// Packs record into out (table.Length bytes, zero-filled first).
void PackSnapshotFields(const void *record, const SnapshotTable &table, uint8 *out);
// Writes the fields of packed data (table.Length bytes) into record.
void UnpackSnapshotFields(void *record, const SnapshotTable &table, const uint8 *data);

extern const SnapshotTable SnapshotCpuTable, SnapshotRegTable, SnapshotPpuTable, SnapshotDmaTable,
    SnapshotApuTable, SnapshotAreTable, SnapshotSouTable, SnapshotSa1Table, SnapshotSarTable,
    SnapshotSp7Table, SnapshotRtcTable, SnapshotBsxTable;
// The "SOU" voice bytes the sound DSP keeps no field for, filled into a
// packed block of its record: the envelope direction (bytes 39-42: 1 up, -1
// down, 0 none), which the voice's state decides, and the release rate
// (55-58), the one rate every key-off releases at. A file's own values there
// are not taken, since the state they follow is read with the voice.
void FillSoundVoiceEnvelopeBytes(const void *soundDspState, uint8 *block);

// The field tables of the picture processor and DMA blocks, by their owners' names.
extern const SnapshotFieldDesc *const SnapshotPpuFields;
extern const SnapshotFieldDesc *const SnapshotDmaFields;

// ---------------------------------------------------------------------------
// Block layer
// ---------------------------------------------------------------------------

enum : uint32 {
    SNAPSHOT_VERSION = 1,
    SNAPSHOT_HEADER_BYTES = 14,         // "#!tamrik:0001\n"
    SNAPSHOT_BLOCK_HEADER_BYTES = 11,   // "NAM:000123:"
    SNAPSHOT_NAME_BUFFER = 260,
    // Larger than any file of the format (about 920 KB), so a reader never
    // holds more than this of a hostile stream.
    SNAPSHOT_MAX_FILE_BYTES = 4u << 20,
};

// A growing image of a file being written.
struct SnapshotWriter {
    uint8 *Data;
    uint32 Size;
    uint32 Capacity;
    bool Failed;    // an allocation failed: the image is not to be used
};
void SnapshotWriterFree(SnapshotWriter &w);
void SnapshotWriteBytes(SnapshotWriter &w, const void *data, uint32 length);

// A file read whole, and the read position in it.
struct SnapshotReader {
    const uint8 *Data;
    uint32 Size;
    uint32 Pos;
};

void WriteSnapshotBlock(SnapshotWriter &w, const char *name, const uint8 *data, uint32 length);
// derive, when given, fills the block's bytes that no field of the record holds.
void WriteSnapshotStruct(SnapshotWriter &w, const void *record, const SnapshotTable &table,
                         void (*derive)(const void *record, uint8 *block) = nullptr);
// Looks for block name at the read position. 1: its data went into buffer
// (at most size bytes; the rest of a longer block is skipped, a shorter one
// leaves the tail of buffer as it was). -1: absent (another name, a zero or
// bad length, or a block cut off by the end of the file); the position is
// then back at the header.
int ReadSnapshotBlock(SnapshotReader &r, const char *name, uint8 *buffer, uint32 size);
// ReadSnapshotBlock into a new zero-filled buffer of size bytes, stored in
// *out (null and -1 when absent or when it cannot be allocated). The caller
// frees it with free().
int ReadSnapshotBlockAlloc(SnapshotReader &r, const char *name, uint8 **out, uint32 size);
int ReadSnapshotStructBlock(SnapshotReader &r, const SnapshotTable &table, uint8 **out);

// Reads a whole file through zlib (gzip or plain) into a new buffer (freed
// with free()); false when it is not a plain file, cannot be opened or read,
// or is larger than limit, and LastFileReadFailure then says why.
bool ReadWholeFile(const char *path, uint32 limit, uint8 **data, uint32 *size);
struct FileReadFailureRecord {
    char Path[4200];
    const char *Reason;  // a short phrase: "file not found", "not a file", ...
};
extern FileReadFailureRecord LastFileReadFailure;
// Writes a gzip stream of data to path through a temporary file and a
// rename, so a failed write never leaves a cut-off snapshot in place; on a
// failure errno holds its reason.
bool WriteGzipFileAtomically(const char *path, const uint8 *data, uint32 size);

// ---------------------------------------------------------------------------
// Writer and reader
// ---------------------------------------------------------------------------

enum : int {
    SNAPSHOT_LOADED = 1,
    SNAPSHOT_NOT_FORMAT = -1,
    SNAPSHOT_NEWER_VERSION = -2,
    SNAPSHOT_BAD_FIELDS = -3,   // well-formed blocks holding values the machine cannot take
};

// The file image of the running machine.
void FreezeToStream(SnapshotWriter &w);
// Checks a whole file image and, only when every block and field is good,
// resets the console and installs it. One of the SNAPSHOT_* results.
int UnfreezeFromStream(SnapshotReader &r);

// Writes the snapshot in place of the file; a failed write is said with its
// reason and leaves the file before untouched.
bool FreezeGame(const char *fileName);
// Says why a snapshot could not be written to path (error: the write's
// errno) in a core message.
void ShowSnapshotWriteFailure(const char *path, int error);
// Tries the legacy and foreign formats, then ours; a refused file is named
// in a message and the running game is left as it was.
bool UnfreezeGame(const char *fileName);

// The messages of refused files.
inline constexpr const char SNAPSHOT_NOT_FORMAT_TEXT[] = "File not in Tamrik freeze format";
inline constexpr const char SNAPSHOT_VERSION_TEXT[] = "Incompatable Tamrik freeze file format version";
inline constexpr const char SNAPSHOT_BAD_FIELDS_TEXT[] =
    "Freeze file holds values out of range: not loaded";
inline constexpr const char SNAPSHOT_OTHER_ROM_TEXT[] =
    "Current loaded ROM image doesn't match that required by freeze-game file.";
// The messages of a failed write (%s: the path; the last, the reason).
inline constexpr const char SNAPSHOT_READ_ONLY_TEXT[] = "Freeze file \"%.400s\" exists but is read only";
inline constexpr const char SNAPSHOT_NO_FOLDER_TEXT[] =
    "Cannot create freeze file \"%.400s\". Directory is read-only or does not exist.";
inline constexpr const char SNAPSHOT_NOT_SAVED_TEXT[] = "Freeze file \"%.400s\" could not be saved: %s";

// The part of a path after its last '/' or '\'.
const char *SnapshotBaseName(const char *path);
