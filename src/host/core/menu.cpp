// Menus and accelerator tables over the model of menu.h, read from the
// program's resource script (a subset of the resource-compiler language:
// MENU with POPUP, MENUITEM and SEPARATOR; ACCELERATORS with VIRTKEY rows).
#include "menu.h"

#include "hostcore.h"

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <unordered_map>
#include <unordered_set>

namespace {

// Holds the menus made by NewMenu that FreeMenu has not yet deleted. An HMENU is the HostMenu's
// own address, so membership here is what tells a live handle from a stale or foreign one.
std::unordered_set<HostMenu *> LiveMenus;
// Keyed by resource number and filled on first load. An HACCEL is the address of the mapped
// vector, which an unordered_map keeps in place when it grows; erasing an entry would leave its
// handle dangling.
std::unordered_map<int, std::vector<HostAccelerator>> AcceleratorTables;

// ---------------------------------------------------------------------------
// The script reader
// ---------------------------------------------------------------------------

struct Lexer {
    // Borrowed cursor into a null-terminated script. It must be set before the first Next, and the
    // text must outlive the lexer.
    const char *P;
    enum Kind { END_OF_TEXT, WORD, NUMBER, STRING, COMMA } Kind = END_OF_TEXT;
    std::string Text;
    long Number = 0;

    // Passes over blanks, "//" comments and whole "#" lines. It loops because one of these may
    // follow another; the newline that ends a comment is left for the blank loop of the next
    // round.
    void Skip()
    {
        for (;;) {
            while (*P && isspace((unsigned char)*P))
                P++;
            if (P[0] == '/' && P[1] == '/') {
                while (*P && *P != '\n')
                    P++;
            } else if (P[0] == '#') {
                while (*P && *P != '\n')
                    P++;
            } else {
                return;
            }
        }
    }

