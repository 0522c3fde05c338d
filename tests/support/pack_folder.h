// A graphics pack written into a temporary folder of the test's own:
// "index.bin" records and "%06X.bin" table files.
#pragma once
#include <cstdio>
#include <fstream>
#include <vector>

#include "scratch_folder.h"

// Writes a graphics pack to disk byte by byte, with no help from the code that reads one. Records
// are packed by hand into 12-byte little-endian index entries, and each table becomes a file named
// after its number. The writers are static and take the target folder, so a test can build a pack
// in Root or in a subfolder of it.
struct PackRecord {
    uint8 Entry;
    uint32 Table;
    uint32 Offset, Size;
};

class PackFolder : public ScratchFolder {
public:

    static void WriteFile(const std::filesystem::path &path, const std::vector<uint8> &bytes)
    {
        // An ofstream creates the file but not its folders, so a pack in a new subfolder needs
        // this first.
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary).write((const char *)bytes.data(), (std::streamsize)bytes.size());
    }

    static void WriteIndex(const std::filesystem::path &folder, const std::vector<PackRecord> &records)
    {
        std::vector<uint8> bytes;
        for (const PackRecord &r : records) {
            // Table keeps only its low 24 bits: 0x123456 is stored as 56 34 12.
            const uint8 rec[12] = {r.Entry,
                                   (uint8)r.Table, (uint8)(r.Table >> 8), (uint8)(r.Table >> 16),
                                   (uint8)r.Offset, (uint8)(r.Offset >> 8), (uint8)(r.Offset >> 16),
                                   (uint8)(r.Offset >> 24),
                                   (uint8)r.Size, (uint8)(r.Size >> 8), (uint8)(r.Size >> 16),
                                   (uint8)(r.Size >> 24)};
            bytes.insert(bytes.end(), rec, rec + 12);
        }
        WriteFile(folder / "index.bin", bytes);
    }

    static void WriteTable(const std::filesystem::path &folder, uint32 table, const std::vector<uint8> &bytes)
    {
        char name[16];
        // Zero-padded upper-case hex: table 0x1A2B becomes "001A2B.bin".
        snprintf(name, sizeof name, "%06X.bin", (unsigned)table);
        WriteFile(folder / name, bytes);
    }
};

// Table contents that tell every byte apart.
inline std::vector<uint8> TableBytes(uint32 size, uint8 seed)
{
    std::vector<uint8> v(size);
    // i * 3 alone repeats every 256 bytes; i >> 8 shifts each block by one, so v[0] is seed and
    // v[256] is seed + 1.
    for (uint32 i = 0; i < size; i++)
        v[i] = (uint8)(i * 3 + seed + (i >> 8));
    return v;
}
