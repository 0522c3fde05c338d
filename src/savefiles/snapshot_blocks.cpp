// The block layer of snapshot files: field packing, block headers, lookup
// by name with step-back, and whole-file reading and atomic writing.
#include "snapshot.h"

#include <zlib.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "frontend.h"
#include "memmap.h"
#include "files.h"

// For FIELD_INT, Count is itself the width in bytes, so integers and byte arrays share the default
// case: an integer with Count 4 takes 4 bytes, a word array with Count 256 takes 512.
uint32 GetSnapshotFieldSize(uint32 count, uint32 type)
{
    switch (type) {
    case FIELD_WORD_ARRAY: return count * 2;
    case FIELD_DWORD_ARRAY: return count * 4;
    default: return count;
    }
}

uint32 SnapshotPackedSize(const SnapshotTable &table)
{
    uint32 size = 0;
    for (uint32 i = 0; i < table.Count; i++)
        size += GetSnapshotFieldSize(table.Fields[i].Count, table.Fields[i].Type);
    return size;
}

namespace {

// Goes through memcpy because a field address is built from a byte offset and need not be aligned.
// Any width but 1, 2 or 4 reads eight bytes, so the width has to come from FieldShape.
uint64 LoadHost(const uint8 *p, uint32 width)
{
    uint8 v8; uint16 v16; uint32 v32; uint64 v64;
    switch (width) {
    case 1: memcpy(&v8, p, 1); return v8;
    case 2: memcpy(&v16, p, 2); return v16;
    case 4: memcpy(&v32, p, 4); return v32;
    default: memcpy(&v64, p, 8); return v64;
    }
}

void StoreHost(uint8 *p, uint32 width, uint64 value)
{
    const uint8 v8 = (uint8)value; const uint16 v16 = (uint16)value; const uint32 v32 = (uint32)value;
    switch (width) {
    case 1: memcpy(p, &v8, 1); break;
    case 2: memcpy(p, &v16, 2); break;
    case 4: memcpy(p, &v32, 4); break;
    default: memcpy(p, &value, 8); break;
    }
}

// The most significant byte goes first: 0x1234 at width 2 shifts by 8, then by 0, and gives 12 34.
// GetBig undoes it.
void PutBig(uint8 *out, uint32 width, uint64 value)
{
    for (uint32 i = 0; i < width; i++)
        out[i] = (uint8)(value >> (8 * (width - 1 - i)));
}

uint64 GetBig(const uint8 *in, uint32 width)
{
    uint64 v = 0;
    for (uint32 i = 0; i < width; i++)
        v = v << 8 | in[i];
    return v;
}

bool ValidIntWidth(uint32 w) { return w == 1 || w == 2 || w == 4 || w == 8; }

// Element width and count of a field (an int is one element of its width).
void FieldShape(const SnapshotFieldDesc &f, uint32 &width, uint32 &count)
{
    switch (f.Type) {
    // Width 0 marks an integer size that LoadHost and StoreHost have no case for; TransferFields
    // tests for it before touching memory.
    case FIELD_INT: width = ValidIntWidth(f.Count) ? f.Count : 0; count = 1; break;
    case FIELD_WORD_ARRAY: width = 2; count = f.Count; break;
    case FIELD_DWORD_ARRAY: width = 4; count = f.Count; break;
    default: width = 1; count = f.Count; break;
    }
}

}  // namespace

namespace {

// Walks a table: pack copies record fields into the block big-endian,
// unpack the other way; spare fields and bad widths move nothing.
void TransferFields(uint8 *record, const SnapshotTable &table, uint8 *block, bool pack)
{
    uint32 pos = 0;
    for (uint32 i = 0; i < table.Count; i++) {
        const SnapshotFieldDesc &f = table.Fields[i];
        uint32 width, count;
        FieldShape(f, width, count);
        const uint32 bytes = GetSnapshotFieldSize(f.Count, f.Type);
        // A field that would run past table.Length is skipped, which keeps both directions inside
        // the block.
        if (width && f.Offset != SNAPSHOT_SPARE && pos + bytes <= table.Length)
            for (uint32 k = 0; k < count; k++) {
                uint8 *field = record + f.Offset + k * width;
                uint8 *packed = block + pos + k * width;
                if (pack)
                    PutBig(packed, width, LoadHost(field, width));
                else
                    StoreHost(field, width, GetBig(packed, width));
            }
        // Advances for skipped fields too; otherwise the fields after a spare would be taken from
        // the wrong bytes.
        pos += bytes;
    }
}

}  // namespace