    // Reads one token of lookahead into Kind and Text. Number changes on a NUMBER token alone, so
    // check Kind before using it. At the end of the script repeated calls keep giving END_OF_TEXT.
    void Next()
    {
        Skip();
        Text.clear();
        if (!*P) {
            Kind = END_OF_TEXT;
        } else if (*P == ',') {
            Kind = COMMA;
            P++;
        } else if (*P == '"') {
            Kind = STRING;
            P++;
            while (*P) {
                // The doubled quote has to be tested before the single one, or its first half
                // would end the string: "a ""b""" reads as a "b".
                if (P[0] == '"' && P[1] == '"') {
                    Text += '"';
                    P += 2;
                } else if (P[0] == '"') {
                    P++;
                    break;
                } else if (P[0] == '\\' && P[1]) {
                    // "\t" becomes the real tab at which HostSplitMenuCaption cuts off the
                    // shortcut. A character other than t or n stands for itself, so "\\" gives one
                    // backslash.
                    Text += P[1] == 't' ? '\t' : P[1] == 'n' ? '\n' : P[1];
                    P += 2;
                } else {
                    Text += *P++;
                }
            }
        } else if (isdigit((unsigned char)*P)) {
            Kind = NUMBER;
            char *end;
            // Base 0 lets the prefix choose the radix: 0x10 reads as 16, 010 as 8 and 10 as 10.
            Number = strtol(P, &end, 0);
            P = end;
        } else {
            Kind = WORD;
            while (*P && (isalnum((unsigned char)*P) || *P == '_'))
                Text += *P++;
            // Taking at least one character guarantees that the lexer moves on, so loops over
            // tokens end. It is also how "{" and "}" reach ReadItems, as one-character words.
            if (Text.empty())
                Text += *P++;  // a character of no meaning here
        }
    }
    bool IsWord(const char *word) const { return Kind == WORD && Text == word; }
};

// ", number" after an item's text or key: the identifier it carries.
bool ReadCommaNumber(Lexer &lex, long *number)
{
    // On success the lexer stands on the token after the number. On failure the comma may already
    // be consumed, so callers give up instead of trying another reading.
    if (lex.Kind != Lexer::COMMA)
        return false;
    lex.Next();
    if (lex.Kind != Lexer::NUMBER)
        return false;
    *number = lex.Number;
    lex.Next();
    return true;
}

struct OptionWord {
    const char *Word;
    UINT Flag;
};
constexpr OptionWord MENU_OPTIONS[] = {{"GRAYED", MF_GRAYED}, {"INACTIVE", MF_DISABLED}, {"CHECKED", MF_CHECKED}};
constexpr OptionWord ACCELERATOR_OPTIONS[] = {
    {"VIRTKEY", FVIRTKEY}, {"SHIFT", FSHIFT}, {"CONTROL", FCONTROL}, {"ALT", FALT}};

// The ", WORD" options that end an item or key; words it does not know are
// passed over.
template <size_t N>
UINT ReadOptionWords(Lexer &lex, const OptionWord (&options)[N])
{
    UINT flags = 0;
    // Each round takes a comma and the one token after it, and the first token that is not a comma
    // stays for the caller. ", GRAYED, CHECKED" gives MF_GRAYED | MF_CHECKED.
    while (lex.Kind == Lexer::COMMA) {
        lex.Next();
        for (const OptionWord &o : options)
            if (lex.IsWord(o.Word))
                flags |= o.Flag;
        lex.Next();
    }
    return flags;
}

// Deletes a menu together with the popups below it. Null and menus no longer live are ignored.
void FreeMenu(HostMenu *menu)
{
    // Erasing before the recursion makes the set the guard against a double delete: a menu reached
    // a second time, even through itself, is no longer found and is left alone.
    if (!menu || !LiveMenus.erase(menu))
        return;
    for (HostMenuItem &item : menu->Items)
        if (item.Popup)
            FreeMenu(item.Popup);
    delete menu;
}

// Menus must be created here, since one that is not registered would be refused by
// HostMenuFromHandle and by FreeMenu.
HostMenu *NewMenu()
{
    HostMenu *menu = new HostMenu;
    LiveMenus.insert(menu);
    return menu;
}

// Reads "BEGIN items END" into menu; false on a malformed script.
bool ReadItems(Lexer &lex, HostMenu *menu, int depth)
{
    // The depth limit bounds the recursion on nested popups. FindItem stops at the same depth, so
    // a command in a menu accepted here can still be found.
    if (depth > 16 || !(lex.IsWord("BEGIN") || (lex.Kind == Lexer::WORD && lex.Text == "{")))
        return false;
    lex.Next();
    for (;;) {
        if (lex.IsWord("END") || (lex.Kind == Lexer::WORD && lex.Text == "}")) {
            // Steps past this block's END so that the enclosing block continues with its own next
            // item.
            lex.Next();
            return true;
        }
        if (lex.IsWord("POPUP")) {
            lex.Next();
            if (lex.Kind != Lexer::STRING)
                return false;
            // The popup is attached to its parent before its rows are read. If they turn out
            // malformed, HostParseMenu frees the root and the half-filled popup goes with it.
            HostMenuItem item{MF_POPUP, false, 0, lex.Text, NewMenu()};
            menu->Items.push_back(item);
            lex.Next();
            if (!ReadItems(lex, item.Popup, depth + 1))
                return false;
        } else if (lex.IsWord("MENUITEM")) {
            lex.Next();
            if (lex.IsWord("SEPARATOR")) {
                menu->Items.push_back(HostMenuItem{MF_SEPARATOR, false, 0, "", nullptr});
                lex.Next();
                continue;
            }
            if (lex.Kind != Lexer::STRING)
                return false;
            HostMenuItem item{0, false, 0, lex.Text, nullptr};
            lex.Next();
            long id;
            // The identifier is required, the options after it are not. MENUITEM "Open", 101,
            // GRAYED becomes Text "Open", Id 101 and Flags MF_GRAYED.
            if (!ReadCommaNumber(lex, &id))
                return false;
            item.Id = (UINT_PTR)id;
            item.Flags |= ReadOptionWords(lex, MENU_OPTIONS);
            menu->Items.push_back(item);
        } else {
            // The end of the text also lands here, so a block without its END is malformed.
            return false;
        }
    }
}

// Moves the lexer past "number KIND"; false when the script has none.
bool FindResource(Lexer &lex, int number, const char *kind)
{
    // Reads the first token, so callers need only set P. On success the lexer stands on the token
    // after the kind word.
    lex.Next();
    while (lex.Kind != Lexer::END_OF_TEXT) {
        if (lex.Kind == Lexer::NUMBER && lex.Number == number) {
            lex.Next();
            if (lex.IsWord(kind)) {
                lex.Next();
                return true;
            }
            // The token after the number is looked at again without advancing, because it may
            // itself be the number sought: in "5 101 MENU", 101 must not be skipped as the word
            // after 5.
            continue;
        }
        lex.Next();
    }
    return false;
}

struct KeyName {
    const char *Name;
    WORD Key;
};
// The key names a script may use; another name makes HostParseAccelerators reject the whole table.
constexpr KeyName KEY_NAMES[] = {
    {"VK_BACK", VK_BACK}, {"VK_TAB", VK_TAB},     {"VK_RETURN", VK_RETURN}, {"VK_PAUSE", VK_PAUSE},
    {"VK_ESCAPE", VK_ESCAPE}, {"VK_SPACE", VK_SPACE}, {"VK_F1", 0x70},     {"VK_F2", 0x71},
    {"VK_F3", 0x72},     {"VK_F4", 0x73},         {"VK_F5", 0x74},         {"VK_F6", 0x75},
    {"VK_F7", 0x76},     {"VK_F8", 0x77},         {"VK_F9", 0x78},         {"VK_F10", 0x79},
    {"VK_F11", 0x7A},    {"VK_F12", 0x7B},        {"VK_UP", VK_UP},        {"VK_DOWN", VK_DOWN},
};

// By position it looks in the given menu alone; by command it searches depth first through the
// popups and returns the first match. The pointer goes into an Items vector, so inserting or
// erasing there invalidates it. The owner is written only when an item is found.
HostMenuItem *FindItem(HostMenu *menu, UINT item, UINT flags, HostMenu **owner, int depth = 0)
{
    if (!menu || depth > 16)
        return nullptr;
    if (flags & MF_BYPOSITION) {
        if (item >= menu->Items.size())
            return nullptr;
        if (owner)
            *owner = menu;
        return &menu->Items[item];
    }
    for (HostMenuItem &entry : menu->Items) {
        // Popups and separators do not match by command, whatever their Id holds; they can be
        // reached by position.
        if (!(entry.Flags & (MF_POPUP | MF_SEPARATOR)) && entry.Id == item) {
            if (owner)
                *owner = menu;
            return &entry;
        }
        if (entry.Popup)
            if (HostMenuItem *found = FindItem(entry.Popup, item, flags, owner, depth + 1))
                return found;
    }
    return nullptr;
}

HostMenuItem MakeItem(UINT flags, UINT_PTR id, LPCSTR text)
{
    // The mask keeps state and type bits and drops request bits such as MF_BYPOSITION, which say
    // how to find an item and not what it is.
    HostMenuItem item{flags & (MF_GRAYED | MF_DISABLED | MF_CHECKED | MF_POPUP | MF_SEPARATOR), false, id,
                      text && !(flags & MF_SEPARATOR) ? text : "", nullptr};
    if (flags & MF_POPUP) {
        // With MF_POPUP the id argument carries a menu handle. It moves to Popup and Id becomes 0;
        // a handle that is not live leaves an ordinary item without the popup flag.
        item.Popup = HostMenuFromHandle((HMENU)id);
        item.Id = 0;
        if (!item.Popup)
            item.Flags &= ~(UINT)MF_POPUP;
    }
    return item;
}

}  // namespace

