// Cartridge image loading: plain and gzip files, split parts, copier
// headers, IPS patches, interleaved dumps, layout scoring and title rules.
//
// A load reads and patches the new image in a scratch buffer; only when that
// succeeds does it touch the running game, so a failed load changes nothing.
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <zlib.h>

#include "cheats.h"
#include "spc7110.h"
#include "cpu.h"
#include "cpuexec.h"
#include "gamefix.h"
#include "loadlzh.h"
#include "loadzip.h"
#include "memmap.h"
#include "romtitles.h"
#include "files.h"
#include "settings.h"
#include "frontend.h"

namespace {

// The unit of both exchange schemes; their tables hold block numbers in bytes, so they reach at
// most 256 blocks, or 8 MiB.
constexpr uint32 BLOCK = 0x8000;        // interleave unit
constexpr uint32 IPS_FILE_LIMIT = 0x4000000;

// The extension of the last path component, without its dot ("" for none).
const char *Extension(const char *path)
{
    // The dot is sought behind the last slash, so a folder such as "roms.old/game" does not supply
    // an extension.
    const char *slash = std::strrchr(path, '/');
    const char *name = slash ? slash + 1 : path;
    const char *dot = std::strrchr(name, '.');
    // Normally points into path itself, and callers write through it; the "" result is a literal,
    // so they must test for an empty extension before writing.
    return dot ? dot + 1 : "";
}

bool SameText(const char *a, const char *b)
{
    for (; *a && *b; a++, b++)
        if (std::tolower((unsigned char)*a) != std::tolower((unsigned char)*b))
            return false;
    // The loop stops at the shorter text, so this is true only if both ended together.
    return *a == *b;
}

// Name of the part after path in a split set, or false when none follows.
bool NextPartName(char *path)
{
    // A one-digit extension counts up in place: "game.1" becomes "game.2", and 9 ends the set.
    char *ext = (char *)Extension(path);
    if (ext[0] && !ext[1] && ext[0] >= '0' && ext[0] <= '8') {
        ext[0]++;
        return true;
    }
    char *slash = std::strrchr(path, '/');
    char *name = slash ? slash + 1 : path;
    const char *dot = std::strrchr(name, '.');
    const size_t n = dot ? (size_t)(dot - name) : std::strlen(name);
    // The other scheme has a base name of "sf", four digits and a closing letter, with one
    // optional character before that letter. The letter moves on, so "sf1234a" is followed by
    // "sf1234b".
    if (n != 7 && n != 8)
        return false;
    if (std::tolower((unsigned char)name[0]) != 's' || std::tolower((unsigned char)name[1]) != 'f')
        return false;
    for (int i = 2; i < 6; i++)
        if (!std::isdigit((unsigned char)name[i]))
            return false;
    if (!std::isalpha((unsigned char)name[n - 1]))
        return false;
    name[n - 1]++;
    return true;
}

// Reads one part through zlib's gzip reader: at most room bytes; sets
// tooLarge when the part holds more; -1 on a read error.
int64_t ReadPart(gzFile f, uint8 *at, uint32 room, bool &tooLarge)
{
    uint32 got = 0;
    while (got < room) {
        // gzread returns its count as an int, so requests are kept to 1 MiB.
        const unsigned chunk = (unsigned)((room - got) > 0x100000 ? 0x100000 : room - got);
        const int n = gzread(f, at + got, chunk);
        if (n < 0)
            return -1;
        if (n == 0) {
            // A zero result can mean the end or a cut gzip stream; gzerror tells them apart.
            int error = Z_OK;
            gzerror(f, &error);
            if (error != Z_OK && error != Z_STREAM_END)
                return -1;
            break;
        }
        got += (uint32)n;
    }
    // A part that exactly fills the room is still good, so one more byte is tried to find out
    // whether anything follows.
    if (got == room) {
        uint8 probe;
        tooLarge = gzread(f, &probe, 1) > 0;
    }
    return got;
}

// The IPS patch of romPath applied to image; apply false only checks it.
enum PatchResult { PATCH_NONE, PATCH_OK, PATCH_BAD };

// Walks the patch records behind the five-byte "PATCH" mark. Without apply it neither writes the
// image nor changes size, so PatchImage can check the whole patch first. The image buffer must
// hold MAX_ROM_SIZE bytes.
PatchResult RunPatch(const uint8 *ips, uint32 length, uint8 *image, bool headerDropped, uint32 &size, bool apply)
{
    // A patch made for a file with a copier header counts those 512 bytes in its offsets: 0x8200
    // then means 0x8000 in the image.
    const int64_t adjust = headerDropped ? 0x200 : 0;
    uint32 at = 5;
    uint32 newSize = size;
    auto take = [&](uint32 n, uint32 &value) {
        // at never passes length, so the subtraction cannot wrap.
        if (length - at < n)
            return false;
        value = 0;
        for (uint32 i = 0; i < n; i++)
            value = (value << 8) | ips[at + i];
        at += n;
        return true;
    };
    for (;;) {
        uint32 offset;
        if (at == length)
            break;  // no end mark: the records so far are the patch
        if (!take(3, offset))
            return PATCH_BAD;
        // These three bytes spell "EOF". A three-byte length may follow, and it can only shorten
        // the image.
        if (offset == 0x454F46) {
            uint32 truncate;
            if (take(3, truncate)) {
                const int64_t t = (int64_t)truncate - adjust;
                if (t < 0)
                    return PATCH_BAD;
                if ((uint64_t)t < newSize)
                    newSize = (uint32)t;
            }
            break;
        }
        uint32 count;
        if (!take(2, count))
            return PATCH_BAD;
        const int64_t position = (int64_t)offset - adjust;
        uint32 fill = 0;
        // A zero count announces a run: a two-byte repeat count and one fill byte in place of
        // literal data.
        bool run = count == 0;
        if (run) {
            uint32 value;
            if (!take(2, count) || !take(1, value))
                return PATCH_BAD;
            fill = value;
        } else if (length - at < count) {
            return PATCH_BAD;
        }
        if (position + count > MAX_ROM_SIZE)
            return PATCH_BAD;
        // Bytes aimed before the image start (the dropped copier header) are skipped.
        const int64_t first = position < 0 ? -position : 0;
        if (apply)
            for (int64_t i = first; i < count; i++)
                image[position + i] = run ? (uint8)fill : ips[at + i];
        // With offset 0x1F0, count 0x20 and a dropped header, position is -0x10: the first 16
        // bytes are skipped and 16 land at the image start. A literal record still consumes its
        // full count.
        if (!run)
            at += count;
        // A record may lie beyond the old end; bytes in the gap keep what the buffer held, which
        // is why LoadROM clears it beforehand.
        if (position + count > (int64_t)newSize)
            newSize = (uint32)(position + count);
    }
    if (apply)
        size = newSize;
    return PATCH_OK;
}

// Reads the ".ips" file beside romPath, else the one in the save folder.
uint8 *ReadPatchFile(const char *romPath, uint32 &length)
{
    char path[ROM_PATH_SIZE];
    std::snprintf(path, sizeof path, "%s", romPath);
    char *ext = (char *)Extension(path);
    // An extension here means ext[-1] is its dot, so "game.sfc" is cut to "game" before ".ips" is
    // added.
    if (ext[0])
        ext[-1] = 0;
    std::strncat(path, ".ips", sizeof path - std::strlen(path) - 1);
    // Plain files only: a FIFO in its place would block the load.
    FILE *f = OpenFileToRead(path, nullptr);
    if (!f)
        f = OpenFileToRead(BuildFileName(".ips"), nullptr);
    if (!f)
        return nullptr;
    uint8 *data = nullptr;
    length = 0;
    if (std::fseek(f, 0, SEEK_END) == 0) {
        const long n = std::ftell(f);
        if (n >= 0 && (unsigned long)n <= IPS_FILE_LIMIT && std::fseek(f, 0, SEEK_SET) == 0) {
            // The extra byte keeps an empty file from asking for zero bytes, for which malloc may
            // return null. The caller frees the block.
            data = (uint8 *)std::malloc((size_t)n + 1);
            if (data && std::fread(data, 1, (size_t)n, f) == (size_t)n) {
                length = (uint32)n;
            } else {
                std::free(data);
                data = nullptr;
            }
        }
    }
    std::fclose(f);
    return data;
}

// Checks the patch completely on a copy of the size, then applies it, so a damaged patch leaves
// image and size untouched. A file without the "PATCH" mark counts as no patch.
PatchResult PatchImage(uint8 *image, const char *romPath, bool headerDropped, uint32 &size)
{
    uint32 length;
    uint8 *ips = ReadPatchFile(romPath, length);
    if (!ips)
        return PATCH_NONE;
    PatchResult r = PATCH_NONE;
    if (length >= 5 && std::memcmp(ips, "PATCH", 5) == 0) {
        uint32 probe = size;
        r = RunPatch(ips, length, image, headerDropped, probe, false);
        if (r == PATCH_OK)
            RunPatch(ips, length, image, headerDropped, size, true);
    }
    std::free(ips);
    return r;
}

// The 32 KiB block exchange over table t of n entries.
void ExchangeBlocks(uint8 *data, uint8 *t, uint32 n, uint8 *tmp)
{
    // On entry t[k] names the stored block that belongs at position k. Throughout, it says where
    // that block lies now; after step i, position i is final. Table 2, 0, 3, 1 turns blocks A B C
    // D into C A D B. The table is used up by this.
    for (uint32 i = 0; i < n; i++) {
        for (uint32 j = i; j < n; j++) {
            if (t[j] != i)
                continue;
            uint8 *a = data + i * BLOCK;
            uint8 *b = data + (uint32)t[i] * BLOCK;
            std::memcpy(tmp, a, BLOCK);
            // Both pointers are the same when a block is already in place, which memcpy does not
            // allow.
            std::memmove(a, b, BLOCK);
            std::memcpy(b, tmp, BLOCK);
            // The block pushed out of position i now lies where t[i] pointed, so the entry that
            // wanted it must follow.
            t[j] = t[i];
            t[i] = (uint8)i;
            break;
        }
    }
}

// Bits 1-2 and 3-4 of a block number exchanged.
uint8 SecondSchemeEntry(uint32 i)
{
    // Block 2 pairs with 8 and block 5 with 17. Applying the exchange twice gives the first number
    // back, so the blocks move in pairs.
    return (uint8)((i & 0xE1) | ((i & 0x06) << 2) | ((i & 0x18) >> 2));
}

void ExchangeSecondScheme(uint32 n)
{
    if (n > 256)
        n = 256;
    // With fewer than 32 blocks some partners fall outside the table: of 16 blocks, number 4 would
    // pair with 16. No entry matches such a block, so it stays where it is.
    uint8 t[256];
    for (uint32 i = 0; i < n; i++)
        t[i] = SecondSchemeEntry(i);
    uint8 *tmp = (uint8 *)std::malloc(BLOCK);
    if (!tmp)
        return;
    ExchangeBlocks(Memory.Rom, t, n, tmp);
    std::free(tmp);
}

// Rates how well the 256-byte page at this image offset fits as the last page of bank 0, with the
// header from 0xB0 and the vectors at its end. Only the comparison between candidates matters, and
// a score may be negative.
int32 ScoreHeader(uint32 at, bool hiRom)
{
    const CMemory &m = Memory;
    const uint8 *h = m.Rom + at;
    const uint8 mode = h[0xD5];
    const uint32 checksum = h[0xDE] | (h[0xDF] << 8);
    const uint32 complement = h[0xDC] | (h[0xDD] << 8);
    const uint32 vector = h[0xFC] | (h[0xFD] << 8);
    int32 score = 0;
    if (mode & 1)
        score += hiRom ? 2 : 0;
    else
        score += hiRom ? 0 : 3;
    if (mode == 0x23)
        score += hiRom ? -2 : 2;
    if (hiRom && h[0xD4] == 0x20)
        score += 2;
    // Checksum and complement must add up to 0xFFFF, as 0x1234 and 0xEDCB do. A zero checksum
    // earns less, since filler bytes can produce that pair.
    if (complement + checksum == 0xFFFF) {
        score += 2;
        if (checksum != 0)
            score += 1;
    }
    if (h[0xDA] == 0x33)
        score += 2;
    if ((mode & 0x0F) <= 3)
        score += 2;
    // A reset vector below $8000 would not start in the cartridge's bank-0 ROM area, so this costs
    // more than any other mismatch.
    if (!(h[0xFD] & 0x80))
        score -= 6;
    // A vector this high would start execution inside the header or the vector table.
    if (vector > 0xFFB0)
        score -= 2;
    if (hiRom && m.CalculatedSize > 0x300000)
        score += 4;
    if (!hiRom && m.CalculatedSize <= 0x1000000)
        score += 2;
    // The size byte passes, modulo 32, from 6 to 12: 0x0A gives 3 and is accepted, 0x0D gives 6
    // and loses a point.
    const uint32 k = (uint32)(h[0xD7] - 7) & 31;
    if (k >= 6 && k <= 30)
        score -= 1;
    if (!CMemory::IsPrintable(h + 0xB0, 6))
        score -= 1;
    // Twenty-two bytes take in the 21 title characters and the mode byte behind them.
    if (!CMemory::IsPrintable(h + 0xC0, 22))
        score -= 1;
    return score;
}

void SetLoRom()
{
    Memory.IsLoRom = 1;
    Memory.IsHiRom = 0;
}

void SetHiRom()
{
    Memory.IsLoRom = 0;
    Memory.IsHiRom = 1;
}

// The image file is there but cannot be read: the load says why.
LoadError RefuseUnreadable(const char *reason)
{
    // The text is copied because the caller's string may belong to the C library, which can reuse
    // it.
    std::snprintf(LastLoadErrorReason, sizeof LastLoadErrorReason, "%s", reason);
    return LOAD_UNREADABLE;
}

void ZeroAfter(uint32 size)
{
    // Clears what a larger earlier image or a working copy left behind the end; the test also
    // keeps the length from wrapping.
    if (size < MAX_ROM_SIZE)
        std::memset(Memory.Rom + size, 0, MAX_ROM_SIZE - size);
}

} // namespace

