// Small helpers of the archive tests: files in a private scratch folder.
#pragma once
#include <cstdio>
#include <string>
#include <vector>
#include "port.h"

namespace archtest {

// An unopenable file and an empty one both give an empty vector, so callers can't tell them apart.
inline std::vector<uint8> ReadFile(const std::string &path) {
    std::vector<uint8> v;
    FILE *f = fopen(path.c_str(), "rb");
    if (!f) return v;
    uint8 buf[65536];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, f)) > 0) v.insert(v.end(), buf, buf + n);
    fclose(f);
    return v;
}

// True only when every byte was taken and the close succeeded.
inline bool WriteFile(const std::string &path, const std::vector<uint8> &data) {
    FILE *f = fopen(path.c_str(), "wb");
    if (!f) return false;
    // An empty vector skips fwrite and still leaves an empty file behind.
    bool ok = data.empty() || fwrite(data.data(), 1, data.size(), f) == data.size();
    // fclose comes first in the condition so that the file is closed even after a short write; its
    // result counts because buffered bytes may fail only when flushed.
    return fclose(f) == 0 && ok;
}

} // namespace archtest

#include <zlib.h>
#include <cstdlib>
#include <unistd.h>
#include <filesystem>
#include <system_error>

#include "test_folder.h"

namespace archtest {

// The running test's own scratch folder.
inline std::string ScratchDir() { return testfolder::Path(); }

// Repeatable pseudo-random bytes: the same size and seed give the same data on every run. Seed 0
// starts x at 1, the first step makes it 0x41C67EA6, and the first byte is 0xC6.
inline std::vector<uint8> Pattern(uint32 size, uint32 seed) {
    std::vector<uint8> v(size);
    uint32 x = seed * 2654435761u + 1;
    for (uint32 i = 0; i < size; i++) {
        x = x * 1103515245u + 12345u;
        // Bits 16 to 23 are used because the low bits of such a generator repeat after very short
        // periods.
        v[i] = (uint8)(x >> 16);
    }
    return v;
}

// The overrides change only what the headers claim, never the packed bytes, so a test can make
// headers and data disagree.
struct ZipMember {
    std::string Name;
    std::vector<uint8> Data;        // stored as it is (method 0) unless Deflate
    bool Deflate = false;
    uint16 Method = 0xFFFF;         // overrides the method in both headers
    uint16 LocalMethod = 0xFFFF;    // overrides only the local header's
    uint16 Flags = 0;
    // -1 means the real CRC; the wider signed type leaves every 32-bit value, 0 included, free as
    // an override.
    int64 CrcOverride = -1;
    int64 SizeOverride = -1;        // uncompressed size claimed in both headers
};

// Low byte first: 0x1234 is stored as 34 12, and bits above 15 are dropped.
inline void Put16(std::vector<uint8> &v, uint32 x) {
    const uint8 b[2] = {(uint8)x, (uint8)(x >> 8)};
    v.insert(v.end(), b, b + 2);
}
inline void Put32(std::vector<uint8> &v, uint32 x) { Put16(v, x & 0xFFFF); Put16(v, x >> 16); }

// Negative window bits give a bare deflate stream without zlib's header and checksum, the form ZIP
// method 8 expects.
inline std::vector<uint8> RawDeflate(const std::vector<uint8> &in) {
    z_stream z = {};
    deflateInit2(&z, 9, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY);
    // Sized from deflateBound so that one Z_FINISH call can hold the whole stream.
    std::vector<uint8> out(deflateBound(&z, in.size()) + 16);
    z.next_in = const_cast<uint8 *>(in.data());
    z.avail_in = (uInt)in.size();
    z.next_out = out.data();
    z.avail_out = (uInt)out.size();
    deflate(&z, Z_FINISH);
    out.resize(z.total_out);
    deflateEnd(&z);
    return out;
}

// Builds a ZIP archive in memory with the members in the given order.
inline std::vector<uint8> BuildZip(const std::vector<ZipMember> &members) {
    std::vector<uint8> file, central;
    for (const ZipMember &m : members) {
        std::vector<uint8> packed = m.Deflate ? RawDeflate(m.Data) : m.Data;
        uint32 method = m.Method != 0xFFFF ? m.Method : (m.Deflate ? 8 : 0);
        // Falls back to the central method after its own override, so Method alone changes both
        // headers.
        uint32 localMethod = m.LocalMethod != 0xFFFF ? m.LocalMethod : method;
        // Taken over the unpacked data, as ZIP requires, even when the member is deflated.
        uint32 crc = m.CrcOverride >= 0 ? (uint32)m.CrcOverride : (uint32)crc32(0, m.Data.data(), (uInt)m.Data.size());
        uint32 usize = m.SizeOverride >= 0 ? (uint32)m.SizeOverride : (uint32)m.Data.size();
        // Noted before the local header is appended, since the central entry must point at that
        // header's first byte.
        uint32 offset = (uint32)file.size();
        Put32(file, 0x04034b50); Put16(file, 20); Put16(file, m.Flags); Put16(file, localMethod);
        Put32(file, 0); Put32(file, crc); Put32(file, (uint32)packed.size()); Put32(file, usize);
        Put16(file, (uint32)m.Name.size()); Put16(file, 0);
        file.insert(file.end(), m.Name.begin(), m.Name.end());
        file.insert(file.end(), packed.begin(), packed.end());
        Put32(central, 0x02014b50); Put16(central, 20); Put16(central, 20); Put16(central, m.Flags);
        Put16(central, method); Put32(central, 0); Put32(central, crc); Put32(central, (uint32)packed.size());
        Put32(central, usize); Put16(central, (uint32)m.Name.size()); Put16(central, 0); Put16(central, 0);
        Put16(central, 0); Put16(central, 0); Put32(central, 0); Put32(central, offset);
        central.insert(central.end(), m.Name.begin(), m.Name.end());
    }
    uint32 cdOffset = (uint32)file.size();
    file.insert(file.end(), central.begin(), central.end());
    Put32(file, 0x06054b50); Put16(file, 0); Put16(file, 0);
    Put16(file, (uint32)members.size()); Put16(file, (uint32)members.size());
    Put32(file, (uint32)central.size()); Put32(file, cdOffset); Put16(file, 0);
    return file;
}

// Bitwise CRC-16 with the reflected polynomial 0xA001 and a zero start, the one LZH headers carry.
// The single byte 01 gives 0xC0C1.
inline uint16 Crc16(const std::vector<uint8> &d) {
    uint32 crc = 0;
    for (uint8 b : d) {
        crc ^= b;
        for (int k = 0; k < 8; k++) crc = (crc & 1) ? (crc >> 1) ^ 0xA001 : crc >> 1;
    }
    return (uint16)crc;
}

// One level-0 LZH entry: packed data that decodes to `original`.
inline void AppendLzhPacked(std::vector<uint8> &v, const std::string &name, const char *method,
                            const std::vector<uint8> &packed, const std::vector<uint8> &original) {
    uint32 n = (uint32)name.size();
    std::vector<uint8> h;
    h.reserve(64 + n);
    // Counts the bytes after the first two: 5 of method, 12 of sizes and time, 3 single bytes, the
    // name and 2 of CRC. An 8-letter name gives 30.
    h.push_back((uint8)(22 + n));
    h.push_back(0);
    h.insert(h.end(), method, method + 5);
    Put32(h, (uint32)packed.size()); Put32(h, (uint32)original.size()); Put32(h, 0);
    h.push_back(0x20); h.push_back(0); h.push_back((uint8)n);
    h.insert(h.end(), name.begin(), name.end());
    Put16(h, Crc16(original));
    uint32 sum = 0;
    // The checksum leaves out the size byte and itself, and keeps only the low 8 bits of the sum.
    for (size_t i = 2; i < h.size(); i++) sum += h[i];
    h[1] = (uint8)sum;
    v.insert(v.end(), h.begin(), h.end());
    v.insert(v.end(), packed.begin(), packed.end());
}

// One level-0 LZH entry with stored data (or none for "-lhd-").
inline void AppendLzhEntry(std::vector<uint8> &v, const std::string &name, const std::vector<uint8> &data,
                           const char *method = "-lh0-") {
    AppendLzhPacked(v, name, method, data, data);
}

// Returns the command's standard output, or an empty string when no pipe could be opened. A
// non-zero status puts "ERROR", the raw pclose value and a colon in front of the output.
inline std::string Shell(const std::string &cmd) {
    std::string out;
    FILE *p = popen(cmd.c_str(), "r");
    if (!p) return out;
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
    int rc = pclose(p);
    if (rc != 0) out = "ERROR " + std::to_string(rc) + ": " + out;
    return out;
}

inline bool HaveTool(const char *tool) {
    // For a missing tool the echo is skipped and the status is non-zero, so the text starts with
    // "ERROR" and the comparison fails.
    return Shell(std::string("command -v ") + tool + " >/dev/null 2>&1 && echo yes") == "yes\n";
}

// The cartridge images of the shared test programs.
inline std::vector<std::string> TestRoms() {
    std::vector<std::string> roms;
    std::vector<uint8> m = ReadFile("../shared/testroms/manifest.tsv");
    std::string text(m.begin(), m.end());
    // Starts at the newline that ends the first line, so that line is skipped; a missing manifest
    // gives no newline and an empty list.
    size_t pos = text.find('\n');
    while (pos != std::string::npos && pos + 1 < text.size()) {
        size_t end = text.find('\n', pos + 1);
        std::string line = text.substr(pos + 1, end == std::string::npos ? std::string::npos : end - pos - 1);
        size_t tab = line.find('\t');
        // The path is the first tab-separated column; lines without a tab are passed over.
        if (tab != std::string::npos) roms.push_back(line.substr(0, tab));
        // After a last line with no newline this is npos, which ends the loop.
        pos = end;
    }
    return roms;
}

} // namespace archtest