// "&Save && Exit\tAlt+S" gives Label "Save & Exit", Shortcut "Alt+S" and Mnemonic 'S'.
HostMenuCaption HostSplitMenuCaption(const std::string &text)
{
    HostMenuCaption c{"", "", 0};
    const size_t tab = text.find('\t');
    // Without a tab, find gives npos and substr takes the whole text.
    const std::string label = text.substr(0, tab);
    if (tab != std::string::npos)
        c.Shortcut = text.substr(tab + 1);
    for (size_t i = 0; i < label.size(); i++) {
        if (label[i] != '&') {
            c.Label += label[i];
            continue;
        }
        // Steps over the mark so that the character after it is added as plain text; for "&&" that
        // is the single "&" which stays.
        if (++i == label.size())
            break;  // a mark at the end underlines nothing
        // The first usable mark wins. Bytes from 0x80 up stay in the label but are not taken as
        // the mnemonic.
        if (label[i] != '&' && !c.Mnemonic && (unsigned char)label[i] < 0x80)
            c.Mnemonic = (char)toupper((unsigned char)label[i]);
        c.Label += label[i];
    }
    return c;
}

HostMenu *HostMenuFromHandle(HMENU menu)
{
    HostMenu *m = (HostMenu *)menu;
    // The address is looked up, not dereferenced, so a destroyed menu's handle can be tested
    // without touching freed memory.
    return m && LiveMenus.count(m) ? m : nullptr;
}