// ---------------------------------------------------------------------------

bool CMemory::IsPrintable(const uint8 *bytes, int32 n)
{
    for (int32 i = 0; i < n; i++)
        if (bytes[i] < 0x20 || bytes[i] > 0x7E)
            return false;
    return true;
}

int32 CMemory::ScoreHiRom(bool skipHeader, int32 offset)
{
    // Offset 0x400000 rates the header of the part behind the first 4 MiB, at 0x40FF00.
    return ScoreHeader(0xFF00 + (uint32)offset + (skipHeader ? 0x200 : 0), true);
}

int32 CMemory::ScoreLoRom(bool skipHeader, int32 offset)
{
    return ScoreHeader(0x7F00 + (uint32)offset + (skipHeader ? 0x200 : 0), false);
}

void CMemory::Deinterleave(int32 size, uint8 *data)
{
    // Counts 64 KiB banks. In this dump form the upper halves of all banks come first and the
    // lower halves after them; a remainder below 64 KiB is not moved.
    const int32 n = size >> 16;
    if (size < 0x10000 || n <= 0)
        return;
    uint8 t[256];
    const uint32 count = (uint32)(2 * n) > 256 ? 256 : (uint32)(2 * n);
    for (uint32 i = 0; i < count / 2; i++) {
        // For two banks the table becomes 2, 0, 3, 1: each bank takes its lower half from the
        // second part of the dump and its upper half from the first.
        t[2 * i] = (uint8)((n + (int32)i) & 0xFF);
        t[2 * i + 1] = (uint8)i;
    }
    uint8 *tmp = (uint8 *)std::malloc(BLOCK);
    if (!tmp)
        return;
    ExchangeBlocks(data, t, count, tmp);
    std::free(tmp);
}

