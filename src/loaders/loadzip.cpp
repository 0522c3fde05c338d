// ZIP cartridge reader. minizip walks the central directory; the member's
// local header and data are read here so that the old methods 1-6 reach our
// own decoders and method 8 goes to zlib's inflate.
#include "loadzip.h"
#include <unzip.h>
#include <zlib.h>
#include <cctype>
#include <cstdlib>
#include <sys/stat.h>
#include "unzip_legacy.h"

namespace {

// One archive and one member at a time.
struct ZipArchiveContext {
    // minizip's handle, used to walk the central directory. It also serves as the token that
    // callers pass back and that the public functions compare with this field.
    unzFile Handle;
    // A second, independent handle on the same file for raw reads, so seeking here does not move
    // minizip's own file position.
    FILE *File;
    int64 Bias;             // bytes in front of the archive (a self-extracting stub)
    // Upper bound for the tail scan in FindBias and for the check that a member's data lies inside
    // the file.
    uint64 FileSize;
};

// State of the open member that zlib and the staging copy need; the input position and sizes live
// in ZipMember instead. ResetReader must run before this is overwritten, because it owns the
// inflate state and the Staging block.
struct ZipReaderState {
    // Set as the last step of a successful open, so after a refused open the read and close calls
    // return UNZ_PARAMERROR.
    bool Open;
    uint32 ExpectedCrc;
    z_stream Inflate;
    bool InflateReady;
    uint8 *Staging;
    uint32 StagingSize, StagingPos;
    // Marks that a legacy member's one decoding pass has begun; it is never started twice for the
    // same opening.
    bool Decoded;
};

// Both objects are file-wide, so opening another archive or member discards the previous one.
ZipArchiveContext Archive;
ZipReaderState Reader;
const char *LastError = "";

// Bounds the copy of a legacy member read in pieces, so that a hostile size
// cannot ask for gigabytes.
constexpr uint64 STAGING_LIMIT = 64u << 20;

// Takes an absolute file position, so callers add Archive.Bias themselves. A short read counts as
// failure, which lets callers parse the full buffer after true.
bool ReadAt(uint64 pos, uint8 *out, size_t n) {
    if (fseek(Archive.File, (long)pos, SEEK_SET) != 0) return false;
    return fread(out, 1, n, Archive.File) == n;
}

// The central directory's offsets are relative to the archive's start;
// minizip adds the same bias when something is prepended to the archive.
bool FindBias() {
    // Worked example: a 1000-byte stub precedes an archive whose directory has offset 5000 and
    // size 300. The end record is then found at 6300, and 6300 - (5000 + 300) gives a bias of
    // 1000. Without a stub the same sum gives 0.
    Archive.Bias = 0;
    uint64 size = Archive.FileSize;
    if (size < 22) return false;
    // The end record has 22 fixed bytes plus a comment of at most 65535, so it must start within
    // the last 65557 bytes.
    uint64 back = size < 65557 ? size : 65557;
    uint8 *tail = (uint8 *)malloc(back);
    if (!tail) return false;
    bool ok = false;
    if (ReadAt(size - back, tail, back)) {
        // Scans backwards from the last place a whole record fits, so the signature nearest the
        // end of the file wins and 22 bytes can be read from i.
        for (int64 i = (int64)back - 22; i >= 0; i--) {
            if (ReadLe32(tail + i) == 0x06054b50) {
                uint32 cdSize = ReadLe32(tail + i + 12), cdOffset = ReadLe32(tail + i + 16);
                // An offset of all ones is the ZIP64 marker, not a real position; the bias then
                // stays 0 and the record still counts as found.
                if (cdOffset != 0xFFFFFFFF) {
                    int64 eocd = (int64)(size - back) + i;
                    Archive.Bias = eocd - ((int64)cdOffset + cdSize);
                    if (Archive.Bias < 0) Archive.Bias = 0;
                }
                ok = true;
                break;
            }
        }
    }
    free(tail);
    return ok;
}

// Can be called in any state: inflateEnd runs only after a successful inflateInit2, and free
// accepts a null Staging. Clearing the struct also closes the member.
void ResetReader() {
    if (Reader.InflateReady) inflateEnd(&Reader.Inflate);
    free(Reader.Staging);
    Reader = {};
}

// Records the message and hands back the code, so a failing path can do both in one return
// statement.
int Refuse(int code, const char *why) {
    LastError = why;
    return code;
}

// Decodes the rest of a legacy member into the published output area.
int RunLegacyDecoder() {
    ZipMemberState &m = ZipMember;
    // Methods 2 to 5 share the default branch. Only method 6 reports failure through its result;
    // the other branches return 0.
    switch (m.Method) {
    case 1:
        ZipUnshrink();
        return 0;
    case 6:
        return ZipExplode();
    default:
        ZipUnreduce();
        return 0;
    }
}

// A read that takes the whole rest of the member gets it straight; smaller
// reads are served from a copy decoded whole on the first read.
int ReadLegacy(uint8 *out, uint32 length) {
    ZipMemberState &m = ZipMember;
    if (!Reader.Decoded) {
        Reader.Decoded = true;
        // An empty member always goes this way, since any length is >= 0. The staging branch
        // therefore has at least one byte to allocate.
        bool direct = length >= m.Remaining;
        if (!direct) {
            if (m.Remaining > STAGING_LIMIT) return Refuse(UNZ_INTERNALERROR, "member too large");
            Reader.Staging = (uint8 *)malloc((size_t)m.Remaining);
            if (!Reader.Staging) return Refuse(UNZ_INTERNALERROR, "out of memory");
        }
        // The decoder writes to whatever Output points at, and OutputSpace is the recorded size,
        // not the caller's length. For a 1000-byte member read with length 4096, the space given
        // is 1000.
        m.Output = direct ? out : Reader.Staging;
        m.OutputSpace = (uint32)m.Remaining;
        if (RunLegacyDecoder()) return Refuse(UNZ_BADZIPFILE, "corrupt imploded data");
        // StagingSize stays 0 here, so the next read falls through to the copy below and returns 0
        // as end of data.
        if (direct) return (int)m.TotalOutput;
        Reader.StagingSize = m.TotalOutput;
    }
    uint32 n = Reader.StagingSize - Reader.StagingPos;
    if (n > length) n = length;
    // The test matters after a direct decode, when Staging is null and n is 0.
    if (n) memcpy(out, Reader.Staging + Reader.StagingPos, n);
    Reader.StagingPos += n;
    return (int)n;
}

int ReadStored(uint8 *out, uint32 length) {
    ZipMemberState &m = ZipMember;
    uint32 done = 0;
    while (done < length) {
        // Refills only once the buffer is used up. If no more input arrives the loop ends and the
        // caller gets a count smaller than it asked for.
        if (m.InputPos >= m.InputAvail && ZipRefillInput() <= 0) break;
        uint32 n = m.InputAvail - m.InputPos;
        if (n > length - done) n = length - done;
        memcpy(out + done, m.Input + m.InputPos, n);
        m.InputPos += n;
        done += n;
    }
    return (int)done;
}

int ReadDeflated(uint8 *out, uint32 length) {
    ZipMemberState &m = ZipMember;
    z_stream &z = Reader.Inflate;
    z.next_out = out;
    z.avail_out = length;
    while (z.avail_out > 0) {
        if (m.InputPos >= m.InputAvail) ZipRefillInput();
        // The pointers are set afresh on each pass, because a refill changes the buffer's contents
        // and limits.
        z.next_in = m.Input + m.InputPos;
        z.avail_in = m.InputAvail - m.InputPos;
        uint32 inBefore = z.avail_in, outBefore = z.avail_out;
        int r = inflate(&z, Z_SYNC_FLUSH);
        // Advances by what inflate really consumed; the unread rest stays in the buffer for the
        // next pass or the next call.
        m.InputPos += inBefore - z.avail_in;
        if (r == Z_STREAM_END) break;
        // Z_BUF_ERROR only says that this call could make no progress, so it is not treated as
        // corruption.
        if (r != Z_OK && r != Z_BUF_ERROR) return Refuse(UNZ_BADZIPFILE, "corrupt deflated data");
        // No progress and nothing more to feed: the stream was cut short.
        if (inBefore == z.avail_in && outBefore == z.avail_out && m.CompressedLeft == 0) break;
    }
    return (int)(length - z.avail_out);
}

} // namespace

