// The Windows program's resources, read from tamrikov.exe itself: its menus
// are the ones our layer loads from resources/tamrikov.rc, item for item, and
// its dialogs are the templates of resources/dialogs.inc, control for
// control, with every text in the right characters.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "win32.h"

namespace {

// A file that cannot be opened gives an empty string, which Resources::Read then refuses as too
// short for a PE file.
std::string ReadAll(const char *path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The resource section of a PE file: (type, id) -> the resource's bytes.
// Every offset is checked against the file.
struct Resources {
    std::string Image;
    std::map<std::pair<int, int>, std::string> Found;
    std::string Error;

    // Little-endian, and 0 past the end of the image, so Read may fetch a header field first and
    // check the size after. The bytes are widened as unsigned: 0xE9 must not become negative and
    // fill the upper bits.
    uint32_t U16(size_t at) const { return at + 2 <= Image.size() ? (uint8_t)Image[at] | (uint8_t)Image[at + 1] << 8 : 0; }
    uint32_t U32(size_t at) const { return U16(at) | U16(at + 2) << 16; }

    // Goes from the PE header to the resource entry of the data directories, then to the section
    // holding that address, and last down the tree of type, id and language. False leaves the
    // reason in Error.
    bool Read(const char *path)
    {
        Image = ReadAll(path);
        const size_t pe = U32(0x3C);
        if (Image.size() < 64 || Image.compare(0, 2, "MZ") != 0 || pe + 24 > Image.size() ||
            Image.compare(pe, 4, std::string("PE\0\0", 4)) != 0)
            return Fail("not a PE file");
        // The header's offsets count from the "PE" signature: 4 bytes of signature and 20 of file
        // header put the optional header at 24.
        const size_t sections = U16(pe + 6), optional = pe + 24, optionalSize = U16(pe + 20);
        // In a 32-bit image the data directories start 96 bytes into the optional header, 8 bytes
        // each. Resources are the third, so three must be present before the one at 96 + 16 is
        // read.
        if (U16(optional) != 0x10B || optionalSize < 96 + 8 * 3)
            return Fail("not a 32-bit image");
        const uint32_t resourceRva = U32(optional + 96 + 8 * 2);
        // The section holding the resource directory.
        size_t table = optional + optionalSize;
        // A section header is 40 bytes. The size taken is the one stored in the file, since only
        // those bytes can be read from Image.
        for (size_t s = 0; s < sections; s++, table += 40) {
            const uint32_t rva = U32(table + 12), size = U32(table + 16), raw = U32(table + 20);
            if (resourceRva >= rva && resourceRva < rva + size) {
                Base = raw;
                Rva = rva;
                Size = size;
            }
        }
        // Size is still 0 when no section matched. The sum is made in 64 bits so that large header
        // values cannot wrap around and pass.
        if (!Size || (uint64_t)Base + Size > Image.size())
            return Fail("no resource section");
        // From an address in memory to an offset in the file: with Rva 0x5000 and Base 0x1200,
        // address 0x5010 lies at 0x1210.
        const size_t root = Base + (resourceRva - Rva);
        for (const auto &[type, typeDir] : Entries(root))
            for (const auto &[id, languages] : Entries(typeDir))
                for (const auto &[language, data] : Entries(languages)) {
                    (void)language;
                    // A leaf gives its data as a memory address, unlike the directory entries,
                    // whose offsets Entries adds to Base directly.
                    const uint32_t at = U32(data), size = U32(data + 4);
                    if (at < Rva || (uint64_t)at - Rva + size > Size)
                        return Fail("a resource outside its section");
                    // The language is not part of the key: of several languages for one type and
                    // id, the last one read stays.
                    Found[{type, id}] = Image.substr(Base + (at - Rva), size);
                }
        return true;
    }

private:
    // The resource section: its offset in the file, its address in memory and its size in the
    // file. Read sets them before it calls Entries, which depends on Base and Size.
    size_t Base = 0, Rva = 0, Size = 0;

    bool Fail(const std::string &why)
    {
        Error = why;
        return false;
    }

    // A directory's entries with numeric ids: id -> what it points at.
    std::vector<std::pair<int, size_t>> Entries(size_t dir) const
    {
        // A directory cut off by the section's end gives the entries that fit, possibly none, and
        // no error.
        std::vector<std::pair<int, size_t>> out;
        if (dir + 16 > Base + Size)
            return out;
        // The 16-byte header ends with two counts, and the named entries come before the numbered
        // ones. With 2 named and 3 numbered, the loop takes entries 2 to 4.
        const size_t named = U16(dir + 12), count = named + U16(dir + 14);
        for (size_t i = named; i < count; i++) {
            const size_t entry = dir + 16 + 8 * i;
            if (entry + 8 > Base + Size)
                break;
            // The top bit of the offset only marks a subdirectory, so it is masked off before the
            // offset is used.
            out.push_back({(int)U32(entry), Base + (U32(entry + 4) & 0x7FFFFFFF)});
        }
        return out;
    }
};

// UTF-16 units to UTF-8 (the resources' texts against the sources' own).
std::string Utf8(const std::u16string &units)
{
    std::string out;
    for (size_t i = 0; i < units.size(); i++) {
        // A surrogate pair takes two units and makes one character: D83D DE00 gives 0x10000 +
        // 0xF400 + 0x200 = 0x1F600. A high surrogate at the very end is encoded as it stands.
        uint32_t c = units[i];
        if (c >= 0xD800 && c < 0xDC00 && i + 1 < units.size())
            c = 0x10000 + ((c - 0xD800) << 10) + (units[++i] - 0xDC00);
        if (c < 0x80) {
            out += (char)c;
        } else if (c < 0x800) {
            // For example U+00E9 becomes C3 A9: the upper bits go into the lead byte, the low six
            // into the next.
            out += (char)(0xC0 | c >> 6);
            out += (char)(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            out += (char)(0xE0 | c >> 12);
            out += (char)(0x80 | ((c >> 6) & 0x3F));
            out += (char)(0x80 | (c & 0x3F));
        } else {
            out += (char)(0xF0 | c >> 18);
            out += (char)(0x80 | ((c >> 12) & 0x3F));
            out += (char)(0x80 | ((c >> 6) & 0x3F));
            out += (char)(0x80 | (c & 0x3F));
        }
    }
    return out;
}

// A reader over one resource's bytes.
struct Cursor {
    // Held by reference, so the resource's bytes must outlive the cursor.
    const std::string &Data;
    size_t At = 0;
    // Once set it stays set, and reads at the end give 0. A caller can therefore read a run of
    // fields and check once.
    bool Bad = false;

    uint32_t U16()
    {
        if (At + 2 > Data.size()) {
            Bad = true;
            return 0;
        }
        const uint32_t v = (uint8_t)Data[At] | (uint8_t)Data[At + 1] << 8;
        At += 2;
        return v;
    }
    uint32_t U32() { return U16() | U16() << 16; }
    std::string Text()
    {
        // Ends at the zero unit, which is consumed but not kept. Running out of data ends it too,
        // with Bad set.
        std::u16string units;
        while (!Bad)
            if (const uint32_t u = U16())
                units += (char16_t)u;
            else
                break;
        return Utf8(units);
    }
    // A name or a number (0xFFFF and the number).
    std::string NameOrNumber()
    {
        // Only looks at the first unit before deciding, so an ordinary text is still whole for
        // Text(). FF FF 80 00 gives "#128".
        if (At + 2 <= Data.size() && (uint8_t)Data[At] == 0xFF && (uint8_t)Data[At + 1] == 0xFF) {
            At += 2;
            std::string number = "#";
            number += std::to_string(U16());
            return number;
        }
        return Text();
    }
    // Rounds up to a multiple of 4 counted from the resource's start: 13 becomes 16, and 16 stays.
    void Align() { At = (At + 3) & ~(size_t)3; }
};

// A menu as "text id" rows, popups as "text {" ... "}".
void MenuRows(Cursor &c, std::vector<std::string> &rows)
{
    for (;;) {
        const uint32_t flags = c.U16();
        // A popup has no id in the template; reading one would swallow the first letter of its
        // text.
        const uint32_t id = (flags & 0x10) ? 0 : c.U16();
        const std::string text = c.Text();
        // Since Bad stays set, the callers of a nested level stop at their next item as well.
        if (c.Bad)
            return;
        if (flags & 0x10) {
            rows.push_back(text + " {");
            MenuRows(c, rows);
            rows.push_back("}");
        } else {
            rows.push_back(text + " " + std::to_string(id));
        }
        // The last item of a level carries this flag itself, so it is tested only after the item,
        // and a popup's whole content, has been added.
        if (flags & 0x80)
            return;
    }
}

// The same rows from the layer's menu.
void LayerRows(HMENU menu, std::vector<std::string> &rows)
{
    for (int i = 0; i < GetMenuItemCount(menu); i++) {
        char text[256] = "";
        GetMenuStringA(menu, (UINT)i, text, sizeof text, MF_BYPOSITION);
        if (HMENU sub = GetSubMenu(menu, i)) {
            rows.push_back(std::string(text) + " {");
            LayerRows(sub, rows);
            rows.push_back("}");
        } else {
            // An item without an id is written as 0, the number MenuRows gives for a stored id of
            // 0, so that both lists can be compared as text.
            rows.push_back(std::string(text) + " " + std::to_string(GetMenuItemID(menu, i) == (UINT)-1 ? 0 : GetMenuItemID(menu, i)));
        }
    }
}

// Goes on to the end of the longer list, so a missing or surplus row counts as a difference: three
// rows wanted and two found reports row 2 against "(end)".
std::string FirstDifference(const std::vector<std::string> &want, const std::vector<std::string> &have)
{
    for (size_t i = 0; i < want.size() || i < have.size(); i++) {
        const std::string w = i < want.size() ? want[i] : "(end)", h = i < have.size() ? have[i] : "(end)";
        if (w != h)
            return "row " + std::to_string(i) + ": wanted \"" + w + "\", found \"" + h + "\"";
    }
    return "";
}

constexpr int RT_MENU_TYPE = 4, RT_DIALOG_TYPE = 5, RT_ACCELERATOR_TYPE = 9, RT_GROUP_ICON_TYPE = 14;

class WindowsProgramResources : public ::testing::Test {
protected:
    // A failed read ends the test before its body runs. Each test has its own fixture and reads
    // the program anew.
    void SetUp() override { ASSERT_TRUE(R.Read(TAMRIKOV_WINDOWS_EXE)) << R.Error; }
    Resources R;
};

TEST_F(WindowsProgramResources, MenusAreTheLayersItemForItem)
{
    EXPECT_TRUE(R.Found.count({RT_ACCELERATOR_TYPE, 106})) << "no accelerator table 106";
    EXPECT_TRUE(R.Found.count({RT_GROUP_ICON_TYPE, 104})) << "no icon 104";
    for (const int id : {105, 107}) {
        SCOPED_TRACE("menu " + std::to_string(id));
        ASSERT_TRUE(R.Found.count({RT_MENU_TYPE, id}));
        // The lookup with [] would quietly add an empty resource for a missing id, hence the
        // assertion before it.
        Cursor c{R.Found[{RT_MENU_TYPE, id}]};
        std::vector<std::string> exe, layer;
        c.U32();  // version and header size
        MenuRows(c, exe);
        EXPECT_FALSE(c.Bad) << "the menu runs past its resource";
        HMENU menu = LoadMenuA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(id));
        ASSERT_NE(menu, nullptr);
        LayerRows(menu, layer);
        // The rows are copies, so the menu can go before they are compared.
        DestroyMenu(menu);
        // Two empty lists would also be equal; this keeps such a comparison from passing.
        EXPECT_GT(exe.size(), 20u);
        EXPECT_EQ(FirstDifference(layer, exe), "");
    }
}

// The templates as the sources hold them.
struct TemplateControl {
    int Id, X, Y, Width, Height;
    const char *Text;
};
struct Template {
    int Id;
    const char *Caption, *Font;
    int Points, Width, Height;
    // In the order of the resource, as the test pairs them by position and not by id.
    std::vector<TemplateControl> Controls;
};

std::vector<Template> SourceTemplates()
{
    std::vector<Template> out;
// The included file is turned into data by these macros: DIALOG starts a template, and CONTROL
// adds to the latest one, so it must follow a DIALOG. The control's kind is dropped.
#define DIALOG(id, caption, font, points, width, height) out.push_back({id, caption, font, points, width, height, {}});
#define CONTROL(id, kind, x, y, width, height, text) out.back().Controls.push_back({id, x, y, width, height, text});
#define END_DIALOG()
#include "dialogs.inc"
#undef DIALOG
#undef CONTROL
#undef END_DIALOG
    return out;
}

// Reads each template strictly front to back: fields that are not compared are still read, because
// the cursor must pass them to reach the next.
TEST_F(WindowsProgramResources, DialogsAreTheTemplatesControlForControl)
{
    const std::vector<Template> templates = SourceTemplates();
    ASSERT_FALSE(templates.empty());
    for (const Template &t : templates) {
        SCOPED_TRACE("dialog " + std::to_string(t.Id));
        ASSERT_TRUE(R.Found.count({RT_DIALOG_TYPE, t.Id}));
        Cursor c{R.Found[{RT_DIALOG_TYPE, t.Id}]};
        ASSERT_EQ(c.U16(), 1u);
        ASSERT_EQ(c.U16(), 0xFFFFu) << "not an extended template";
        c.U32();  // help id
        c.U32();  // extended style
        const uint32_t style = c.U32();
        const uint32_t count = c.U16();
        // Sizes and places are signed 16-bit values: without the cast, a control at -1 would read
        // as 65535.
        const int x = (int16_t)c.U16(), y = (int16_t)c.U16(), w = (int16_t)c.U16(), h = (int16_t)c.U16();
        EXPECT_EQ(x, 0);
        EXPECT_EQ(y, 0);
        EXPECT_EQ(w, t.Width);
        EXPECT_EQ(h, t.Height);
        c.NameOrNumber();  // menu
        c.NameOrNumber();  // class
        const std::string caption = c.Text();
        // A child template has no caption of its own.
        if (style & WS_CHILD)
            EXPECT_EQ(caption, "");
        else
            EXPECT_EQ(caption, t.Caption);
        // The font's size, weight, style and name are in the template only with this flag; without
        // it the reads below would take control data for them.
        ASSERT_TRUE(style & DS_SETFONT);
        EXPECT_EQ((int)c.U16(), t.Points);
        c.U16();  // weight
        c.U16();  // italic and character set
        EXPECT_EQ(c.Text(), t.Font);
        // Must hold before the loop, which walks the controls of the sources and not the number
        // stored in the resource.
        ASSERT_EQ(count, t.Controls.size());
        for (const TemplateControl &want : t.Controls) {
            SCOPED_TRACE("control " + std::to_string(want.Id) + " \"" + want.Text + "\"");
            // Each control starts on a 4-byte boundary, while the texts before it can end in
            // between.
            c.Align();
            c.U32();  // help id
            c.U32();  // extended style
            const uint32_t controlStyle = c.U32();
            const int cx = (int16_t)c.U16(), cy = (int16_t)c.U16(), cw = (int16_t)c.U16(), ch = (int16_t)c.U16();
            const int id = (int32_t)c.U32();
            const std::string className = c.NameOrNumber();
            const std::string text = c.NameOrNumber();
            // The length of the control's creation data, which is skipped. A length past the end
            // shows up as Bad at the next read.
            const uint32_t extra = c.U16();
            c.At += extra;
            // Checked ahead of the comparisons, so that a cut-off template is reported as such and
            // not as a row of zeros.
            ASSERT_FALSE(c.Bad) << "the template runs past its resource";
            EXPECT_EQ(id, want.Id);
            EXPECT_EQ(cx, want.X);
            EXPECT_EQ(cy, want.Y);
            EXPECT_EQ(cw, want.Width);
            EXPECT_EQ(ch, want.Height);
            EXPECT_EQ(text, want.Text);
            EXPECT_FALSE(className.empty());
            EXPECT_TRUE((controlStyle & WS_CHILD) && (controlStyle & WS_VISIBLE));
        }
    }
}

}  // namespace