void CMemory::ApplyIpsPatch(const char *romPath, bool headerDropped, uint32 &size)
{
    // The result is dropped: with a missing or damaged patch the image and size stay as they were.
    PatchImage(Rom, romPath, headerDropped, size);
}

// Returns the image size without copier headers, or 0 with LastLoadError set. The buffer must hold
// maxSize + 0x200 bytes, and LZH_IMAGE_LIMIT for an LZH archive. RomFileName may already be
// changed when a later step fails; LoadROM puts it back.
uint32 CMemory::ReadRomFile(uint8 *buffer, const char *path, uint32 maxSize)
{
    CopierHeaderCount = 0;
    if (!path || !*path || std::strlen(path) >= ROM_PATH_SIZE) {
        LastLoadError = LOAD_NOT_FOUND;
        return 0;
    }
    // A plain file only: a FIFO or a device is refused at once, a folder or
    // a file that cannot be opened with the system's reason.
    FileOpenResult opened = FILE_MISSING;
    FILE *probe = OpenFileToRead(path, &opened);
    if (!probe) {
        LastLoadError = opened == FILE_MISSING ? LOAD_NOT_FOUND : RefuseUnreadable(OpenFailureReason());
        return 0;
    }
    // Reading one byte separates an empty file from one that opens but cannot be read.
    const bool empty = std::fgetc(probe) == EOF;
    const bool unreadable = empty && std::ferror(probe);
    // The reason has to be taken before fclose, which may change errno.
    const char *reason = unreadable ? std::strerror(errno) : nullptr;
    std::fclose(probe);
    if (empty) {
        LastLoadError = unreadable ? RefuseUnreadable(reason) : LOAD_EMPTY;
        return 0;
    }

    const char *ext = Extension(path);
    uint32 total = 0;
    // The extension alone selects the archive readers; any other file goes through zlib, which
    // passes data without a gzip header on unchanged.
    if (SameText(ext, "lzh") || SameText(ext, "zip")) {
        uint32 headers = 0;
        const bool lzh = SameText(ext, "lzh");
        const bool ok = lzh ? LoadRomFromLzh(buffer, path, &total, &headers, Settings.ForceNoHeader,
                                             Settings.ForceHeader)
                            : LoadZipRom(buffer, path, &total, &headers, Settings.ForceNoHeader,
                                         Settings.ForceHeader);
        if (!ok || total == 0) {
            if (!lzh) {
                std::snprintf(CoreMessageText, CORE_MESSAGE_TEXT_SIZE, "Invalid Zip archive.");
                ShowCoreMessage(4, 0, CoreMessageText);
            }
            LastLoadError = LOAD_CORRUPT_ARCHIVE;
            return 0;
        }
        if (total > maxSize) {
            LastLoadError = LOAD_TOO_LARGE;
            return 0;
        }
        CopierHeaderCount = headers;
        std::snprintf(RomFileName, sizeof RomFileName, "%s", path);
        return total;
    }

    char part[ROM_PATH_SIZE];
    std::snprintf(part, sizeof part, "%s", path);
    gzFile f = OpenGzFileToRead(part);
    if (!f) {
        LastLoadError = LOAD_NOT_FOUND;
        return 0;
    }
    std::snprintf(RomFileName, sizeof RomFileName, "%s", path);
    // Leaves room for a copier header in front of an image of full size; the exact limit is tested
    // after the headers are gone.
    const uint32 limit = maxSize + 0x200;
    uint32 position = 0;
    bool first = true;
    for (;;) {
        bool tooLarge = false;
        const int64_t got = ReadPart(f, buffer + position, limit - position, tooLarge);
        // Closed before the result is looked at, so no way out of the loop leaves the part open.
        gzclose(f);
        if (got < 0 || tooLarge) {
            // A damaged or oversized first part is no image; a later one ends the set.
            if (first) {
                LastLoadError = got < 0 ? LOAD_CORRUPT_ARCHIVE : LOAD_TOO_LARGE;
                return 0;
            }
            if (tooLarge) {
                LastLoadError = LOAD_TOO_LARGE;
                return 0;
            }
            break;
        }
        uint32 n = (uint32)got;
        // Each part may have its own header: 0x80200 bytes lose 0x200 and count as 0x80000.
        // ForceHeader wins over ForceNoHeader, and its size test keeps a tiny part from wrapping.
        if (((n % 0x2000) == 0x200 && !Settings.ForceNoHeader) || (Settings.ForceHeader && n >= 0x200)) {
            std::memmove(buffer + position, buffer + position + 0x200, n - 0x200);
            std::memset(buffer + position + n - 0x200, 0, 0x200);  // no second copy of the tail
            CopierHeaderCount++;
            n -= 0x200;
        }
        // The next part is read directly behind the stripped data, so the parts join without a
        // gap.
        position += n;
        total += n;
        first = false;
        if (position >= limit)
            break;
        if (!NextPartName(part))
            break;
        // A part that is not a plain file ends the set, as a missing one.
        f = OpenGzFileToRead(part);
        if (!f)
            break;
    }
    // A file that held nothing but a copier header also ends here.
    if (total == 0) {
        LastLoadError = LOAD_EMPTY;
        return 0;
    }
    if (total > maxSize) {
        LastLoadError = LOAD_TOO_LARGE;
        return 0;
    }
    return total;
}

