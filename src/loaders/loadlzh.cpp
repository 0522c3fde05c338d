// LZH archive reader: finds the first header (also after a self-extracting
// stub), reads the directory and loads the first cartridge-sized entry.
#include "loadlzh.h"
#include <cctype>
#include <cstdlib>
#include <sys/stat.h>
#include "lzhdecode.h"

namespace {

// A hostile archive of tiny headers must not eat memory without end.
constexpr uint32 MAX_ENTRIES = 65536;

// A short read counts as failure, so callers never work with a partly filled buffer.
bool ReadBytes(FILE *f, uint8 *out, size_t n) {
    return fread(out, 1, n, f) == n;
}

// Cuts the name to the 13 characters that LzhEntry::Name can hold beside its terminator.
void CopyName(char *dst, const char *src) {
    size_t n = strlen(src);
    if (n > 13) n = 13;
    memcpy(dst, src, n);
    dst[n] = 0;
}

enum HeaderResult { HEADER_OK = 0, HEADER_END = 1, HEADER_BAD = 2 };

// Parses one header at the current file position and leaves the file at the next one, so repeated
// calls walk the archive. The caller frees the entry on any result but HEADER_OK. Within each
// level, p ends up at the two-byte size field of the first extended header, or for level 0 two
// bytes before the data.
HeaderResult ReadHeader(FILE *f, LzhEntry *e) {
    long startPos = ftell(f);
    if (startPos < 0) return HEADER_BAD;
    uint64 start = (uint64)startPos;
    uint8 b[22];
    // Archives without the closing zero byte end at the end of the file.
    int first = getc(f);
    if (first == EOF || first == 0) return HEADER_END;
    b[0] = (uint8)first;
    if (!ReadBytes(f, b + 1, 21)) return HEADER_BAD;
    uint32 headerSize = b[0];
    memcpy(e->Method, b + 2, 5);
    e->Method[5] = 0;
    // For level 1 this count also covers the extended headers; they are taken off once their total
    // is known.
    uint32 packed = ReadLe32(b + 7);
    e->OriginalSize = ReadLe32(b + 11);
    uint32 level = b[20];
    char name[128] = {};
    uint64 p;
    e->HasCrc = 0;
    if (level == 0 || level == 1) {
        uint32 n = b[21];
        // The limit keeps the name and its terminator inside the 128-byte buffer.
        if (n > 101) return HEADER_BAD;
        uint32 k = 0;
        for (uint32 i = 0; i < n; i++) {
            int c = getc(f);
            if (c == EOF) return HEADER_BAD;
            if (level == 0 && c == '\\') {
                // A level-0 name may carry a path. Starting over at each backslash keeps the last
                // component: "DIR\GAME.SFC" becomes "GAME.SFC".
                k = 0;
                continue;
            }
            name[k++] = (char)toupper(c);
        }
        name[k] = 0;
        // The data's CRC-16 follows the name when the base header holds it.
        if (22 + n + 2 <= headerSize + 2) {
            // The size byte leaves out the first two header bytes, so the header is headerSize + 2
            // bytes long. With an 8-character name the CRC ends at byte 32, which needs a size
            // byte of at least 30.
            uint8 crc[2];
            if (!ReadBytes(f, crc, 2)) return HEADER_BAD;
            e->Crc16 = ReadLe16(crc);
            e->HasCrc = 1;
        }
        p = start + headerSize;
    } else if (level == 2) {
        uint8 rest[2];
        if (!ReadBytes(f, rest, 2)) return HEADER_BAD;   // CRC-16 at 21, system byte at 23
        e->Crc16 = (uint16)(b[21] | (rest[0] << 8));
        e->HasCrc = 1;
        // Level 2 has a fixed part of 24 bytes, followed by the first extended size field.
        p = start + 24;
    } else {
        return HEADER_BAD;
    }
    uint32 extSize = 0;
    if (level != 0) {
        if (fseek(f, (long)p, SEEK_SET) != 0) return HEADER_BAD;
        uint8 sz[2];
        if (!ReadBytes(f, sz, 2)) return HEADER_BAD;
        uint32 c = ReadLe16(sz);
        while (c) {
            // Each extended header holds its type byte and the next size:
            // anything smaller than 3 bytes cannot be walked.
            if (c < 3) return HEADER_BAD;
            // The running total of the extended headers moves DataOffset past them and corrects
            // the level-1 packed size.
            extSize = (extSize + c) & 0xFFFF;
            int type = getc(f);
            if (type == EOF) return HEADER_BAD;
            uint32 dataLen = c - 3;
            if (type == 1) {
                // A name header of 103 bytes has 100 bytes of text, which fits both ext and name
                // with the terminator.
                if (c > 103) return HEADER_BAD;
                char ext[104];
                if (!ReadBytes(f, (uint8 *)ext, dataLen)) return HEADER_BAD;
                for (uint32 i = 0; i < dataLen; i++) ext[i] = (char)toupper((uint8)ext[i]);
                ext[dataLen] = 0;
                memcpy(name, ext, dataLen + 1);
            } else if (dataLen && fseek(f, (long)dataLen, SEEK_CUR) != 0) {
                return HEADER_BAD;
            }
            if (!ReadBytes(f, sz, 2)) return HEADER_BAD;
            c = ReadLe16(sz);
        }
    }
    // The 2 skips the last size field of levels 1 and 2, or makes up for the two uncounted bytes
    // of level 0.
    e->DataOffset = (uint32)(p + extSize + 2);
    uint64 next;
    if (level == 1) {
        // Without this test a damaged level-1 header would make the subtraction wrap to a huge
        // packed size.
        if (extSize > packed) return HEADER_BAD;
        e->PackedSize = packed - extSize;
        next = p + packed + 2;
    } else {
        e->PackedSize = packed;
        next = p + packed + 2 + (level == 2 ? extSize : 0);
    }
    // Offsets must fit a signed 32-bit long, because fseek takes a long and some platforms have
    // only 32 bits there.
    if (next > 0x7FFFFFFF || p + extSize + 2 > 0x7FFFFFFF) return HEADER_BAD;
    CopyName(e->Name, name);
    if (fseek(f, (long)next, SEEK_SET) != 0) return HEADER_BAD;
    return HEADER_OK;
}

// Points at string literals only, so nothing has to be freed and the text stays valid after the
// archive is closed.
const char *LastError = "";

// Returns false so that a caller can record the reason and fail in one statement.
bool Refuse(const char *why) {
    LastError = why;
    return false;
}

bool IsCartridgeSize(uint32 s) {
    // Accepts whole 8 KiB units from 32 KiB up, or the same plus a 512-byte copier header: 32768
    // and 33280 pass, 33000 does not.
    return (s % 8192 == 0 && s >= 32768) || (s % 8192 == 512 && s >= 33280);
}

} // namespace