// The caller owns the returned tree and ends it with DestroyMenu. Null means that the number was
// not found or its block is malformed.
HostMenu *HostParseMenu(const char *script, int number)
{
    Lexer lex;
    lex.P = script;
    if (!FindResource(lex, number, "MENU"))
        return nullptr;
    HostMenu *menu = NewMenu();
    if (!ReadItems(lex, menu, 0)) {
        FreeMenu(menu);
        return nullptr;
    }
    return menu;
}

bool HostParseAccelerators(const char *script, int number, std::vector<HostAccelerator> *out)
{
    Lexer lex;
    lex.P = script;
    if (!FindResource(lex, number, "ACCELERATORS") || !lex.IsWord("BEGIN"))
        return false;
    lex.Next();
    // Cleared once the table's header has been found. A failure further on leaves the rows read so
    // far in out, so use it only when the result is true.
    out->clear();
    while (!lex.IsWord("END")) {
        HostAccelerator row{0, 0, 0};
        // A one-character string gives that character's code; a longer or empty string fails the
        // table.
        if (lex.Kind == Lexer::STRING && lex.Text.size() == 1)
            row.Key = (WORD)(unsigned char)lex.Text[0];
        else if (lex.Kind == Lexer::NUMBER)
            row.Key = (WORD)lex.Number;
        else if (lex.Kind == Lexer::WORD) {
            bool known = false;
            for (const KeyName &k : KEY_NAMES)
                if (lex.Text == k.Name) {
                    row.Key = k.Key;
                    known = true;
                }
            if (!known)
                return false;
        } else {
            return false;
        }
        lex.Next();
        long command;
        if (!ReadCommaNumber(lex, &command))
            return false;
        row.Command = (WORD)command;
        row.Virt |= (BYTE)ReadOptionWords(lex, ACCELERATOR_OPTIONS);
        out->push_back(row);
        if (lex.Kind == Lexer::END_OF_TEXT)
            return false;
    }
    return true;
}

const std::vector<HostAccelerator> *HostAcceleratorsFromHandle(HACCEL table)
{
    // Compares addresses without following the handle, so an unknown one simply gives null.
    for (auto &[number, rows] : AcceleratorTables)
        if ((HACCEL)&rows == table)
            return &rows;
    return nullptr;
}