// Corrects the scored layout for titles whose headers mislead, and returns whether the image still
// needs deinterleaving. It must run on the image as loaded, since the titles are looked up at
// fixed offsets; later rules override earlier ones.
bool CMemory::CheckLayoutTitles(bool interleaved)
{
    bool r = interleaved;
    if (RomHas(0xFFC0, TITLE_BS_TANTEI, 14))
        SetHiRom();
    if (RomHas(0xFFC0, TITLE_ZOO_WIDE, 16) || RomHas(0xFFC0, TITLE_ZOO_IVT, 15))
        SetHiRom();
    if (RomHas(0x7FC0, "THE DUEL: TEST DRIVE", 20) || RomHas(0x7FC0, "POPEYE IJIWARU MAJO", 19) ||
        RomHas(0x7FC0, "POPN TWINBEE", 12)) {
        SetLoRom();
        r = false;
    }
    if (RomHas(0xFFC0, TITLE_MATEN, 9)) {
        SetHiRom();
        r = false;
    }
    if (RomHas(0xFFC0, "SENSIBLE SOCCER", 15))
        r = false;
    if (IsTwoSlotGame()) {
        ReadSufamiTurboBios();
        SetLoRom();
        AddOnImageOffset = 0x100000;
        r = false;
    }
    if (RomHas(0xFFC0, TITLE_SAMEGAME_ROM, 16) || RomHas(0xFFC0, TITLE_SAMEGAME_TENGAI, 16)) {
        ReadSameGameBase();
        SetHiRom();
        AddOnImageOffset = 0x200000;
        CalculatedSize = 0x100000;
        r = false;
    } else if (CalculatedSize <= 0x80000 && IsSharedSaveMagazine(0x7FC0)) {
        // The plain deinterleave step in LoadROM swaps the two layout flags, so the zero set here
        // ends up in IsLoRom.
        IsHiRom = 0;
        r = true;
    }
    if (RomHas(0x7FC0, "Star Ocean", 10) || RomHas(0x7FC0, "STREET FIGHTER ALPHA2", 21) ||
        RomHas(0x7FC0, "STREET FIGHTER ZERO2", 20)) {
        SetLoRom();
        r = false;
    }
    return r;
}