void PackSnapshotFields(const void *record, const SnapshotTable &table, uint8 *out)
{
    // TransferFields leaves spare fields and the tail after the last field alone, so they must be
    // zeroed here.
    memset(out, 0, table.Length);
    TransferFields((uint8 *)record, table, out, true);
}

void UnpackSnapshotFields(void *record, const SnapshotTable &table, const uint8 *data)
{
    TransferFields((uint8 *)record, table, (uint8 *)data, false);
}

// ---------------------------------------------------------------------------
// Writing
// ---------------------------------------------------------------------------

void SnapshotWriterFree(SnapshotWriter &w)
{
    free(w.Data);
    w = SnapshotWriter{};
}

// Appends to a growing buffer; null data appends zeros. Failed is sticky: after one failed
// allocation later calls do nothing, so a caller can write a series of blocks and test Failed once
// at the end.
void SnapshotWriteBytes(SnapshotWriter &w, const void *data, uint32 length)
{
    if (w.Failed || length == 0)
        return;
    if (w.Size + length > w.Capacity) {
        // Capacity doubles from 1 MiB until the new bytes fit: 3 MiB into an empty writer
        // allocates 4 MiB.
        uint32 capacity = w.Capacity ? w.Capacity : 1u << 20;
        while (capacity < w.Size + length)
            capacity *= 2;
        uint8 *grown = (uint8 *)realloc(w.Data, capacity);
        if (!grown) {
            w.Failed = true;
            return;
        }
        w.Data = grown;
        w.Capacity = capacity;
    }
    if (data)
        memcpy(w.Data + w.Size, data, length);
    else
        memset(w.Data + w.Size, 0, length);
    w.Size += length;
}

void WriteSnapshotBlock(SnapshotWriter &w, const char *name, const uint8 *data, uint32 length)
{
    char header[SNAPSHOT_BLOCK_HEADER_BYTES + 1];
    // The length is six decimal digits with leading zeros, so a 56-byte CPU block starts with
    // CPU:000056: and the reader can parse fixed positions.
    snprintf(header, sizeof header, "%.3s:%06u:", name, (unsigned)(length % 1000000));
    SnapshotWriteBytes(w, header, SNAPSHOT_BLOCK_HEADER_BYTES);
    SnapshotWriteBytes(w, data, length);
}

void WriteSnapshotStruct(SnapshotWriter &w, const void *record, const SnapshotTable &table,
                         void (*derive)(const void *record, uint8 *block))
{
    uint8 *buffer = (uint8 *)calloc(table.Length ? table.Length : 1, 1);
    if (!buffer) {
        w.Failed = true;
        return;
    }
    PackSnapshotFields(record, table, buffer);
    // Has to follow the packing, which clears the block; derive can then fill spare fields from
    // values it works out.
    if (derive)
        derive(record, buffer);
    WriteSnapshotBlock(w, table.Name, buffer, table.Length);
    free(buffer);
}

// ---------------------------------------------------------------------------
// Reading
// ---------------------------------------------------------------------------

int ReadSnapshotBlock(SnapshotReader &r, const char *name, uint8 *buffer, uint32 size)
{
    // Tries one block at the current position and does not search ahead. A refusal returns -1 with
    // Pos unmoved, so the caller can ask for another name at the same place. Testing Pos against
    // Size first keeps the unsigned subtraction from wrapping.
    if (r.Pos > r.Size || r.Size - r.Pos < SNAPSHOT_BLOCK_HEADER_BYTES)
        return -1;
    const uint8 *h = r.Data + r.Pos;
    if (memcmp(h, name, 3) != 0 || h[3] != ':')
        return -1;
    // Six digits and the closing colon; anything else is no block of ours.
    uint32 length = 0;
    for (int i = 4; i < 10; i++) {
        if (h[i] < '0' || h[i] > '9')
            return -1;
        length = length * 10 + (uint32)(h[i] - '0');
    }
    if (h[10] != ':' || length == 0)
        return -1;
    const uint32 dataPos = r.Pos + SNAPSHOT_BLOCK_HEADER_BYTES;
    if (r.Size - dataPos < length)
        return -1;  // cut off by the end of the file: the position stays at the header
    // A block longer than the buffer is cut, and a shorter one leaves the buffer's end untouched.
    // Pos moves by the stored length either way, so it lands on the next header.
    memcpy(buffer, r.Data + dataPos, length < size ? length : size);
    r.Pos = dataPos + length;
    return 1;
}