// Result 1 leaves no file open, but result 2 does, so the caller must call LzhClose after a
// failure too. Clearing the state first makes that call valid in both cases.
int LzhOpen(const char *path, LzhArchive *state) {
    memset(state, 0, sizeof *state);
    size_t n = strlen(path);
    if (n >= sizeof state->Path) n = sizeof state->Path - 1;
    memcpy(state->Path, path, n);
    state->File = fopen(state->Path, "rb");
    if (!state->File) return 1;
    struct stat st;
    if (fstat(fileno(state->File), &st) != 0 || st.st_size > 0x7FFFFFFF) {
        fclose(state->File);
        state->File = nullptr;
        return 1;
    }
    state->FileSize = (uint32)st.st_size;
    if (fseek(state->File, 2, SEEK_SET) != 0) return 2;
    // Match "-l[zh]?-" one byte at a time; a mark must begin within 2048 bytes.
    int count = 2048, matched = 0;
    // The method mark sits two bytes into a header, so the search starts there and pos counts the
    // bytes passed.
    long pos = 2;
    for (;;) {
        int c = getc(state->File);
        if (c == EOF) return 2;
        pos++;
        count--;
        bool begins = c == '-';
        switch (matched) {
        case 0:
            if (begins) { matched = 1; continue; }
            break;
        case 1:
            if (c == 'l') { matched = 2; continue; }
            // A second dash may itself begin the mark, so the match stays at one character instead
            // of starting again.
            if (begins) continue;
            break;
        case 2:
            if (c == 'z' || c == 'h') { matched = 3; continue; }
            if (begins) { matched = 1; continue; }
            break;
        case 3:
            matched = 4;
            continue;
        case 4:
            if (begins) {
                // pos is just behind the five-character mark, which starts two bytes into the
                // header. For a header at offset 0 the closing dash is byte 6, pos is 7 and the
                // seek goes to 0.
                if (fseek(state->File, pos - 7, SEEK_SET) != 0) return 2;
                return 0;
            }
            break;
        }
        matched = 0;
        // The steps that extend a match skip this test, so a mark begun inside the limit may end
        // beyond it.
        if (count <= 0) return 2;
    }
}

// Needs the file at the first header, as LzhOpen leaves it. Entries are appended in archive order
// and belong to the archive; after an error those already read stay linked until LzhClose frees
// them. Result 4 also covers reaching MAX_ENTRIES.
int LzhReadDirectory(LzhArchive *state) {
    for (;;) {
        if (state->Count >= MAX_ENTRIES) return 4;
        LzhEntry *e = (LzhEntry *)calloc(1, sizeof(LzhEntry));
        if (!e) return 4;
        HeaderResult r = ReadHeader(state->File, e);
        if (r != HEADER_OK) {
            free(e);
            return r == HEADER_END ? 0 : 2;
        }
        if (state->Last)
            state->Last->Next = e;
        else
            state->First = e;
        state->Last = e;
        state->Count++;
    }
}

int LzhSelectEntry(LzhArchive *state, uint32 n) {
    LzhEntry *e = state->First;
    for (uint32 i = 1; e && i < n; i++) e = e->Next;
    // The walk leaves the first entry in e for n = 0, so zero needs its own test.
    if (n == 0 || !e) return -1;
    state->Current = e;
    return LzhSelectMethod(state);
}