bool CMemory::LoadROM(const char *path)
{
    // Set in advance for the two allocation failures below.
    LastLoadError = LOAD_OUT_OF_MEMORY;
    uint8 *scratch = (uint8 *)std::calloc(ROM_BUFFER_SIZE, 1);
    if (!scratch)
        return false;

    // The running game keeps its name and header count until the new image is good.
    char *oldName = (char *)std::malloc(sizeof RomFileName);
    if (!oldName) {
        std::free(scratch);
        return false;
    }
    std::memcpy(oldName, RomFileName, sizeof RomFileName);
    const uint32 oldHeaders = CopierHeaderCount;
    // The way out for failures while the old game is still intact: it restores the name and header
    // count and frees both buffers.
    auto fail = [&](LoadError error) {
        LastLoadError = error;
        std::memcpy(RomFileName, oldName, sizeof RomFileName);
        CopierHeaderCount = oldHeaders;
        std::free(oldName);
        std::free(scratch);
        return false;
    };

    LastLoadError = LOAD_OK;
    uint32 size = ReadRomFile(scratch, path, MAX_ROM_SIZE);
    if (size == 0)
        return fail(LastLoadError == LOAD_OK ? LOAD_EMPTY : LastLoadError);
    // A dropped copier header leaves the image's last 512 bytes a second time
    // behind its end; a patch that grows the image must find zeros there.
    if (size < ROM_BUFFER_SIZE)
        std::memset(scratch + size, 0, ROM_BUFFER_SIZE - size);
    // The header count tells the patcher whether offsets were made for a file with 512 more bytes
    // in front.
    if (PatchImage(scratch, path, CopierHeaderCount != 0, size) == PATCH_BAD)
        return fail(LOAD_BAD_PATCH);
    if (size > MAX_ROM_SIZE)
        size = MAX_ROM_SIZE;
    if ((size & ~0x1FFFu) == 0)
        return fail(LOAD_NOT_CARTRIDGE);  // less than one 8 KiB unit of image

    // From here on the new cartridge replaces the old one.
    LastLoadError = LOAD_OK;
    // From here fail must not be called any more, because it reads and frees this buffer.
    std::free(oldName);
    LargeImageLayout = 0;
    // The fill choice holds for one load: it is taken over here and then set back to 0xFF.
    APURAMInitialValue = ApuRamFillChoice;
    ApuRamFillChoice = 0xFF;
    SRAMInitialValue = 0xAA;
    // ResetConsole fills the work RAM with this value at the end of the load, so it has to be set
    // before that.
    RAMInitialValue = 0x55;
    ClearTwoSlotState();
    std::memset(ExpansionWindowRam, 0, sizeof ExpansionWindowRam);
    CpuState.TriedInterleavedMode2 = 0;
    AddOnImageOffset = 0;
    std::memcpy(Rom, scratch, size);
    std::free(scratch);
    ZeroAfter(size);
    // Rounded down to whole 8 KiB units: a size of 0x80300 counts as 0x80000.
    CalculatedSize = size & ~0x1FFFu;

    // Five-megabyte image stored with its last megabyte first.
    if (CalculatedSize == 0x500000 && RomHas(0x40FFC0, "DAIKAIJYUMONOGATARI2", 20) &&
        RomHas(0x40FFB0, "18AE6J", 6) && std::memcmp(Rom + 0x40FFB0, Rom + 0xFFB0, 48) != 0) {
        // Moving everything up by 1 MiB puts the last megabyte at 0x500000, from where it is
        // copied to the front. The move needs 6 MiB of buffer, and the extra copy is cleared
        // afterwards.
        std::memmove(Rom + 0x100000, Rom, 0x500000);
        std::memmove(Rom, Rom + 0x500000, 0x100000);
        ZeroAfter(0x500000);
    }

    if (CalculatedSize > 0x400000 && !(Rom[0x7FD5] == 0x32 && (Rom[0x7FD6] >> 4) == 4) &&
        !(Rom[0xFFD5] == 0x3A && (Rom[0xFFD6] >> 4) == 0xF))
        LargeImageLayout = 1;

    // If neither possible header has a reset vector at $8000 or above, the blocks are exchanged
    // before scoring, so that the scores see a header in its proper place.
    if (LargeImageLayout == 0 && ReadLe16(Rom + 0x7FFC) <= 0x7FFF && ReadLe16(Rom + 0xFFFC) <= 0x7FFF &&
        !Settings.ForceInterleaved && !IsTwoSlotGame())
        Deinterleave((int32)size, Rom);

    int32 hi = ScoreHiRom(false, 0);
    int32 lo = ScoreLoRom(false, 0);
    if (LargeImageLayout == 1) {
        const int32 hi4 = ScoreHiRom(false, 0x400000);
        const int32 lo4 = ScoreLoRom(false, 0x400000);
        const int32 best0 = hi > lo ? hi : lo;
        const int32 best4 = hi4 > lo4 ? hi4 : lo4;
        // Layout 2 means the header behind 4 MiB fits at least as well, and its scores then decide
        // the mapping; layout 3 keeps those of the first header. A tie goes to the later header.
        if (best4 >= best0) {
            LargeImageLayout = 2;
            hi = hi4;
            lo = lo4;
        } else {
            LargeImageLayout = 3;
        }
    }

    bool interleaved = Settings.ForceInterleaved || Settings.ForceInterleaved2;
    bool extensionFirst = false;
    // A tie goes to LoROM, and ForceLoROM wins if both layouts are forced.
    if (Settings.ForceLoROM || (!Settings.ForceHiROM && lo >= hi)) {
        SetLoRom();
        const uint8 m = Rom[0x7FD5];
        if ((m >> 4) == 2 || (m >> 4) == 3) {
            switch (m & 0x0F) {
            case 1:
                // A HiROM mode byte at the LoROM position is the sign of an interleaved dump: the
                // upper half of bank 0 is stored first, which brings the header from 0xFFC0 to
                // 0x7FC0.
                if (!Settings.ForceLoROM && !RomHas(0x7FC0, "YUYU NO QUIZ DE GO!GO", 21))
                    interleaved = true;
                break;
            case 2:
                if (!Settings.ForceLoROM && !RomHas(0x7FC0, "SUPER FORMATION SOCCE", 21) &&
                    !RomHas(0x7FC0, "SP MOMOTAROU DENTETSU2", 22))
                    SetHiRom();
                break;
            case 5:
                interleaved = true;
                extensionFirst = true;
                break;
            default:
                break;
            }
        }
    } else {
        SetHiRom();
        const uint8 m = Rom[0xFFD5];
        // The reverse case: a mode byte for a LoROM-type map found at the HiROM position.
        if (((m >> 4) == 2 || (m >> 4) == 3) && ((m & 0x0F) == 0 || (m & 0x0F) == 3))
            interleaved = true;
    }

    bool deinterleave = CheckLayoutTitles(interleaved);

    const bool forced = Settings.ForceLoROM || Settings.ForceHiROM || Settings.ForceInterleaved ||
                        Settings.ForceInterleaved2 || Settings.ForceNotInterleaved || Settings.ForcePAL;
    bool skipDeinterleave = false;
    // Any manual layout or PAL setting turns these title rules off.
    if (!forced) {
        if (RomHas(0x7FC0, "YUYU NO QUIZ DE GO!GO!", 22) || RomHas(0x7FC0, "SP MOMOTAROU DENTETSU2", 22)) {
            SetLoRom();
            skipDeinterleave = true;
        } else if (CalculatedSize == 0x100000 && RomHas(0xFFC0, "WWF SUPER WRESTLEMANIA", 22)) {
            // The second megabyte serves as a working copy. The upper halves of its 16 banks are
            // gathered in the first 512 KiB and the lower halves in the next; ZeroAfter then
            // removes the copy.
            std::memmove(Rom + 0x100000, Rom, 0x100000);
            for (uint32 k = 0; k < 16; k++) {
                std::memmove(Rom + 0x8000 * k, Rom + 0x108000 + 0x10000 * k, 0x8000);
                std::memmove(Rom + 0x80000 + 0x8000 * k, Rom + 0x100000 + 0x10000 * k, 0x8000);
            }
            SetLoRom();
            ZeroAfter(CalculatedSize);
        }
    }

    if (!skipDeinterleave && !Settings.ForceNotInterleaved && deinterleave) {
        CpuState.TriedInterleavedMode2 = 1;
        if (extensionFirst) {
            // Everything beyond 4 MiB is its own region: a 6 MiB image has a rest of 0x200000. The
            // two regions are deinterleaved separately, because one table over the whole would mix
            // their blocks. The layout tells which region is stored first.
            const int32 rest = (int32)CalculatedSize - 0x400000;
            if (rest <= 0) {
                // No part beyond 4 MiB: the whole image is one region.
                Deinterleave((int32)CalculatedSize, Rom);
            } else if (LargeImageLayout == 2) {
                Deinterleave(0x400000, Rom);
                Deinterleave(rest, Rom + 0x400000);
            } else {
                Deinterleave(rest, Rom);
                Deinterleave(0x400000, Rom + rest);
            }
            SetHiRom();
        } else if (Settings.ForceInterleaved2) {
            // The exchange counts 32 KiB blocks, two for each 64 KiB bank.
            ExchangeSecondScheme(2 * (CalculatedSize >> 16));
        } else {
            // Deinterleaving moves the header to the other position, so the layout found before it
            // is turned round.
            const uint8 t = IsLoRom;
            IsLoRom = IsHiRom;
            IsHiRom = t;
            Deinterleave((int32)CalculatedSize, Rom);
        }
    }

    if (LargeImageLayout == 3)
        extensionFirst = true;

    FreeSdd1Tables();
    if (SPC7110PackRelease)
        SPC7110PackRelease();
    // Needs the image in its final block order and the layout flags settled.
    IdentifyCartridge(extensionFirst);
    LoadCheatFile(BuildFileName(".cht"));
    InitCheatData();
    ApplyCheats();
    // Comes last because the processor reset reads its start address through the bus, which must
    // already show the new cartridge.
    ResetConsole();
    return true;
}

// Tries the second exchange scheme on the image already in memory, then identifies and resets
// again. Nothing is read from the file, so the current block order is the starting point.
void CMemory::RetryDeinterleaved()
{
    const uint32 blocks = CalculatedSize >> 15;
    uint32 n;
    if (blocks > 64) {
        n = 128;
    } else if (blocks <= 1) {
        n = 0;
    } else {
        // Rounds up to a power of two so that more blocks find their partners: 48 blocks use a
        // table of 64.
        n = 1;
        while (n < blocks)
            n <<= 1;
    }
    if (n)
        ExchangeSecondScheme(n);
    IdentifyCartridge(false);
    ResetConsole();
}