int ReadSnapshotBlockAlloc(SnapshotReader &r, const char *name, uint8 **out, uint32 size)
{
    *out = nullptr;
    // Zeroed so that whatever a short block does not reach reads as 0. After a return of 1 the
    // caller owns the buffer.
    uint8 *buffer = (uint8 *)calloc(size ? size : 1, 1);
    if (!buffer)
        return -1;
    if (ReadSnapshotBlock(r, name, buffer, size) != 1) {
        free(buffer);
        return -1;
    }
    *out = buffer;
    return 1;
}

int ReadSnapshotStructBlock(SnapshotReader &r, const SnapshotTable &table, uint8 **out)
{
    return ReadSnapshotBlockAlloc(r, table.Name, out, table.Length);
}

// Describes the latest refusal by ReadWholeFile. A later success does not clear it, so consult it
// only after a false return.
FileReadFailureRecord LastFileReadFailure;

namespace {

bool FailRead(const char *path, const char *reason)
{
    snprintf(LastFileReadFailure.Path, sizeof LastFileReadFailure.Path, "%s", path ? path : "");
    LastFileReadFailure.Reason = reason;
    return false;
}

}  // namespace

// Takes plain and gzip files alike, since gzread passes uncompressed data through; limit counts
// unpacked bytes. On success the caller frees *data, which is non-null even for an empty file. On
// failure it stays null.
bool ReadWholeFile(const char *path, uint32 limit, uint8 **data, uint32 *size)
{
    *data = nullptr;
    *size = 0;
    gzFile_s *f = nullptr;
    if (!OpenSnapshotFile(path, true, &f))
        return FailRead(path, !path || OpenFailedAsMissing() ? "file not found"
                              : errno == EISDIR            ? "not a file"
                                                           : "cannot be opened");
    uint32 capacity = 1u << 20, used = 0;
    uint8 *buffer = (uint8 *)malloc(capacity);
    bool ok = buffer != nullptr;
    while (ok) {
        // With a limit of 1.5 MiB, a full first buffer of 1 MiB grows to 2 MiB. A file that fills
        // that as well is refused here; one that ends at 1.6 MiB is refused by the test after the
        // loop.
        if (used == capacity) {
            if (capacity > limit) {
                ok = false;  // more than any file of the kind: refused, not cut
                break;
            }
            uint8 *grown = (uint8 *)realloc(buffer, capacity * 2);
            if (!grown) {
                ok = false;
                break;
            }
            buffer = grown;
            capacity *= 2;
        }
        const int n = gzread(f, buffer + used, capacity - used);
        if (n < 0)
            ok = false;
        else if (n == 0)
            break;
        else
            used += (uint32)n;
    }
    CloseSnapshotFile(f);
    if (!ok || used > limit) {
        free(buffer);
        return FailRead(path, !buffer ? "not enough memory"
                              : used > limit ? "larger than any file of its kind"
                                              : "cannot be read (damaged or cut short)");
    }
    *data = buffer;
    *size = used;
    return true;
}

bool WriteGzipFileAtomically(const char *path, const uint8 *data, uint32 size)
{
    z_stream z{};
    // windowBits 15 + 16: a gzip wrapper, as the gzip tool reads.
    // Packing fails only for want of memory; errno says so, as a failed
    // write says its reason.
    if (deflateInit2(&z, Z_DEFAULT_COMPRESSION, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY) != Z_OK) {
        errno = ENOMEM;
        return false;
    }
    // With room for the worst case, a single deflate call with Z_FINISH completes the stream, so
    // any result but Z_STREAM_END is a failure. Nothing is written to path until packing has
    // succeeded.
    const uLong bound = deflateBound(&z, size) + 64;
    uint8 *out = (uint8 *)malloc(bound);
    bool ok = out != nullptr;
    if (ok) {
        z.next_in = (Bytef *)data;
        z.avail_in = size;
        z.next_out = out;
        z.avail_out = (uInt)bound;
        ok = deflate(&z, Z_FINISH) == Z_STREAM_END;
    }
    const uint32 packed = (uint32)z.total_out;
    deflateEnd(&z);
    if (!ok)
        errno = ENOMEM;  // what the compressor can lack with room for its output
    ok = ok && WriteFileAtomically(path, out, packed);
    const int error = errno;  // the write's reason, whatever free does
    free(out);
    errno = error;
    return ok;
}

// Returns a pointer into path, so there is nothing to free: saves/game.sfc gives game.sfc, and a
// trailing separator gives an empty string. path must not be null.
const char *SnapshotBaseName(const char *path)
{
    const char *base = path;
    for (const char *p = path; *p; p++)
        if (*p == '/' || *p == '\\')
            base = p + 1;
    return base;
}