// The decoder is one global object, set up by LzhSelectEntry; selecting another entry ends the
// reading of this one. Each decoded block is handed out in pieces, and a call may stop in the
// middle of a block and go on there next time.
uint32 LzhRead(LzhArchive *state, uint8 *destination, uint32 length) {
    (void)state;
    LzhDecoderState &s = LzhDecoder;
    uint32 done = 0;
    while (done < length) {
        if (s.ReadPosition >= s.BlockCount) {
            if (s.Finished) break;
            LzhDecodeBlock();
            // An empty block marks the end of the data, and Finished stops later calls from
            // decoding again.
            if (s.BlockCount == 0) {
                s.Finished = 1;
                break;
            }
        }
        uint32 n = s.BlockCount - s.ReadPosition;
        if (n > length - done) n = length - done;
        memcpy(destination + done, s.Dictionary + s.ReadPosition, n);
        // The CRC runs over the bytes handed out, so comparing it makes sense only once the whole
        // entry has been read.
        s.Crc16 = LzhCrc16(s.Crc16, destination + done, n);
        s.ReadPosition += n;
        done += n;
    }
    return done;
}

// Also accepts an archive that is already closed or failed to open: the list and the file are then
// null.
void LzhClose(LzhArchive *state) {
    LzhEntry *e = state->First;
    while (e) {
        LzhEntry *next = e->Next;
        free(e);
        e = next;
    }
    state->First = state->Current = state->Last = nullptr;
    state->Count = 0;
    if (state->File) fclose(state->File);
    state->File = nullptr;
}

bool LzhEntryCrcMatches(const LzhArchive *state) {
    const LzhEntry *e = state->Current;
    // An entry without a stored CRC counts as matching, so the caller needs other checks for
    // truncation.
    return e && (!e->HasCrc || e->Crc16 == LzhDecoder.Crc16);
}

const char *LzhLastError() {
    return LastError;
}

bool LoadRomFromLzh(uint8 *destination, const char *path, uint32 *totalSize, uint32 *headerCount,
                    bool forceNoHeader, bool forceHeader) {
    LastError = "";
    const char *dot = strrchr(path, '.');
    if (!dot || strlen(dot) != 4 || tolower((uint8)dot[1]) != 'l' || tolower((uint8)dot[2]) != 'z' ||
        tolower((uint8)dot[3]) != 'h')
        return Refuse("not an .lzh file");
    *totalSize = 0;
    *headerCount = 0;
    // Static storage keeps the path buffer off the stack, but it means two loads must not run at
    // the same time.
    static LzhArchive archive;
    int r = LzhOpen(path, &archive);
    if (r != 0) {
        LzhClose(&archive);
        return Refuse(r == 1 ? "cannot open the archive" : "no LZH header found");
    }
    r = LzhReadDirectory(&archive);
    // LzhClose sets Count to zero, so the answer has to be taken before it.
    bool any = archive.Count > 0;
    LzhClose(&archive);
    if (r != 0) return Refuse(r == 4 ? "too many entries" : "bad LZH header");
    if (!any) return Refuse("empty archive");

    // The first pass only checks that the directory reads through to its end; this one builds the
    // list used for loading.
    if (LzhOpen(path, &archive) != 0 || LzhReadDirectory(&archive) != 0) {
        LzhClose(&archive);
        return Refuse("the archive changed while it was read");
    }
    bool ok = Refuse("no entry of a cartridge size");
    for (uint32 n = 1; n <= archive.Count; n++) {
        // The method is checked before the size, so an unsupported entry ends the search even if
        // its size would have been passed over.
        if (LzhSelectEntry(&archive, n) != 0) {
            ok = Refuse("unknown method or unreadable entry");
            break;
        }
        uint32 s = archive.Current->OriginalSize;
        if (!IsCartridgeSize(s)) continue;
        if (s > LZH_IMAGE_LIMIT) {
            ok = Refuse("entry larger than the image buffer");
            break;
        }
        // The stored CRC-16 rejects corrupt data; where a short header holds
        // none, reading well past the end of the file still shows truncation.
        if (LzhRead(&archive, destination, s) != s || LzhDecoder.Failed || !LzhEntryCrcMatches(&archive) ||
            LzhDecoder.BytesPastEnd > LZH_LOOKAHEAD_BYTES) {
            ok = Refuse("corrupt or truncated data");
            break;
        }
        // An image of 33280 bytes moves down by 512 and counts as 32768. The last 512 bytes remain
        // a second time behind the new end, and the caller has to clear them.
        if ((s % 8192 == 512 && !forceNoHeader) || forceHeader) {
            memmove(destination, destination + 512, s - 512);
            (*headerCount)++;
            s -= 512;
        }
        *totalSize += s;
        LastError = "";
        ok = true;
        break;
    }
    LzhClose(&archive);
    return ok;
}