HMENU LoadMenuA(HINSTANCE, LPCSTR name)
{
    // The name is a resource number carried in the pointer, from 1 to 0xFFFF. Larger values, which
    // would be real string pointers, are refused unread.
    const uintptr_t number = (uintptr_t)name;
    if (number == 0 || number > 0xFFFF)
        return nullptr;
    // Parsed anew on each call, so two loads of one number give separate menus that can be changed
    // and destroyed independently.
    return (HMENU)HostParseMenu(HostResourceScript, (int)number);
}

HMENU CreateMenu() { return (HMENU)NewMenu(); }
HMENU CreatePopupMenu() { return (HMENU)NewMenu(); }

BOOL DestroyMenu(HMENU menu)
{
    HostMenu *m = HostMenuFromHandle(menu);
    if (!m)
        return FALSE;
    FreeMenu(m);
    return TRUE;
}

HMENU GetSubMenu(HMENU menu, int position)
{
    HostMenu *m = HostMenuFromHandle(menu);
    if (!m || position < 0 || (size_t)position >= m->Items.size())
        return nullptr;
    return (HMENU)m->Items[(size_t)position].Popup;
}

int GetMenuItemCount(HMENU menu)
{
    HostMenu *m = HostMenuFromHandle(menu);
    return m ? (int)m->Items.size() : -1;
}

// A popup gives -1, as a bad handle or position does, and a separator gives 0.
UINT GetMenuItemID(HMENU menu, int position)
{
    HostMenu *m = HostMenuFromHandle(menu);
    if (!m || position < 0 || (size_t)position >= m->Items.size() || m->Items[(size_t)position].Popup)
        return (UINT)-1;
    return m->Items[(size_t)position].Flags & MF_SEPARATOR ? 0 : (UINT)m->Items[(size_t)position].Id;
}

BOOL InsertMenuA(HMENU menu, UINT position, UINT flags, UINT_PTR id, LPCSTR text)
{
    HostMenu *m = HostMenuFromHandle(menu);
    if (!m)
        return FALSE;
    // When searching by command, FindItem may move owner to a nested popup; the new item then goes
    // in there, before the item found.
    HostMenu *owner = m;
    size_t at = m->Items.size();
    if (flags & MF_BYPOSITION) {
        // A position past the end appends.
        at = position < m->Items.size() ? position : m->Items.size();
    } else if (HostMenuItem *before = FindItem(m, position, 0, &owner)) {
        // Turns the pointer into an index while it is still valid, since the insertion may move
        // the vector's storage.
        at = (size_t)(before - owner->Items.data());
    } else {
        return FALSE;
    }
    owner->Items.insert(owner->Items.begin() + (ptrdiff_t)at, MakeItem(flags, id, text));
    return TRUE;
}

BOOL AppendMenuA(HMENU menu, UINT flags, UINT_PTR id, LPCSTR text)
{
    HostMenu *m = HostMenuFromHandle(menu);
    if (!m)
        return FALSE;
    m->Items.push_back(MakeItem(flags, id, text));
    return TRUE;
}

namespace {

// Shared by DeleteMenu, which also destroys the item's popup, and RemoveMenu, which leaves the
// popup live so that its handle can be attached again.
BOOL TakeOut(HMENU menu, UINT position, UINT flags, bool destroy)
{
    HostMenu *owner = nullptr;
    HostMenuItem *item = FindItem(HostMenuFromHandle(menu), position, flags, &owner);
    if (!item)
        return FALSE;
    // Must be read before the erase, after which item no longer points to the removed entry.
    HostMenu *popup = item->Popup;
    owner->Items.erase(owner->Items.begin() + (item - owner->Items.data()));
    if (destroy && popup)
        FreeMenu(popup);
    return TRUE;
}

}  // namespace

