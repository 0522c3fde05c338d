// SPC7110 graphics packs: the decompression port is served from tables
// decompressed ahead of time. The whole pack is read when the cartridge is
// mapped; a write of $4806 copies one entry into the output buffer. Every
// entry is cut to its table file and to the 64 KB buffer, so a damaged pack
// gives wrong pictures at worst.
#include "spc7110.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/stat.h>

#include "files.h"
#include "frontend.h"
#include "settings.h"

GraphicsPackIndexRecord *GraphicsPackIndex;
void (*SPC7110PackLoader)(const char *folder) = SPC7110LoadPack;
void (*SPC7110PackCopy)();
void (*SPC7110PackRelease)();

namespace {

constexpr uint32 INDEX_RECORD_BYTES = 12;
// Far more records than 48 tables of 256 entries can use.
constexpr uint32 MAX_INDEX_BYTES = 1u << 20;
// Limits that no real table comes near, so a stray huge file is not read.
constexpr uint64 MAX_TABLE_FILE_BYTES = 64ull << 20;
constexpr uint64 MAX_PACK_BYTES = 512ull << 20;

bool IsFolder(const char *path)
{
    struct stat st;
    return path && *path && stat(path, &st) == 0 && S_ISDIR(st.st_mode);
}

std::string Join(const std::string &folder, const char *name)
{
    if (folder.empty())
        return name;
    return folder.back() == '/' ? folder + name : folder + '/' + name;
}

// The slot for a table address: the one holding it, else the first unused
// one; null when all are taken by other tables.
GraphicsPackSlot *SlotFor(GraphicsPackIndexRecord &index, uint32 table)
{
    for (GraphicsPackSlot &slot : index.Slots)
        if (slot.TableAddress == table || slot.TableAddress == 0)
            return &slot;
    return nullptr;
}

void ReadIndexFile(GraphicsPackIndexRecord &index, const std::string &path)
{
    // A plain file only: anything else at the name is refused at once.
    FileOpenResult opened = FILE_MISSING;
    FILE *f = OpenFileToRead(path.c_str(), &opened);
    if (!f) {
        if (opened == FILE_UNREADABLE) {
            snprintf(CoreMessageText, sizeof CoreMessageText, GRAPHICS_PACK_INDEX_UNREADABLE_TEXT, path.c_str(),
                     OpenFailureReason());
            ShowCoreMessage(4, 0, CoreMessageText);
        }
        return;
    }
    uint8 record[INDEX_RECORD_BYTES];
    for (uint32 read = 0; read + INDEX_RECORD_BYTES <= MAX_INDEX_BYTES; read += INDEX_RECORD_BYTES) {
        if (fread(record, 1, sizeof record, f) != sizeof record)
            break;
        const uint32 table = record[1] | (record[2] << 8) | ((uint32)record[3] << 16);
        // Table address 0 marks an unused slot; no request can reach it.
        if (table == 0)
            continue;
        GraphicsPackSlot *slot = SlotFor(index, table);
        if (!slot)
            break;
        slot->TableAddress = table;
        slot->Entries[record[0]] = {ReadLe32(record + 4), ReadLe32(record + 8)};
    }
    fclose(f);
}

// Reads a whole table file; false (no data) when it cannot be read whole.
bool ReadTableFile(GraphicsPackSlot &slot, const std::string &path, uint64 *packBytes)
{
    // The size of the file opened, so nothing put in its place after a look
    // at the name is read (nor waited for).
    FILE *f = OpenFileToRead(path.c_str(), nullptr);
    if (!f)
        return false;
    struct stat st;
    if (fstat(fileno(f), &st) != 0 || st.st_size <= 0 || (uint64)st.st_size > MAX_TABLE_FILE_BYTES ||
        *packBytes + (uint64)st.st_size > MAX_PACK_BYTES) {
        fclose(f);
        return false;
    }
    const uint32 size = (uint32)st.st_size;
    uint8 *data = (uint8 *)malloc(size);
    const bool ok = data && fread(data, 1, size, f) == size;
    fclose(f);
    if (!ok) {
        free(data);
        return false;
    }
    slot.Data = data;
    slot.DataSize = size;
    *packBytes += size;
    return true;
}

void FreeIndex()
{
    if (!GraphicsPackIndex)
        return;
    for (GraphicsPackSlot &slot : GraphicsPackIndex->Slots)
        free(slot.Data);
    free(GraphicsPackIndex);
    GraphicsPackIndex = nullptr;
}

} // namespace

void SPC7110LoadPack(const char *folder)
{
    FreeIndex();
    GraphicsPackIndex = (GraphicsPackIndexRecord *)calloc(1, sizeof(GraphicsPackIndexRecord));
    if (!GraphicsPackIndex)
        return;
    GraphicsPackIndexRecord &index = *GraphicsPackIndex;
    index.CurrentSlot = GRAPHICS_PACK_SLOTS;

    // Names are joined to the folder; without it they are looked for in
    // the current directory.
    std::string base;
    if (IsFolder(folder))
        base = folder;
    else
        ShowCoreMessage(0, 0, "Graphics Pack not found!");
    ReadIndexFile(index, Join(base, "index.bin"));
    uint64 packBytes = 0;
    for (GraphicsPackSlot &slot : index.Slots) {
        if (slot.TableAddress == 0)
            continue;
        char name[16];
        snprintf(name, sizeof name, "%06X.bin", (unsigned)slot.TableAddress);
        ReadTableFile(slot, Join(base, name), &packBytes);
    }
    SPC7110PackCopy = SPC7110CopyPackEntry;
    SPC7110PackRelease = SPC7110FreePack;
}

void SPC7110CopyPackEntry()
{
    const uint8 *r = SPC7110State.Registers;
    const uint32 table = r[1] | (r[2] << 8) | ((uint32)r[3] << 16);
    const uint8 entry = r[4];
    SPC7110ComputeOutputWidth();
    if (!GraphicsPackIndex)
        return;
    GraphicsPackIndexRecord &index = *GraphicsPackIndex;
    if (table != index.CurrentTable) {
        index.CurrentSlot = GRAPHICS_PACK_SLOTS;
        for (uint32 i = 0; i < GRAPHICS_PACK_SLOTS && table != 0; i++)
            if (index.Slots[i].TableAddress == table) {
                index.CurrentSlot = i;
                break;
            }
        index.CurrentTable = table;
    }
    if (index.CurrentSlot >= GRAPHICS_PACK_SLOTS)
        return;
    const GraphicsPackSlot &slot = index.Slots[index.CurrentSlot];
    const GraphicsPackEntry &e = slot.Entries[entry];
    if (!slot.Data || e.Offset >= slot.DataSize)
        return;
    uint32 n = e.Size;
    if (n > slot.DataSize - e.Offset)
        n = slot.DataSize - e.Offset;
    if (n > SPC7110_OUTPUT_BYTES)
        n = SPC7110_OUTPUT_BYTES;
    memcpy(SPC7110State.Output, slot.Data + e.Offset, n);
}

void SPC7110FreePack()
{
    FreeIndex();
    Settings.SPC7110Present = 0;
    Settings.SPC7110RtcPresent = 0;
    SPC7110PackCopy = nullptr;
    SPC7110PackRelease = nullptr;
}
