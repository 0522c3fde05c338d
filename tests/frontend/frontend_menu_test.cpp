// The menus and accelerators of resources/ as the layer loads them, and the
// menu calls over the layer's model.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "menu.h"
#include "win32.h"

namespace {

// Loads the menus and the accelerator table by resource number and compares the parsed result with
// tables of expected identifiers, captions and flags. The checks reach the HostMenu tree behind a
// handle through HostMenuFromHandle and walk it recursively, with the Menus struct holding both
// language versions for the length of a test. Further tests change a loaded menu through the Win32
// calls and read it back, give the parser broken scripts, and split captions into label, shortcut
// and Alt letter.
std::string Shortcut(const std::string &text)
{
    // Only the first tab separates; a later one stays in the shortcut. Without a tab the result is
    // empty, so two items with no shortcut compare as equal.
    const size_t tab = text.find('\t');
    return tab == std::string::npos ? "" : text.substr(tab + 1);
}

// Walks both menus side by side; the first difference in shape, identifier
// or shortcut text is returned with its path.
std::string Compare(const HostMenu *a, const HostMenu *b, const std::string &path)
{
    // Compared first, because the loop below uses one index for both lists.
    if (a->Items.size() != b->Items.size())
        return path + ": " + std::to_string(a->Items.size()) + " items against " + std::to_string(b->Items.size());
    for (size_t i = 0; i < a->Items.size(); i++) {
        const HostMenuItem &x = a->Items[i], &y = b->Items[i];
        const std::string here = path + "/" + std::to_string(i) + " \"" + x.Text + "\"";
        // Popups are compared by presence and not by pointer, since the two trees have their own
        // nodes. Once this passes, y has a popup wherever x has one, which the recursion relies
        // on.
        if (x.Flags != y.Flags || x.Id != y.Id || (x.Popup != nullptr) != (y.Popup != nullptr))
            return here + ": differs";
        // The captions themselves are in different languages, so only the part after the tab has
        // to agree.
        if (Shortcut(x.Text) != Shortcut(y.Text))
            return here + ": shortcut \"" + Shortcut(x.Text) + "\" against \"" + Shortcut(y.Text) + "\"";
        if (x.Popup)
            if (std::string d = Compare(x.Popup, y.Popup, here); !d.empty())
                return d;
    }
    // An empty string means no difference, which is also how the recursive call above tells its
    // caller to go on.
    return "";
}

// Depth first: a popup adds the identifiers inside it but none of its own, and separators are left
// out because they carry no command.
void CollectIds(const HostMenu *menu, std::vector<UINT> *ids)
{
    for (const HostMenuItem &item : menu->Items) {
        if (item.Popup)
            CollectIds(item.Popup, ids);
        else if (!(item.Flags & MF_SEPARATOR))
            ids->push_back((UINT)item.Id);
    }
}

// Both menus are loaded when the object is made and destroyed at the end of the scope, also when a
// failed ASSERT leaves the test early.
struct Menus {
    HMENU English = LoadMenuA(nullptr, MAKEINTRESOURCEA(105));
    HMENU Japanese = LoadMenuA(nullptr, MAKEINTRESOURCEA(107));
    ~Menus()
    {
        DestroyMenu(English);
        DestroyMenu(Japanese);
    }
};

TEST(Resources, MenusHaveTheSameIdentifiersInTheSamePlaces)
{
    Menus m;
    // These have to stop the test, since Compare follows the pointers it is given without checking
    // them.
    ASSERT_NE(m.English, nullptr);
    ASSERT_NE(m.Japanese, nullptr);
    EXPECT_EQ(Compare(HostMenuFromHandle(m.English), HostMenuFromHandle(m.Japanese), ""), "");

    struct Top {
        int Position;
        const char *English, *Japanese;
    };
    constexpr Top TOPS[] = {
        {0, "&File", "ファイル(&F)"}, {1, "&Video", "ビデオ(&V)"}, {2, "&Sound", "サウンド(&S)"}, {3, "&Option", "オプション(&O)"}};
    char text[128];
    for (const Top &t : TOPS) {
        GetMenuStringA(m.English, (UINT)t.Position, text, sizeof text, MF_BYPOSITION);
        EXPECT_STREQ(text, t.English);
        GetMenuStringA(m.Japanese, (UINT)t.Position, text, sizeof text, MF_BYPOSITION);
        EXPECT_STREQ(text, t.Japanese);
    }
    // By command the search goes down into the popups from the bar, and the text comes back whole,
    // with the tab and the shortcut.
    GetMenuStringA(m.Japanese, 57601, text, sizeof text, MF_BYCOMMAND);
    EXPECT_STREQ(text, "ロム読み込み(&O)\tCtrl+O");
    GetMenuStringA(m.English, 40124, text, sizeof text, MF_BYCOMMAND);
    EXPECT_STREQ(text, "Stretch");
}

// Every command the dispatcher takes from a menu has its item, once.
TEST(Resources, EveryMenuCommandHasOneItem)
{
    Menus m;
    std::vector<UINT> ids;
    CollectIds(HostMenuFromHandle(m.English), &ids);
    struct Range {
        UINT First, Last;
    };
    // Both ends are included. Some ranges overlap, 40002 for one, which does no harm: the count is
    // taken over the menu's items and not over this table.
    constexpr Range RANGES[] = {
        {57601, 57602}, {40921, 40921}, {40055, 40072}, {40800, 40805}, {40810, 40819}, {40710, 40712},
        {40715, 40715}, {40720, 40722}, {40730, 40731}, {40880, 40881}, {40885, 40886}, {40890, 40892},
        {40001, 40003}, {40010, 40017}, {40002, 40002}, {40075, 40075}, {40920, 40920}, {40901, 40902},
        {40007, 40008}, {40101, 40124}, {40201, 40224}, {40300, 40319}, {40380, 40382}, {40500, 40521},
        {40590, 40596}, {40580, 40586}, {40560, 40564}, {40450, 40450}, {40400, 40400}, {40600, 40606},
        {40085, 40086}, {40005, 40005}, {40610, 40612}, {40618, 40618}, {40620, 40626}, {40023, 40029},
        {40031, 40036}, {40037, 40040}, {40076, 40076}, {40079, 40080}, {40083, 40083},
    };
    for (const Range &r : RANGES)
        for (UINT id = r.First; id <= r.Last; id++) {
            if (id == 40004 || id == 40006 || id == 40009)
                continue;
            // A count of 0 is a command with no item, 2 an identifier given twice. The English
            // menu is enough, as the Japanese one is compared with it item by item above.
            EXPECT_EQ(std::count(ids.begin(), ids.end(), id), 1) << id;
        }
}

TEST(Resources, AcceleratorTable)
{
    std::vector<HostAccelerator> rows;
    ASSERT_TRUE(HostParseAccelerators(HostResourceScript, 106, &rows));
    struct Row {
        WORD Key, Command;
    };
    // In the order of the script. The row for '7' stands twice because the parser keeps repeated
    // entries, which makes 16 rows and not 15.
    constexpr Row ROWS[] = {
        {'0', 40023}, {'1', 40024}, {'2', 40025}, {'3', 40026}, {'4', 40027}, {'5', 40028},
        {'6', 40029}, {'7', 40041}, {'7', 40041}, {'8', 40037}, {'9', 40038}, {VK_BACK, 40039},
        {0x7A, 40002}, {0x7B, 40075}, {VK_PAUSE, 40040}, {VK_TAB, 40076},
    };
    // Stops on a different length, since the loop indexes ROWS by the number of parsed rows.
    ASSERT_EQ(rows.size(), std::size(ROWS));
    for (size_t i = 0; i < rows.size(); i++) {
        EXPECT_EQ(rows[i].Key, ROWS[i].Key) << i;
        EXPECT_EQ(rows[i].Command, ROWS[i].Command) << i;
        // The whole value is compared and not just one bit, so any further flag on a row would
        // fail.
        EXPECT_EQ(rows[i].Virt, FVIRTKEY) << i;
    }
    EXPECT_NE(LoadAcceleratorsA(nullptr, MAKEINTRESOURCEA(106)), nullptr);
    EXPECT_EQ(LoadAcceleratorsA(nullptr, MAKEINTRESOURCEA(999)), nullptr);
}

TEST(MenuCalls, ChecksRadiosGreyingInsertAndDelete)
{
    Menus m;
    // Option is the fourth popup on the bar, at position 3 counted from 0.
    HMENU option = GetSubMenu(m.English, 3);
    ASSERT_NE(option, nullptr);

    // Check, grey and their previous states.
    EXPECT_EQ(CheckMenuItem(m.English, 40008, MF_CHECKED), (DWORD)MF_UNCHECKED);
    EXPECT_EQ(CheckMenuItem(m.English, 40008, MF_UNCHECKED), (DWORD)MF_CHECKED);
    EXPECT_EQ(CheckMenuItem(m.English, 1, MF_CHECKED), (DWORD)-1);
    EnableMenuItem(m.English, 40005, MF_GRAYED);
    EXPECT_EQ(GetMenuState(m.English, 40005, MF_BYCOMMAND) & MF_GRAYED, (UINT)MF_GRAYED);
    EnableMenuItem(m.English, 40005, MF_ENABLED);
    EXPECT_EQ(GetMenuState(m.English, 40005, MF_BYCOMMAND) & MF_GRAYED, 0u);

    // A radio group: one mark in the range, found from any menu level.
    EXPECT_TRUE(CheckMenuRadioItem(m.English, 40620, 40626, 40623, MF_BYCOMMAND));
    for (UINT id = 40620; id <= 40626; id++)
        EXPECT_EQ((GetMenuState(m.English, id, MF_BYCOMMAND) & MF_CHECKED) != 0, id == 40623) << id;
    // A mark on no item (40100 has none) clears the group.
    CheckMenuRadioItem(m.English, 40100, 40124, 40105, MF_BYCOMMAND);
    // The call reports failure because 40100 has no item, yet the mark just put on 40105 is gone.
    EXPECT_FALSE(CheckMenuRadioItem(m.English, 40100, 40124, 40100, MF_BYCOMMAND));
    EXPECT_EQ(GetMenuState(m.English, 40105, MF_BYCOMMAND) & MF_CHECKED, 0u);

    // Insert past the end appends; a popup is deleted by its handle.
    const int count = GetMenuItemCount(option);
    EXPECT_TRUE(InsertMenuA(option, 100, MF_BYPOSITION | MF_STRING, 101, "English &UI\tCtrl+U"));
    EXPECT_EQ(GetMenuItemCount(option), count + 1);
    EXPECT_EQ(GetMenuItemID(option, count), 101u);
    HMENU cores = CreatePopupMenu();
    AppendMenuA(cores, MF_STRING, 40630, "CPU 0");
    // Insertion at 4 moves the later items down by one, so item 101 sits at count + 1 until this
    // popup is deleted.
    EXPECT_TRUE(InsertMenuA(option, 4, MF_BYPOSITION | MF_POPUP, (UINT_PTR)cores, "C&pu core used is selected."));
    EXPECT_EQ(GetSubMenu(option, 4), cores);
    // A popup has no command identifier, and -1 is how the call says so.
    EXPECT_EQ(GetMenuItemID(option, 4), (UINT)-1);
    // Only 40630 of the sixteen identifiers exists here; the gaps in the range do not make the
    // call fail.
    EXPECT_TRUE(CheckMenuRadioItem(m.English, 40630, 40645, 40630, MF_BYCOMMAND));
    // Delete by the stored handle: find its position, then delete there.
    for (int i = 0; i < GetMenuItemCount(option); i++)
        if (GetSubMenu(option, i) == cores) {
            EXPECT_TRUE(DeleteMenu(option, (UINT)i, MF_BYPOSITION));
            // The deletion shifts the positions after i, and the handle is no longer a menu, so
            // the search ends here.
            break;
        }
    EXPECT_EQ(HostMenuFromHandle(cores), nullptr);  // destroyed with its item
    EXPECT_EQ(GetMenuItemCount(option), count + 1);
    // The handle died with its item, so destroying it again is refused.
    EXPECT_FALSE(DestroyMenu(cores));

    // Modify keeps the place; delete by command removes the item.
    EXPECT_TRUE(ModifyMenuA(m.English, 101, MF_BYCOMMAND | MF_STRING, 101, "日本語 UI(&U)\tCtrl+U"));
    char text[64];
    // With the popup gone, item 101 is back at position count, and the new text shows it was
    // changed in place.
    GetMenuStringA(option, (UINT)count, text, sizeof text, MF_BYPOSITION);
    EXPECT_STREQ(text, "日本語 UI(&U)\tCtrl+U");
    EXPECT_TRUE(DeleteMenu(m.English, 101, MF_BYCOMMAND));
    EXPECT_EQ(GetMenuItemCount(option), count);
}

TEST(MenuCalls, MalformedScriptsAreRefused)
{
    // Among them a missing comma before the identifier, a block without its END, an item without a
    // caption and a menu without a body. Each has to give null and no half-built menu.
    constexpr const char *SCRIPTS[] = {
        "1 MENU BEGIN POPUP \"a\" BEGIN MENUITEM \"x\" 5 END END",
        "1 MENU BEGIN POPUP \"a\" BEGIN",
        "1 MENU BEGIN MENUITEM , END",
        "1 MENU",
        "",
    };
    for (const char *script : SCRIPTS)
        EXPECT_EQ(HostParseMenu(script, 1), nullptr) << script;
    // The comment and the #include line are skipped, and a doubled quote inside a caption stands
    // for one quote.
    HostMenu *ok = HostParseMenu("// c\n#include <x>\n1 MENU BEGIN MENUITEM \"a \"\"b\"\"\", 7, GRAYED END", 1);
    ASSERT_NE(ok, nullptr);
    EXPECT_EQ(ok->Items[0].Text, "a \"b\"");
    EXPECT_EQ(ok->Items[0].Flags, (UINT)MF_GRAYED);
    // The caller owns a parsed menu; it is released through the same call as a loaded one.
    DestroyMenu((HMENU)ok);
}

// Captions as the bar draws them: marks out, the shortcut apart, the letter
// Alt opens the popup with.
TEST(MenuCaptions, MarksShortcutsAndMnemonics)
{
    struct Case {
        const char *Text, *Label, *Shortcut;
        char Mnemonic;
    };
    // A doubled & is a literal one and marks nothing, so "Save && &load" has the letter L. The
    // first mark wins in "&a&b", letters are given in upper case, and a mark at the end or before
    // a non-ASCII character gives 0.
    constexpr Case CASES[] = {
        {"&File", "File", "", 'F'},
        {"&Full-screen\tAlt+Enter", "Full-screen", "Alt+Enter", 'F'},
        {"F&ull-Screen Game Size Adjust", "Full-Screen Game Size Adjust", "", 'U'},
        {"Save && Load", "Save & Load", "", 0},
        {"Save && &load", "Save & load", "", 'L'},
        {"&a&b", "ab", "", 'A'},
        {"trailing&", "trailing", "", 0},
        {"\xe3\x83\x95\xe3\x82\xa1\xe3\x82\xa4\xe3\x83\xab(&F)", "\xe3\x83\x95\xe3\x82\xa1\xe3\x82\xa4\xe3\x83\xab(F)", "", 'F'},
        {"&\xe3\x83\x95", "\xe3\x83\x95", "", 0},
        {"Size\tCtrl+1\tmore", "Size", "Ctrl+1\tmore", 0},
        {"", "", "", 0},
    };
    for (const Case &c : CASES) {
        const HostMenuCaption got = HostSplitMenuCaption(c.Text);
        EXPECT_EQ(got.Label, c.Label) << c.Text;
        EXPECT_EQ(got.Shortcut, c.Shortcut) << c.Text;
        EXPECT_EQ(got.Mnemonic, c.Mnemonic) << c.Text;
    }
}

// Every top-level popup of both menus can be opened with Alt and a letter,
// and no two share one.
TEST(MenuCaptions, TopLevelMnemonicsAreUnique)
{
    const Menus m;
    for (HMENU handle : {m.English, m.Japanese}) {
        const HostMenu *menu = HostMenuFromHandle(handle);
        ASSERT_NE(menu, nullptr);
        // Gathers the letters of the items already seen on this bar. As they are all in one case,
        // two captions marked with s and S would clash here too.
        std::string letters;
        for (const HostMenuItem &item : menu->Items) {
            const char letter = HostSplitMenuCaption(item.Text).Mnemonic;
            EXPECT_NE(letter, 0) << item.Text;
            EXPECT_EQ(letters.find(letter), std::string::npos) << item.Text;
            letters += letter;
        }
    }
}

}  // namespace