BOOL DeleteMenu(HMENU menu, UINT position, UINT flags) { return TakeOut(menu, position, flags, true); }
BOOL RemoveMenu(HMENU menu, UINT position, UINT flags) { return TakeOut(menu, position, flags, false); }

BOOL ModifyMenuA(HMENU menu, UINT position, UINT flags, UINT_PTR id, LPCSTR text)
{
    HostMenuItem *item = FindItem(HostMenuFromHandle(menu), position, flags, nullptr);
    if (!item)
        return FALSE;
    // The old popup, when replaced, is destroyed as the system does.
    HostMenu *old = item->Popup;
    // Built before the old popup is freed so the two can be compared: passing the same popup's
    // handle again, to change the caption for instance, keeps that popup alive.
    HostMenuItem replacement = MakeItem(flags, id, text);
    if (old && old != replacement.Popup)
        FreeMenu(old);
    *item = replacement;
    return TRUE;
}

DWORD CheckMenuItem(HMENU menu, UINT item, UINT check)
{
    // The check argument does double duty: MF_BYPOSITION in it steers the search, and MF_CHECKED
    // is the new state.
    HostMenuItem *entry = FindItem(HostMenuFromHandle(menu), item, check, nullptr);
    if (!entry)
        return (DWORD)-1;
    const DWORD previous = entry->Flags & MF_CHECKED;
    entry->Flags = (entry->Flags & ~(UINT)MF_CHECKED) | (check & MF_CHECKED);
    // A plain check ends the item's membership of a radio group, which CheckMenuRadioItem sets.
    entry->Radio = false;
    return previous;
}

BOOL CheckMenuRadioItem(HMENU menu, UINT first, UINT last, UINT check, UINT flags)
{
    HostMenu *m = HostMenuFromHandle(menu);
    if (!m)
        return FALSE;
    HostMenu *owner = nullptr;
    if (flags & MF_BYPOSITION) {
        owner = m;
    } else {
        // The group is the popup that holds the checked item, or else the
        // first item of the range found.
        if (!FindItem(m, check, 0, &owner))
            for (UINT id = first; id <= last && !owner; id++)
                FindItem(m, id, 0, &owner);
        if (!owner)
            return FALSE;
    }
    bool found = false;
    // With first 10, last 12 and check 11, item 11 gets the check, 10 and 12 lose theirs, and all
    // three become radio items; an item 20 beside them is untouched.
    for (size_t i = 0; i < owner->Items.size(); i++) {
        HostMenuItem &item = owner->Items[i];
        const UINT key = (flags & MF_BYPOSITION) ? (UINT)i : (UINT)item.Id;
        if ((item.Flags & (MF_POPUP | MF_SEPARATOR)) && !(flags & MF_BYPOSITION))
            continue;
        if (key < first || key > last)
            continue;
        const bool on = key == check;
        found = found || on;
        item.Flags = (item.Flags & ~(UINT)MF_CHECKED) | (on ? (UINT)MF_CHECKED : 0u);
        item.Radio = true;
    }
    // True only if the item to check was itself met in the range; the others may have been
    // unchecked even when this is false.
    return found;
}

BOOL EnableMenuItem(HMENU menu, UINT item, UINT enable)
{
    HostMenuItem *entry = FindItem(HostMenuFromHandle(menu), item, enable, nullptr);
    // Not found gives -1, which is also nonzero as a BOOL, so callers must compare with -1 to tell
    // it from a greyed item.
    if (!entry)
        return -1;
    const BOOL previous = (BOOL)(entry->Flags & (MF_GRAYED | MF_DISABLED));
    // Both bits are cleared first, so an enable argument with neither of them enables the item.
    entry->Flags = (entry->Flags & ~(UINT)(MF_GRAYED | MF_DISABLED)) | (enable & (MF_GRAYED | MF_DISABLED));
    return previous;
}

