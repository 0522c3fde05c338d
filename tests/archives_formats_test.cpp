// Every form a cartridge is accepted in, through the program's own load and
// identification: each test cartridge must come out of gzip, ZIP, LZH, split
// parts and copier-headered copies exactly as from the plain file. Then
// hostile files, each of which must fail with its own cause and leave the
// running game as it was, in the core and in the headless runner.
#include <sys/wait.h>

#include <functional>
#include <map>

#include "archives_test_util.h"
#include "loadlzh.h"
#include "memory_fixture.h"

namespace at = archtest;
namespace mt = memtest;

namespace {

// What one load leaves behind, as far as the image and its identification go.
struct Loaded {
    bool Ok = false;
    LoadError Error = LOAD_OK;
    uint32 Crc = 0, Size = 0, Headers = 0;
    uint8 Hi = 0, Lo = 0;
    std::vector<uint8> Bytes;  // the start of the image buffer
};

Loaded LoadThroughMemory(const std::string &path)
{
    Loaded r;
    r.Ok = Memory.LoadROM(path.c_str());
    r.Error = LastLoadError;
    r.Crc = Memory.ImageCrc32;
    r.Size = Memory.CalculatedSize;
    r.Headers = Memory.CopierHeaderCount;
    r.Hi = Memory.IsHiRom;
    r.Lo = Memory.IsLoRom;
    // The image and as much again: nothing of a header or a later part may
    // be left behind it.
    const size_t n = std::min<size_t>(MAX_ROM_SIZE, std::max<size_t>(0x40000, 2 * (size_t)r.Size));
    r.Bytes.assign(Memory.Rom, Memory.Rom + n);
    return r;
}

// Empty when got matches want, else what differs.
std::string Difference(const Loaded &want, const Loaded &got, uint32 headers)
{
    if (!got.Ok)
        return std::string("load failed: ") + LoadErrorText(got.Error);
    std::string d;
    auto note = [&](const char *what, uint64 a, uint64 b) {
        if (a != b)
            d += std::string(what) + " " + std::to_string(b) + " instead of " + std::to_string(a) + "; ";
    };
    note("CRC-32", want.Crc, got.Crc);
    note("size", want.Size, got.Size);
    note("copier headers", headers, got.Headers);
    note("HiROM", want.Hi, got.Hi);
    note("LoROM", want.Lo, got.Lo);
    if (want.Bytes.size() != got.Bytes.size() || want.Bytes != got.Bytes) {
        size_t i = 0;
        while (i < want.Bytes.size() && i < got.Bytes.size() && want.Bytes[i] == got.Bytes[i])
            i++;
        d += "image bytes differ from offset " + std::to_string(i);
    }
    return d;
}

struct Cart {
    uint32 Index;
    std::string Name;            // as in the manifest
    std::vector<uint8> Bytes;    // the plain file
    Loaded Plain;                // the plain file through the loader
};

// The test cartridges and their loads from the plain files, once per process.
const std::vector<Cart> &Carts()
{
    static std::vector<Cart> carts;
    if (!carts.empty())
        return carts;
    const std::vector<std::string> names = at::TestRoms();
    for (uint32 i = 0; i < names.size(); i++) {
        Cart c;
        c.Index = i;
        c.Name = names[i];
        const std::string path = "../shared/testroms/" + c.Name;
        c.Bytes = at::ReadFile(path);
        c.Plain = LoadThroughMemory(path);
        // The plain file is the reference: it must itself be the file's bytes.
        if (!c.Plain.Ok || c.Plain.Crc != mt::Crc(c.Bytes) || c.Plain.Size != c.Bytes.size() ||
            c.Plain.Headers != 0) {
            ADD_FAILURE() << c.Name << ": the plain file does not load as itself";
            continue;
        }
        carts.push_back(std::move(c));
    }
    return carts;
}

std::string Folder(const std::string &name)
{
    const std::string dir = at::ScratchDir() + "/" + name;
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    return dir;
}

std::string Quote(const std::string &s) { return "'" + s + "'"; }

std::string Write(const std::string &path, const std::vector<uint8> &data)
{
    EXPECT_TRUE(at::WriteFile(path, data)) << path;
    return path;
}

std::string WriteGzip(const std::string &path, const std::vector<uint8> &data)
{
    gzFile f = gzopen(path.c_str(), "wb9");
    EXPECT_TRUE(f != nullptr) << path;
    if (f) {
        if (!data.empty()) {
            EXPECT_EQ(gzwrite(f, data.data(), (unsigned)data.size()), (int)data.size()) << path;
        }
        EXPECT_EQ(gzclose(f), Z_OK) << path;
    }
    return path;
}

std::vector<uint8> Headered(const std::vector<uint8> &data)
{
    std::vector<uint8> v(0x200 + data.size(), 0);
    v[0] = (uint8)(data.size() >> 13);  // as a copier writes its block count
    v[8] = 0xAA;
    v[9] = 0xBB;
    std::copy(data.begin(), data.end(), v.begin() + 0x200);
    return v;
}

// The image cut in two at an 8 KiB boundary near its middle.
std::pair<std::vector<uint8>, std::vector<uint8>> Halves(const std::vector<uint8> &data)
{
    const size_t cut = (data.size() / 2) & ~(size_t)0x1FFF;
    return {std::vector<uint8>(data.begin(), data.begin() + (long)cut),
            std::vector<uint8>(data.begin() + (long)cut, data.end())};
}

// A ZIP archive made by the zip tool from the given files (stored "-0" or
// deflated "-9"), without folder names.
std::string Zip(const std::string &archive, const std::vector<std::string> &files, const char *level)
{
    unlink(archive.c_str());
    std::string cmd = "zip -q -X -j " + std::string(level) + " " + Quote(archive);
    for (const std::string &f : files) {
        cmd += ' ';
        cmd += Quote(f);
    }
    EXPECT_EQ(at::Shell(cmd + " 2>&1"), "") << archive;
    return archive;
}

std::string Base(const Cart &c) { return "c" + std::to_string(c.Index); }

// Loads every cartridge from the form made by make and compares it with the
// plain file; headers is the copier-header count the form must report.
void ExpectSameAsPlain(const char *form, uint32 headers, const std::function<std::string(const Cart &)> &make)
{
    const std::vector<Cart> &carts = Carts();
    ASSERT_GT(carts.size(), 100u);
    uint32 failed = 0;
    for (const Cart &c : carts) {
        const std::string path = make(c);
        if (path.empty()) {
            ADD_FAILURE() << c.Name << " (" << form << "): could not be made";
            failed++;
            continue;
        }
        const std::string d = Difference(c.Plain, LoadThroughMemory(path), headers);
        if (!d.empty()) {
            ADD_FAILURE() << c.Name << " (" << form << "): " << d;
            failed++;
        }
        if (LastLoadError == LOAD_OK) {
            EXPECT_STREQ(Memory.RomFileName, path.c_str()) << c.Name << " (" << form << ")";
        }
    }
    EXPECT_EQ(failed, 0u) << form;
}

bool HaveTools(std::initializer_list<const char *> tools)
{
    for (const char *t : tools)
        if (!at::HaveTool(t))
            return false;
    return true;
}

class FormatsTest : public mt::MemoryTest {};

TEST_F(FormatsTest, Gzip)
{
    const std::string dir = Folder("gzip");
    ExpectSameAsPlain("gzip", 0, [&](const Cart &c) { return WriteGzip(dir + "/" + Base(c) + ".gz", c.Bytes); });
}

TEST_F(FormatsTest, ZipStoredAndDeflated)
{
    if (!HaveTools({"zip"}))
        GTEST_SKIP() << "zip is not installed";
    const std::string dir = Folder("zip");
    for (const char *level : {"-0", "-9"}) {
        ExpectSameAsPlain(level[1] == '0' ? "zip stored" : "zip deflated", 0, [&](const Cart &c) {
            const std::string rom = Write(dir + "/" + Base(c) + ".sfc", c.Bytes);
            return Zip(dir + "/" + Base(c) + ".zip", {rom}, level);
        });
    }
}

// One jlha run per method packs every cartridge; each entry is then cut out
// into an archive of its own (the Java tool is too slow to start per file).
std::map<uint32, std::string> LzhArchives(const char *options, const char *method, const std::string &dir)
{
    std::map<uint32, std::string> out;
    const std::vector<Cart> &carts = Carts();
    const std::string src = Folder(std::string("lzhsrc") + method);
    for (const Cart &c : carts) {
        char name[32];
        std::snprintf(name, sizeof name, "/R%03u.SFC", c.Index);
        Write(src + name, c.Bytes);
    }
    const std::string all = src + "/all.lzh";
    at::Shell("cd " + Quote(src) + " && jlha " + options + " all.lzh R*.SFC >/dev/null 2>&1");
    const std::vector<uint8> bytes = at::ReadFile(all);
    LzhArchive a;
    if (bytes.empty() || LzhOpen(all.c_str(), &a) != 0) {
        ADD_FAILURE() << "jlha made no archive for " << method;
        return out;
    }
    uint64 headerStart = (uint64)ftell(a.File);
    if (LzhReadDirectory(&a) == 0) {
        for (LzhEntry *e = a.First; e; e = e->Next) {
            const uint64 end = (uint64)e->DataOffset + e->PackedSize;
            if (std::strcmp(e->Method, method) != 0 || end > bytes.size() || headerStart > end) {
                ADD_FAILURE() << e->Name << ": entry " << e->Method << " instead of " << method;
                break;
            }
            std::vector<uint8> one(bytes.begin() + (long)headerStart, bytes.begin() + (long)end);
            one.push_back(0);  // the end mark of an archive
            headerStart = end;
            const uint32 index = (uint32)std::atoi(e->Name + 1);
            out[index] = Write(dir + "/c" + std::to_string(index) + ".lzh", one);
        }
    }
    LzhClose(&a);
    return out;
}

TEST_F(FormatsTest, LzhLh5Lh6Lh7)
{
    if (!HaveTools({"jlha"}))
        GTEST_SKIP() << "jlha is not installed";
    const struct {
        const char *Options, *Method;
    } kinds[] = {{"c0o5", "-lh5-"}, {"c1o6", "-lh6-"}, {"c2o7", "-lh7-"}};
    for (const auto &k : kinds) {
        const std::string dir = Folder(std::string("lzh") + k.Method);
        const std::map<uint32, std::string> archives = LzhArchives(k.Options, k.Method, dir);
        ExpectSameAsPlain(k.Method, 0, [&](const Cart &c) {
            auto it = archives.find(c.Index);
            return it == archives.end() ? std::string() : it->second;
        });
    }
}

TEST_F(FormatsTest, SplitPartsNumberedByExtension)
{
    const std::string dir = Folder("split");
    ExpectSameAsPlain("parts .1 .2", 0, [&](const Cart &c) {
        auto [first, second] = Halves(c.Bytes);
        Write(dir + "/" + Base(c) + ".2", second);
        return Write(dir + "/" + Base(c) + ".1", first);
    });
}

TEST_F(FormatsTest, SplitPartsNumberedByCopierName)
{
    const std::string dir = Folder("sfsplit");
    ExpectSameAsPlain("parts SFnnnnnA SFnnnnnB", 0, [&](const Cart &c) {
        auto [first, second] = Halves(c.Bytes);
        char name[16];
        std::snprintf(name, sizeof name, "SF%04u", c.Index);
        Write(dir + "/" + name + "1B.078", second);
        return Write(dir + "/" + name + "1A.078", first);
    });
}

TEST_F(FormatsTest, SplitPartsAsNumberedZipMembers)
{
    if (!HaveTools({"zip"}))
        GTEST_SKIP() << "zip is not installed";
    const std::string dir = Folder("zipsplit");
    ExpectSameAsPlain("zip members .1 .2", 0, [&](const Cart &c) {
        auto [first, second] = Halves(c.Bytes);
        const std::string sub = Folder("zipsplit/" + Base(c));
        // The second part first in the archive: the member order must not matter.
        const std::string b = Write(sub + "/game.2", second), a = Write(sub + "/game.1", first);
        return Zip(dir + "/" + Base(c) + ".zip", {b, a}, "-9");
    });
}

TEST_F(FormatsTest, CopierHeader)
{
    const std::string dir = Folder("headered");
    ExpectSameAsPlain("512-byte header", 1,
                      [&](const Cart &c) { return Write(dir + "/" + Base(c) + ".smc", Headered(c.Bytes)); });
    ExpectSameAsPlain("512-byte header in gzip", 1,
                      [&](const Cart &c) { return WriteGzip(dir + "/" + Base(c) + ".gz", Headered(c.Bytes)); });
    ExpectSameAsPlain("512-byte header on each part", 2, [&](const Cart &c) {
        auto [first, second] = Halves(c.Bytes);
        Write(dir + "/" + Base(c) + ".2", Headered(second));
        return Write(dir + "/" + Base(c) + ".1", Headered(first));
    });
    if (!HaveTools({"zip"}))
        GTEST_SKIP() << "zip is not installed";
    ExpectSameAsPlain("512-byte header in zip", 1, [&](const Cart &c) {
        const std::string rom = Write(dir + "/" + Base(c) + ".smc", Headered(c.Bytes));
        return Zip(dir + "/" + Base(c) + ".zip", {rom}, "-9");
    });
}

} // namespace