// The text is always a string literal, so the caller must not free it. Successful lower-level
// calls leave an older message in place; LoadZipRom clears it.
const char *ZipLastError() {
    return LastError;
}

void *ZipOpenArchive(const char *path) {
    // Only one archive can be open. With none open the handle is null and this call just returns
    // an error code, which is ignored.
    ZipCloseArchive(Archive.Handle);
    unzFile h = unzOpen(path);
    if (!h) {
        LastError = "not a ZIP archive";
        return nullptr;
    }
    FILE *f = fopen(path, "rb");
    struct stat st;
    if (!f || fstat(fileno(f), &st) != 0) {
        if (f) fclose(f);
        unzClose(h);
        LastError = "cannot open the archive";
        return nullptr;
    }
    // The fields are filled before FindBias because it reads through Archive.File and FileSize,
    // and because ZipCloseArchive can then release both handles if it fails.
    Archive.Handle = h;
    Archive.File = f;
    Archive.FileSize = (uint64)st.st_size;
    if (!FindBias()) {
        ZipCloseArchive(h);
        LastError = "no end of central directory";
        return nullptr;
    }
    return h;
}

int ZipCloseArchive(void *archive) {
    if (!archive || archive != Archive.Handle) return UNZ_PARAMERROR;
    // The member goes first, then both file handles; clearing Archive afterwards makes the old
    // handle fail the comparison above.
    ResetReader();
    int r = unzClose(Archive.Handle);
    if (Archive.File) fclose(Archive.File);
    Archive = {};
    return r;
}