UINT GetMenuState(HMENU menu, UINT item, UINT flags)
{
    HostMenuItem *entry = FindItem(HostMenuFromHandle(menu), item, flags, nullptr);
    if (!entry)
        return (UINT)-1;
    // A popup reports its row count above the low byte: five rows and no other flags give 0x510,
    // where 0x10 is MF_POPUP.
    if (entry->Popup)
        return (UINT)entry->Popup->Items.size() << 8 | (entry->Flags & 0xFF) | MF_POPUP;
    return entry->Flags;
}

int GetMenuStringA(HMENU menu, UINT item, LPSTR text, int size, UINT flags)
{
    HostMenuItem *entry = FindItem(HostMenuFromHandle(menu), item, flags, nullptr);
    if (!entry)
        return 0;
    // Without a buffer the full length is returned, which lets a caller measure first. The text is
    // the raw caption, with its "&" marks and tab.
    const int length = (int)entry->Text.size();
    if (!text || size <= 0)
        return length;
    // Leaves room for the terminator: "Open" into a buffer of 4 copies "Ope" and returns 3.
    const int n = length < size - 1 ? length : size - 1;
    memcpy(text, entry->Text.data(), (size_t)n);
    text[n] = 0;
    return n;
}

BOOL DrawMenuBar(HWND window)
{
    HostWindow *w = HostWindowFromHandle(window);
    return w != nullptr;
}

HACCEL LoadAcceleratorsA(HINSTANCE, LPCSTR name)
{
    const uintptr_t number = (uintptr_t)name;
    if (number == 0 || number > 0xFFFF)
        return nullptr;
    auto it = AcceleratorTables.find((int)number);
    // Parsing goes into a local vector and is stored only on success, so a failed load leaves no
    // partial table behind and a later call tries again.
    if (it == AcceleratorTables.end()) {
        std::vector<HostAccelerator> rows;
        if (!HostParseAccelerators(HostResourceScript, (int)number, &rows))
            return nullptr;
        it = AcceleratorTables.emplace((int)number, std::move(rows)).first;
    }
    return (HACCEL)&it->second;
}

int TranslateAcceleratorA(HWND window, HACCEL table, LPMSG msg)
{
    const std::vector<HostAccelerator> *rows = HostAcceleratorsFromHandle(table);
    if (!rows || !msg || (msg->message != WM_KEYDOWN && msg->message != WM_SYSKEYDOWN))
        return 0;
    // GetKeyState sets the high bit of its short while a key is down, which makes the value
    // negative.
    const bool shift = GetKeyState(VK_SHIFT) < 0, control = GetKeyState(VK_CONTROL) < 0,
               alt = GetKeyState(VK_MENU) < 0;
    for (const HostAccelerator &row : *rows) {
        if (!(row.Virt & FVIRTKEY) || row.Key != (WORD)msg->wParam)
            continue;
        // The modifiers must match exactly, so a Ctrl+S row does not fire for Ctrl+Shift+S and a
        // separate row can serve that.
        if (shift != ((row.Virt & FSHIFT) != 0) || control != ((row.Virt & FCONTROL) != 0) ||
            alt != ((row.Virt & FALT) != 0))
            continue;
        // The 1 in the high word marks the command as coming from an accelerator. It is sent, not
        // posted, so the window has handled it before 1 is returned.
        SendMessageA(window, WM_COMMAND, MAKEWPARAM(row.Command, 1), 0);
        return 1;
    }
    return 0;
}

void HostChooseMenuCommand(HWND window, UINT command)
{
    // As on the system: the loop ends before the chosen command arrives
    // through the queue.
    SendMessageA(window, WM_ENTERMENULOOP, FALSE, 0);
    SendMessageA(window, WM_EXITMENULOOP, FALSE, 0);
    // The 0 in the high word marks a menu choice, where TranslateAcceleratorA passes 1.
    PostMessageA(window, WM_COMMAND, MAKEWPARAM(command, 0), 0);
}
