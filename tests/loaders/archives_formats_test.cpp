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

// The image as the two parts base.1 and base.2; the path of the first.
std::string SplitOf(const std::string &base, const Cart &c, bool headered)
{
    auto [first, second] = Halves(c.Bytes);
    Write(base + ".2", headered ? Headered(second) : second);
    return Write(base + ".1", headered ? Headered(first) : first);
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

std::string Base(const Cart &c)
{
    std::string base = "c";  // g++ 12 warns wrongly on "c" + std::string at -O3
    base += std::to_string(c.Index);
    return base;
}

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
std::map<uint32, std::string> LzhArchives(const char *options, const char *method, const std::string &dir,
                                          bool headered = false)
{
    std::map<uint32, std::string> out;
    const std::vector<Cart> &carts = Carts();
    const std::string src = Folder(std::string("lzhsrc") + method + (headered ? "h" : ""));
    for (const Cart &c : carts) {
        char name[32];
        std::snprintf(name, sizeof name, "/R%03u.SFC", c.Index);
        Write(src + name, headered ? Headered(c.Bytes) : c.Bytes);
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

// The archive made for each cartridge, by its index.
std::function<std::string(const Cart &)> FromMap(const std::map<uint32, std::string> &archives)
{
    return [&archives](const Cart &c) {
        auto it = archives.find(c.Index);
        return it == archives.end() ? std::string() : it->second;
    };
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
        ExpectSameAsPlain(k.Method, 0, FromMap(archives));
    }
}

TEST_F(FormatsTest, SplitPartsNumberedByExtension)
{
    const std::string dir = Folder("split");
    ExpectSameAsPlain("parts .1 .2", 0, [&](const Cart &c) { return SplitOf(dir + "/" + Base(c), c, false); });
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
    ExpectSameAsPlain("512-byte header on each part", 2,
                      [&](const Cart &c) { return SplitOf(dir + "/" + Base(c), c, true); });
    if (HaveTools({"zip"})) {
        ExpectSameAsPlain("512-byte header in zip", 1, [&](const Cart &c) {
            const std::string rom = Write(dir + "/" + Base(c) + ".smc", Headered(c.Bytes));
            return Zip(dir + "/" + Base(c) + ".zip", {rom}, "-9");
        });
    }
    if (HaveTools({"jlha"})) {
        const std::map<uint32, std::string> archives = LzhArchives("c1o5", "-lh5-", Folder("headeredlzh"), true);
        ExpectSameAsPlain("512-byte header in lzh", 1, FromMap(archives));
    }
}

// An IPS patch for an image of size bytes: bytes, a run, and one byte that
// grows the image by 8 KiB. shift moves every offset (0x200 for a patch
// made against the headered file).
std::vector<uint8> GrowingPatch(uint32 size, uint32 shift)
{
    std::vector<uint8> v = {'P', 'A', 'T', 'C', 'H'};
    auto offset = [&](uint32 at) {
        at += shift;
        v.insert(v.end(), {(uint8)(at >> 16), (uint8)(at >> 8), (uint8)at});
    };
    offset(0x100);
    v.insert(v.end(), {0x00, 0x04, 0xDE, 0xAD, 0xBE, 0xEF});
    offset(0x1000);
    v.insert(v.end(), {0x00, 0x00, 0x00, 0x20, 0x5A});
    offset(size + 0x1FFF);
    v.insert(v.end(), {0x00, 0x01, 0x77, 'E', 'O', 'F'});
    return v;
}

std::vector<uint8> Patched(std::vector<uint8> v)
{
    const size_t size = v.size();
    v.resize(size + 0x2000, 0);
    const uint8 bytes[] = {0xDE, 0xAD, 0xBE, 0xEF};
    std::copy(bytes, bytes + 4, v.begin() + 0x100);
    std::fill(v.begin() + 0x1000, v.begin() + 0x1020, 0x5A);
    v[size + 0x1FFF] = 0x77;
    return v;
}

struct PatchForm {
    const char *Name;
    uint32 Headers;
    std::string (*Make)(const Cart &, const std::string &);  // folder/base -> image path
};

std::string LzhOf(const std::string &path, const char *name, const std::vector<uint8> &data)
{
    std::vector<uint8> v;
    at::AppendLzhEntry(v, name, data);
    v.push_back(0);
    return Write(path, v);
}

// Every cartridge with GrowingPatch beside its plain file and beside each
// form: all must give the same patched image.
void ExpectPatchedAlike(const char *tag, const std::vector<PatchForm> &forms)
{
    const std::string plainDir = Folder(std::string(tag) + "plain");
    uint32 failed = 0;
    for (const Cart &c : Carts()) {
        const std::string base = plainDir + "/" + Base(c);
        Write(base + ".ips", GrowingPatch((uint32)c.Bytes.size(), 0));
        const Loaded plain = LoadThroughMemory(Write(base + ".sfc", c.Bytes));
        const std::vector<uint8> want = Patched(c.Bytes);
        if (!plain.Ok || plain.Crc != mt::Crc(want) || plain.Size != want.size() ||
            !std::equal(want.begin(), want.end(), plain.Bytes.begin())) {
            ADD_FAILURE() << c.Name << ": the patch was not applied to the plain file";
            failed++;
            continue;
        }
        for (size_t k = 0; k < forms.size(); k++) {
            const PatchForm &f = forms[k];
            const std::string b = Folder(tag + std::to_string(k)) + "/" + Base(c);
            Write(b + ".ips", GrowingPatch((uint32)c.Bytes.size(), f.Headers ? 0x200 : 0));
            const std::string d = Difference(plain, LoadThroughMemory(f.Make(c, b)), f.Headers);
            if (!d.empty()) {
                ADD_FAILURE() << c.Name << " (patched " << f.Name << "): " << d;
                failed++;
            }
        }
    }
    EXPECT_EQ(failed, 0u);
}

TEST_F(FormatsTest, APatchBesideEveryFormAppliesAlike)
{
    ExpectPatchedAlike("ips", {
        {"gzip", 0, [](const Cart &c, const std::string &b) { return WriteGzip(b + ".gz", c.Bytes); }},
        {"zip", 0,
         [](const Cart &c, const std::string &b) {
             return Write(b + ".zip", at::BuildZip({{"game.sfc", c.Bytes, true}}));
         }},
        {"lzh", 0, [](const Cart &c, const std::string &b) { return LzhOf(b + ".lzh", "GAME.SFC", c.Bytes); }},
        {"parts .1 .2", 0, [](const Cart &c, const std::string &b) { return SplitOf(b, c, false); }},
    });
}

// Disabled while dropping a copier header leaves the image's last 512 bytes
// a second time behind its end, where a growing patch then shows them.
TEST_F(FormatsTest, APatchBesideEveryHeaderedFormAppliesAlike)
{
    ExpectPatchedAlike("ipsh", {
        {"512-byte header", 1, [](const Cart &c, const std::string &b) { return Write(b + ".smc", Headered(c.Bytes)); }},
        {"zip, 512-byte header", 1,
         [](const Cart &c, const std::string &b) {
             return Write(b + ".zip", at::BuildZip({{"game.smc", Headered(c.Bytes), true}}));
         }},
        {"lzh, 512-byte header", 1,
         [](const Cart &c, const std::string &b) { return LzhOf(b + ".lzh", "GAME.SMC", Headered(c.Bytes)); }},
        {"parts .1 .2, 512-byte header on each", 2,
         [](const Cart &c, const std::string &b) { return SplitOf(b, c, true); }},
    });
}

// The running game as far as a failed load could disturb it.
struct GameState {
    uint32 RomCrc, ImageCrc, Size, Headers;
    uint8 Hi, Lo;
    std::string Name;
};

GameState RunningGame()
{
    return {mt::Crc(Memory.Rom, MAX_ROM_SIZE), Memory.ImageCrc32, Memory.CalculatedSize, Memory.CopierHeaderCount,
            Memory.IsHiRom, Memory.IsLoRom, Memory.RomFileName};
}

std::string Changes(const GameState &a, const GameState &b)
{
    std::string d;
    if (a.RomCrc != b.RomCrc) d += "image buffer changed; ";
    if (a.ImageCrc != b.ImageCrc) d += "CRC-32 changed; ";
    if (a.Size != b.Size) d += "size changed; ";
    if (a.Headers != b.Headers) d += "copier header count changed; ";
    if (a.Hi != b.Hi || a.Lo != b.Lo) d += "layout changed; ";
    if (a.Name != b.Name) d += "file name changed to " + b.Name;
    return d;
}

struct Hostile {
    std::string Name, Path;
    LoadError Error;   // LOAD_OK: any cause, as long as the load fails
    bool ZipMessage;   // the ZIP reader refused it: the system's own message
    bool Runner;       // also run through the headless runner
};

std::vector<uint8> Cut(std::vector<uint8> v, size_t size)
{
    v.resize(std::min(size, v.size()));
    return v;
}

std::vector<uint8> Flip(std::vector<uint8> v, size_t at, uint8 bits)
{
    if (at < v.size()) v[at] ^= bits;
    return v;
}

// The LZH archive with its first extended header claiming size bytes.
std::vector<uint8> ExtendedSize(std::vector<uint8> v, size_t at, uint8 size)
{
    if (at + 1 < v.size()) {
        v[at] = size;
        v[at + 1] = 0;
    }
    return v;
}

std::vector<uint8> Ips(std::initializer_list<uint8> body)
{
    std::vector<uint8> v = {'P', 'A', 'T', 'C', 'H'};
    v.insert(v.end(), body);
    return v;
}

// The hostile files, all built from the bytes of game.
std::vector<Hostile> HostileFiles(const Cart &game, bool haveZip)
{
    const std::string dir = Folder("hostile");
    auto file = [&](const std::string &name) { return dir + "/" + name; };
    auto write = [&](const std::string &name, const std::vector<uint8> &data) { return Write(file(name), data); };
    const std::vector<uint8> gz = at::ReadFile(WriteGzip(file("whole.gz"), game.Bytes));
    const size_t n = gz.size();
    std::vector<Hostile> cases = {
        {"missing file", file("missing.sfc"), LOAD_NOT_FOUND, false, true},
        {"missing archive", file("missing.zip"), LOAD_NOT_FOUND, false, false},
        {"a folder", Folder("hostile/folder.sfc"), LOAD_UNREADABLE, false, false},
        {"a folder named as an archive", Folder("hostile/folder.zip"), LOAD_UNREADABLE, false, false},
        {"empty file", write("empty.sfc", {}), LOAD_EMPTY, false, true},
        {"empty archive file", write("empty.zip", {}), LOAD_EMPTY, false, false},
        {"empty gzip stream", WriteGzip(file("nothing.gz"), {}), LOAD_EMPTY, false, false},
        {"no cartridge: 100 bytes", write("tiny.sfc", std::vector<uint8>(100, 0x42)), LOAD_NOT_CARTRIDGE, false, true},
        {"gzip cut in half", write("half.gz", Cut(gz, n / 2)), LOAD_CORRUPT_ARCHIVE, false, true},
        {"gzip without its trailer", write("notrailer.gz", Cut(gz, n - 8)), LOAD_CORRUPT_ARCHIVE, false, false},
        {"gzip with a wrong CRC", write("badcrc.gz", Flip(gz, n - 8, 0xFF)), LOAD_CORRUPT_ARCHIVE, false, false},
        {"gzip with damaged data", write("damaged.gz", Flip(gz, n / 2, 0x5A)), LOAD_CORRUPT_ARCHIVE, false, false},
        {"gzip over the size limit", WriteGzip(file("over.gz"), std::vector<uint8>(MAX_ROM_SIZE + 0x201, 0)),
         LOAD_TOO_LARGE, false, false},
        {"file over the size limit", write("over.sfc", std::vector<uint8>(MAX_ROM_SIZE + 0x201, 0)), LOAD_TOO_LARGE,
         false, true},
    };
    // Two parts that are together more than the image buffer holds.
    write("bigset.2", std::vector<uint8>(0x500000, 2));
    cases.push_back({"split parts over the size limit", write("bigset.1", std::vector<uint8>(0x500000, 1)),
                     LOAD_TOO_LARGE, false, false});

    // ZIP archives: the tool's own output damaged, and built ones that lie.
    at::ZipMember wrongCrc{"game.sfc", game.Bytes, true};
    wrongCrc.CrcOverride = mt::Crc(game.Bytes) ^ 1;
    at::ZipMember longer{"game.sfc", game.Bytes, true};
    longer.SizeOverride = (int64)game.Bytes.size() * 2;
    cases.push_back({"zip with a wrong recorded CRC", write("wrongcrc.zip", at::BuildZip({wrongCrc})),
                     LOAD_CORRUPT_ARCHIVE, true, false});
    cases.push_back({"zip member larger than its data", write("longer.zip", at::BuildZip({longer})),
                     LOAD_CORRUPT_ARCHIVE, true, false});
    cases.push_back({"zip whose only member is over the size limit",
                     write("huge.zip", at::BuildZip({{"huge.sfc", std::vector<uint8>(MAX_ROM_SIZE + 0x201, 0), true}})),
                     LOAD_CORRUPT_ARCHIVE, true, false});
    cases.push_back({"zip of random bytes", write("random.zip", at::Pattern(5000, 3)), LOAD_CORRUPT_ARCHIVE, true, false});
    if (haveZip) {
        const std::string rom = write("game.sfc", game.Bytes);
        const std::vector<uint8> deflated = at::ReadFile(Zip(file("deflated.zip"), {rom}, "-9"));
        const std::vector<uint8> stored = at::ReadFile(Zip(file("stored.zip"), {rom}, "-0"));
        cases.push_back({"zip cut in half", write("half.zip", Cut(deflated, deflated.size() / 2)),
                         LOAD_CORRUPT_ARCHIVE, true, true});
        cases.push_back({"zip without the end of its directory", write("noend.zip", Cut(deflated, deflated.size() - 10)),
                         LOAD_CORRUPT_ARCHIVE, true, false});
        cases.push_back({"stored zip with a changed byte (bad CRC)",
                         write("flipped.zip", Flip(stored, stored.size() / 2, 0x01)), LOAD_CORRUPT_ARCHIVE, true, true});
        cases.push_back({"deflated zip with damaged data",
                         write("damaged.zip", Flip(deflated, deflated.size() / 2, 0x5A)), LOAD_CORRUPT_ARCHIVE, true,
                         false});
    }

    // LZH archives whose first extended header is too short to hold its own
    // size field, at levels 1 and 2; a cut archive; an entry too large.
    const std::string lzh = "../shared/testdata/archives/lzh/";
    const std::vector<uint8> level1 = at::ReadFile(lzh + "gen_h1_lh5.lzh"), level2 = at::ReadFile(lzh + "gen_h2_lh5.lzh");
    EXPECT_GT(level1.size(), 100u);
    EXPECT_GT(level2.size(), 100u);
    const size_t ext1 = level1.empty() ? 0 : level1[0];  // the base header's last field
    for (uint8 size : {1, 2}) {
        const std::string k = std::to_string(size);
        cases.push_back({"lzh level 1, extended header of size " + k,
                         write("ext1_" + k + ".lzh", ExtendedSize(level1, ext1, size)), LOAD_CORRUPT_ARCHIVE, false,
                         size == 1});
        cases.push_back({"lzh level 2, extended header of size " + k,
                         write("ext2_" + k + ".lzh", ExtendedSize(level2, 24, size)), LOAD_CORRUPT_ARCHIVE, false,
                         false});
    }
    cases.push_back({"lzh cut in half", write("half.lzh", Cut(level1, level1.size() / 2)), LOAD_CORRUPT_ARCHIVE,
                     false, false});
    cases.push_back({"lzh entry larger than the image buffer", lzh + "morphos2717_h2_huge.lzh", LOAD_CORRUPT_ARCHIVE,
                     false, false});

    // IPS patches beside an otherwise good image.
    const struct {
        const char *Name, *Base, *Image;
        std::vector<uint8> Patch;
    } patches[] = {
        {"IPS cut inside a record's bytes", "ipscut", ".sfc", Ips({0x00, 0x10, 0x00, 0x00, 0x08, 1, 2})},
        {"IPS cut inside an offset", "ipsoffset", ".sfc", Ips({0x00, 0x10})},
        {"IPS cut inside a run", "ipsrun", ".sfc", Ips({0x00, 0x10, 0x00, 0x00, 0x00, 0x01})},
        {"IPS writing one byte past 8 MiB", "ipsfar", ".sfc", Ips({0x7F, 0xFF, 0xFF, 0x00, 0x02, 1, 2, 'E', 'O', 'F'})},
        {"IPS run past 8 MiB", "ipsfarrun", ".sfc",
         Ips({0xFF, 0xFF, 0xF0, 0x00, 0x00, 0x00, 0x20, 0x55, 'E', 'O', 'F'})},
        {"IPS past 8 MiB beside a gzip image", "ipsgz", ".gz", Ips({0x80, 0x00, 0x00, 0x00, 0x01, 9, 'E', 'O', 'F'})},
        {"IPS cut beside a zip", "ipszip", ".zip", Ips({0x00, 0x10, 0x00, 0x00, 0x08, 1, 2})},
    };
    for (const auto &p : patches) {
        write(std::string(p.Base) + ".ips", p.Patch);
        std::string image = file(std::string(p.Base) + p.Image);
        if (std::strcmp(p.Image, ".gz") == 0)
            WriteGzip(image, game.Bytes);
        else if (std::strcmp(p.Image, ".zip") == 0)
            image = Write(image, at::BuildZip({{"game.sfc", game.Bytes, true}}));
        else
            Write(image, game.Bytes);
        cases.push_back({p.Name, image, LOAD_BAD_PATCH, false, p.Image[1] == 's' && p.Patch.size() > 10});
    }
    return cases;
}

// Runs the headless runner on path: its exit status and what it wrote on
// standard error.
std::pair<int, std::string> RunRunner(const std::string &runner, const std::string &path)
{
    const std::string err = at::ScratchDir() + "/runner.err";
    const int rc = std::system((Quote(runner) + " --frames 1 " + Quote(path) + " >/dev/null 2>" + Quote(err)).c_str());
    const std::vector<uint8> text = at::ReadFile(err);
    return {WIFEXITED(rc) ? WEXITSTATUS(rc) : -1, std::string(text.begin(), text.end())};
}

TEST_F(FormatsTest, HostileFilesFailWithTheirCauseAndChangeNothing)
{
    const std::vector<Cart> &carts = Carts();
    ASSERT_FALSE(carts.empty());
    // The running game: a HiROM cartridge behind a copier header, so that a
    // failed load that forgot to restore the header count or the layout shows.
    const Cart *game = &carts[0];
    for (const Cart &c : carts)
        if (c.Plain.Hi) {
            game = &c;
            break;
        }
    const std::string running = Write(Folder("running") + "/running.smc", Headered(game->Bytes));
    ASSERT_TRUE(Memory.LoadROM(running.c_str())) << LoadErrorText(LastLoadError);
    ASSERT_EQ(Memory.CopierHeaderCount, 1u);
    const GameState before = RunningGame();
    ASSERT_EQ(before.ImageCrc, game->Plain.Crc);

    const std::vector<Hostile> cases = HostileFiles(*game, at::HaveTool("zip"));
    for (const Hostile &c : cases) {
        CoreMessageText[0] = 0;
        EXPECT_FALSE(Memory.LoadROM(c.Path.c_str())) << c.Name;
        if (c.Error != LOAD_OK) {
            EXPECT_EQ(LastLoadError, c.Error) << c.Name << ": " << LoadErrorText(LastLoadError);
        }
        if (c.ZipMessage) {
            EXPECT_STREQ(CoreMessageText, "Invalid Zip archive.") << c.Name;
        }
        const std::string d = Changes(before, RunningGame());
        EXPECT_EQ(d, "") << c.Name;
    }

    const std::string runner = std::string(TAMRIKOV_BINARY_DIR) + "/tamrikov-headless";
    if (access(runner.c_str(), X_OK) != 0)
        GTEST_SKIP() << "no headless runner in " << TAMRIKOV_BINARY_DIR;
    for (const Hostile &c : cases) {
        if (!c.Runner)
            continue;
        auto [status, err] = RunRunner(runner, c.Path);
        EXPECT_EQ(status, 1) << c.Name;
        EXPECT_EQ(err, c.Path + ": " + LoadErrorText(c.Error) + "\n") << c.Name;
    }
}

} // namespace