int ZipOpenCurrentFile(void *archive) {
    if (!archive || archive != Archive.Handle) return Refuse(UNZ_PARAMERROR, "archive not open");
    ResetReader();
    unz_file_info64 info;
    if (unzGetCurrentFileInfo64(archive, &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK)
        return Refuse(UNZ_BADZIPFILE, "bad member information");
    // minizip gives the entry's position relative to the archive's start, so the bias is added
    // before the raw read. The entry is read again here to get the local header offset at byte 42.
    uint64 central = unzGetOffset64(archive);
    uint8 cd[46];
    if (!ReadAt(central + Archive.Bias, cd, sizeof cd) || ReadLe32(cd) != 0x02014b50)
        return Refuse(UNZ_BADZIPFILE, "bad central directory entry");
    uint32 localOffset = ReadLe32(cd + 42);
    // All ones in the offset marks a ZIP64 entry. Refusing sizes above 32 bits here lets the read
    // functions cast Remaining to uint32 without loss.
    if (localOffset == 0xFFFFFFFF || info.compressed_size > 0xFFFFFFFFu || info.uncompressed_size > 0xFFFFFFFFu)
        return Refuse(UNZ_BADZIPFILE, "ZIP64 members are not supported");
    uint8 lh[30];
    uint64 localPos = (uint64)localOffset + Archive.Bias;
    if (!ReadAt(localPos, lh, sizeof lh) || ReadLe32(lh) != 0x04034b50)
        return Refuse(UNZ_BADZIPFILE, "bad local header");
    uint32 method = ReadLe16(lh + 8);
    if (method != info.compression_method) return Refuse(UNZ_BADZIPFILE, "local header method differs");
    if (method > 8) return Refuse(UNZ_BADZIPFILE, "unsupported compression method");
    if (info.flag & 1) return Refuse(UNZ_BADZIPFILE, "encrypted member");
    // The name and extra lengths come from the local header, since its extra field may differ from
    // the central one. With a 12-byte name and no extra field, the data starts 42 bytes after
    // localPos.
    uint64 dataPos = localPos + 30 + ReadLe16(lh + 26) + ReadLe16(lh + 28);
    if (dataPos + info.compressed_size > Archive.FileSize) return Refuse(UNZ_BADZIPFILE, "member data truncated");

    ZipMemberState &m = ZipMember;
    m.File = Archive.File;
    m.Output = nullptr;
    m.OutputSpace = 0;
    m.TotalOutput = 0;
    m.Crc = 0;
    m.InputPos = m.InputAvail = 0;
    m.FilePos = dataPos;
    // Sizes and CRC come from the central directory, because a local header may hold zeros when
    // the values follow the data.
    m.CompressedLeft = info.compressed_size;
    m.Remaining = info.uncompressed_size;
    m.Method = method;
    m.Flags = (uint32)info.flag;
    m.Stalled = 0;
    if (method == 7) return Refuse(UNZ_INTERNALERROR, "method 7 is not supported");
    if (method == 8) {
        memset(&Reader.Inflate, 0, sizeof Reader.Inflate);
        // Negative window bits select raw deflate: ZIP members carry no zlib header or trailer.
        if (inflateInit2(&Reader.Inflate, -MAX_WBITS) != Z_OK) return Refuse(UNZ_INTERNALERROR, "inflate");
        Reader.InflateReady = true;
    }
    Reader.ExpectedCrc = (uint32)info.crc;
    Reader.Open = true;
    return UNZ_OK;
}

int ZipReadCurrentFile(void *archive, void *buffer, uint32 length) {
    if (!archive || archive != Archive.Handle || !Reader.Open) return UNZ_PARAMERROR;
    ZipMemberState &m = ZipMember;
    if (length > 0x7FFFFFFF) length = 0x7FFFFFFF;   // the result is an int
    uint8 *out = (uint8 *)buffer;
    // Legacy members return before the bookkeeping below, so Crc, Remaining and TotalOutput are
    // not updated here for them.
    if (m.Method >= 1 && m.Method <= 6) return ReadLegacy(out, length);
    // Keeps a stream from producing more than the recorded size; once Remaining is 0, further
    // reads return 0.
    if (length > m.Remaining) length = (uint32)m.Remaining;
    if (length == 0) return 0;
    int n = m.Method == 0 ? ReadStored(out, length) : ReadDeflated(out, length);
    if (n > 0) {
        // The checksum runs on from call to call, so a member may be read in pieces of any size.
        m.Crc = (uint32)crc32(m.Crc, out, (uInt)n);
        m.Remaining -= (uint32)n;
        m.TotalOutput += (uint32)n;
    }
    return n;
}

int ZipCloseCurrentFile(void *archive) {
    if (!archive || archive != Archive.Handle || !Reader.Open) return UNZ_PARAMERROR;
    // Both results are taken before ResetReader, which wipes ExpectedCrc. The CRC is judged only
    // for a member read to its end; closing early returns UNZ_OK.
    bool complete = ZipMember.Remaining == 0;
    bool crcOk = ZipMember.Crc == Reader.ExpectedCrc;
    ResetReader();
    if (complete && !crcOk) return Refuse(UNZ_CRCERROR, "CRC-32 mismatch");
    return UNZ_OK;
}

namespace {

constexpr uint32 NAME_BUFFER = 128;

bool ReadInfo(unzFile h, unz_file_info *info, char *name) {
    // minizip adds no terminator when a name fills the space it is given. The zeroed buffer and
    // the size of 127 leave a zero in the last byte.
    memset(name, 0, NAME_BUFFER);
    return unzGetCurrentFileInfo(h, info, name, NAME_BUFFER - 1, nullptr, 0, nullptr, 0) == UNZ_OK;
}

// The name of the next part: ".1" -> ".2" ... ".9", or SF1234xA -> SF1234xB.
bool NextPartName(char *name) {
    size_t len = strlen(name);
    char *dot = strrchr(name, '.');
    char *ext = dot ? dot + 1 : name + len;
    if (strlen(ext) == 1 && ext[0] >= '0' && ext[0] <= '8') {
        ext[0]++;
        return true;
    }
    if ((len == 7 || len == 8) && tolower((uint8)name[0]) == 's' && tolower((uint8)name[1]) == 'f' &&
        isdigit((uint8)name[2]) && isdigit((uint8)name[3]) && isdigit((uint8)name[4]) &&
        isdigit((uint8)name[5]) && isalpha((uint8)name[len - 1])) {
        name[len - 1]++;
        return true;
    }
    return false;
}

// Reads the current (opened) member whole into dst and closes it.
bool ReadPart(unzFile h, uint8 *dst, uint32 size) {
    int n = ZipReadCurrentFile(h, dst, size);
    // Closes before looking at the count, so the member is released on each path. A CRC error is
    // reported first; a negative count keeps the message the read has already set.
    int c = ZipCloseCurrentFile(h);
    if (c == UNZ_CRCERROR) return false;
    if (n <= 0 || (uint32)n != size) {
        if (n >= 0) LastError = "member shorter than its recorded size";
        return false;
    }
    return true;
}

} // namespace

// destination must have room for ZIP_IMAGE_LIMIT bytes. Missing or unfitting later parts end the
// image with success, but a part that opens and then fails to read fails the whole load.
bool LoadZipRom(uint8 *destination, const char *path, uint32 *totalSize, uint32 *headerCount,
                bool forceNoHeader, bool forceHeader) {
    *totalSize = 0;
    *headerCount = 0;
    LastError = "";
    unzFile h = ZipOpenArchive(path);
    if (!h) return false;

    // The first part: a name ending in ".1", else the largest member that fits.
    char name[NAME_BUFFER], chosen[NAME_BUFFER] = {};
    unz_file_info info;
    uint32 bestSize = 0;
    bool nameFits = false;
    unz_file_pos chosenPos = {};
    int r = unzGoToFirstFile(h);
    while (r == UNZ_OK) {
        if (!ReadInfo(h, &info, name)) {
            r = UNZ_BADZIPFILE;
            break;
        }
        if (info.uncompressed_size <= ZIP_IMAGE_LIMIT) {
            size_t len = strlen(name);
            bool fits = info.size_filename < NAME_BUFFER;
            bool first = len >= 2 && name[len - 2] == '.' && name[len - 1] == '1';
            // The strict comparison keeps the earlier of two equally large members. A ".1" name
            // wins even over a larger one and stops the search.
            if (info.uncompressed_size > bestSize || first) {
                memcpy(chosen, name, NAME_BUFFER);
                bestSize = info.uncompressed_size;
                nameFits = fits;
                // The scan moves on past this member, so its position is kept for the return to it
                // afterwards.
                unzGetFilePos(h, &chosenPos);
                if (first) break;
            }
        }
        r = unzGoToNextFile(h);
    }
    if ((r != UNZ_OK && r != UNZ_END_OF_LIST_OF_FILE) || bestSize == 0) {
        LastError = bestSize == 0 ? "no member holds a cartridge image" : "bad central directory";
        ZipCloseArchive(h);
        return false;
    }
    if (unzGoToFilePos(h, &chosenPos) != UNZ_OK || !ReadInfo(h, &info, name) || ZipOpenCurrentFile(h) != UNZ_OK) {
        ZipCloseArchive(h);
        return false;
    }
    memcpy(chosen, name, NAME_BUFFER);

    uint32 written = 0;
    for (;;) {
        uint32 size = (uint32)info.uncompressed_size;
        if (!ReadPart(h, destination + written, size)) {
            ZipCloseArchive(h);
            return false;
        }
        // Images come in multiples of 8192, so a remainder of 512 points to a copier header:
        // 1049088 % 8192 is 512, and 1048576 bytes remain after removal. forceHeader wins if both
        // flags are set.
        if ((size % 8192 == 512 && !forceNoHeader) || forceHeader) {
            // Keeps size - 512 from wrapping around when forceHeader meets a tiny part.
            if (size >= 512) {
                memmove(destination + written, destination + written + 512, size - 512);
                (*headerCount)++;
                size -= 512;
            }
        }
        // Advances by the size without the header, so the next part directly follows this one's
        // image data.
        written += size;
        *totalSize += size;
        if (written >= ZIP_IMAGE_LIMIT) break;
        // A name cut to fit the buffer has no reliable part number.
        if (!nameFits || !NextPartName(chosen)) break;
        // The 1 asks for a case-sensitive match. A hit also makes that member current, which
        // ReadInfo and ZipOpenCurrentFile rely on.
        if (unzLocateFile(h, chosen, 1) != UNZ_OK || !ReadInfo(h, &info, name)) break;
        // A part that does not fit what is left of the buffer ends the image.
        if (info.uncompressed_size > ZIP_IMAGE_LIMIT - written) break;
        if (ZipOpenCurrentFile(h) != UNZ_OK) break;
    }
    ZipCloseArchive(h);
    // A refused open of a later part may have left a message although the load succeeded.
    LastError = "";
    return true;
}
