// The drop-down list's model: each case a list in a state, what a person
// does to it, and where the list, its field and its dialog end up (the
// notifications in their order, and whether the dialog saw the key).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dropdown.h"

namespace {

// What a person does: a key (with Alt or not), a letter, a click on the
// field or a row, the pointer onto a row, the wheel, the focus going away.
struct Act {
    enum Kind { KEY, ALT_KEY, LETTER, CLICK_FIELD, CLICK_ROW, POINT_AT, SCROLL, FOCUS_LOST } What;
    int Value = 0;
};
Act Key(int vk) { return {Act::KEY, vk}; }
Act AltKey(int vk) { return {Act::ALT_KEY, vk}; }
Act Letter(char c) { return {Act::LETTER, c}; }
Act ClickField() { return {Act::CLICK_FIELD}; }
Act ClickRow(int row) { return {Act::CLICK_ROW, row}; }
Act PointAt(int row) { return {Act::POINT_AT, row}; }
Act Scroll(int top) { return {Act::SCROLL, top}; }
Act FocusLost() { return {Act::FOCUS_LOST}; }

// Twenty-four entries as the sound modes have them, a few starting alike.
std::vector<std::string> Entries()
{
    std::vector<std::string> items;
    for (int i = 0; i < 24; i++)
        items.push_back(std::string(1, (char)('a' + i / 3)) + std::to_string(i));
    return items;  // a0 a1 a2 b3 b4 b5 c6 ...
}

struct Case {
    const char *Name;
    int Shown;  // the value before
    bool Open;  // opened (F4) before the acts
    std::vector<Act> Acts;
    // After: open, the value shown, the highlight and the first row in
    // sight (checked while open), the notices of the acts, and whether
    // the last act's key was the list's.
    bool OpenAfter;
    int ShownAfter, HighlightAfter, TopAfter;
    std::vector<UINT> Notices;
    bool LastTaken = true;
};

constexpr int ROWS = 8;

TEST(DropDown, KeysAndClicksAsTheSystemsList)
{
    const UINT SEL = CBN_SELCHANGE, OK = CBN_SELENDOK, CANCEL = CBN_SELENDCANCEL, UP = CBN_CLOSEUP,
               DROP = CBN_DROPDOWN;
    const Case cases[] = {
        // Closed: the keys step the value, each step chosen at once.
        {"closed Down", 5, false, {Key(VK_DOWN)}, false, 6, 0, 0, {OK, SEL}},
        {"closed Up", 5, false, {Key(VK_UP)}, false, 4, 0, 0, {OK, SEL}},
        {"closed Right and Left", 5, false, {Key(VK_RIGHT), Key(VK_LEFT)}, false, 5, 0, 0, {OK, SEL, OK, SEL}},
        {"closed Up at the first entry says nothing", 0, false, {Key(VK_UP)}, false, 0, 0, 0, {}},
        {"closed Down at the last entry says nothing", 23, false, {Key(VK_DOWN)}, false, 23, 0, 0, {}},
        {"closed Home", 5, false, {Key(VK_HOME)}, false, 0, 0, 0, {OK, SEL}},
        {"closed End", 5, false, {Key(VK_END)}, false, 23, 0, 0, {OK, SEL}},
        {"closed Page Down: a page less one row", 5, false, {Key(VK_NEXT)}, false, 12, 0, 0, {OK, SEL}},
        {"closed Page Up stops at the first", 5, false, {Key(VK_PRIOR)}, false, 0, 0, 0, {OK, SEL}},
        {"closed Down with no value takes the first", CB_ERR, false, {Key(VK_DOWN)}, false, 0, 0, 0, {OK, SEL}},
        {"closed: a letter, the next with it on each press, round again",
         0,
         false,
         {Letter('b'), Letter('B'), Letter('b'), Letter('b')},
         false,
         3,
         0,
         0,
         {OK, SEL, OK, SEL, OK, SEL, OK, SEL}},
        {"closed: a letter no entry starts with", 3, false, {Letter('z')}, false, 3, 0, 0, {}},
        {"closed: Enter and Escape are the dialog's", 3, false, {Key(VK_RETURN)}, false, 3, 0, 0, {}, false},
        {"closed: Escape is the dialog's", 3, false, {Key(VK_ESCAPE)}, false, 3, 0, 0, {}, false},
        {"closed: Tab is the dialog's", 3, false, {Key(VK_TAB)}, false, 3, 0, 0, {}, false},
        {"closed: Space is the dialog's", 3, false, {Key(VK_SPACE)}, false, 3, 0, 0, {}, false},
        // Opening: F4, Alt+Down, Alt+Up, a press on the field; the list
        // opens scrolled to its value.
        {"F4 opens at the value", 22, false, {Key(VK_F4)}, true, 22, 22, 16, {DROP}},
        {"Alt+Down opens", 3, false, {AltKey(VK_DOWN)}, true, 3, 3, 3, {DROP}},
        {"Alt+Up opens", 3, false, {AltKey(VK_UP)}, true, 3, 3, 3, {DROP}},
        {"a press on the field opens", 0, false, {ClickField()}, true, 0, 0, 0, {DROP}},
        // Open: the keys move the highlight, the field shows it and the
        // dialog is told; the highlight stays in sight.
        {"open Down", 3, true, {Key(VK_DOWN)}, true, 4, 4, 3, {SEL}},
        {"open Down past the last row in sight scrolls one row",
         0,
         true,
         {Key(VK_END), Key(VK_HOME), Key(VK_NEXT), Key(VK_DOWN)},
         true,
         8,
         8,
         1,
         {SEL, SEL, SEL, SEL}},
        {"open End shows the last row", 0, true, {Key(VK_END)}, true, 23, 23, 16, {SEL}},
        {"open Home", 10, true, {Key(VK_HOME)}, true, 0, 0, 0, {SEL}},
        {"open Page Up", 10, true, {Key(VK_PRIOR)}, true, 3, 3, 3, {SEL}},
        {"open a letter", 0, true, {Letter('c')}, true, 6, 6, 0, {SEL}},
        {"open: Space and other keys are the list's", 3, true, {Key(VK_SPACE)}, true, 3, 3, 3, {}},
        // Closing: Enter, F4, Alt+Up, Alt+Down and a click on a row choose;
        // Escape puts back the value at the opening; Tab and a press
        // elsewhere close keeping the value.
        {"open Down, Enter", 3, true, {Key(VK_DOWN), Key(VK_RETURN)}, false, 4, 0, 0, {SEL, OK, UP}},
        {"open Down, F4", 3, true, {Key(VK_DOWN), Key(VK_F4)}, false, 4, 0, 0, {SEL, OK, UP}},
        {"open Down, Alt+Up", 3, true, {Key(VK_DOWN), AltKey(VK_UP)}, false, 4, 0, 0, {SEL, OK, UP}},
        {"open Down, Alt+Down", 3, true, {Key(VK_DOWN), AltKey(VK_DOWN)}, false, 4, 0, 0, {SEL, OK, UP}},
        {"open Down Down, Escape puts the value back and says so",
         3,
         true,
         {Key(VK_DOWN), Key(VK_DOWN), Key(VK_ESCAPE)},
         false,
         3,
         0,
         0,
         {SEL, SEL, CANCEL, UP, SEL}},
        {"open, Escape with nothing moved", 3, true, {Key(VK_ESCAPE)}, false, 3, 0, 0, {CANCEL, UP}},
        {"open Down, Tab is the dialog's", 3, true, {Key(VK_DOWN), Key(VK_TAB)}, true, 4, 4, 3, {SEL}, false},
        {"open Down, the focus goes: the value stays, chosen",
         3,
         true,
         {Key(VK_DOWN), FocusLost()},
         false,
         4,
         0,
         0,
         {SEL, OK, UP}},
        {"open, a press on the field closes keeping the value", 3, true, {Key(VK_UP), ClickField()}, false, 2, 0, 0,
         {SEL, OK, UP}},
        {"open, a click on a row chooses it", 3, true, {ClickRow(7)}, false, 7, 0, 0, {OK, UP, SEL}},
        {"open, a click on the row shown", 3, true, {ClickRow(3)}, false, 3, 0, 0, {OK, UP}},
        // The pointer highlights a row without changing the field; Enter
        // then chooses it.
        {"open, the pointer on a row", 3, true, {PointAt(6)}, true, 3, 6, 3, {}},
        {"open, the pointer on a row, Enter", 3, true, {PointAt(6), Key(VK_RETURN)}, false, 6, 0, 0, {OK, UP, SEL}},
        {"open, the pointer on a row, Escape", 3, true, {PointAt(6), Key(VK_ESCAPE)}, false, 3, 0, 0, {CANCEL, UP}},
        {"open, the pointer on a row, Down from it", 3, true, {PointAt(6), Key(VK_DOWN)}, true, 7, 7, 3, {SEL}},
        {"open, the wheel scrolls within the list", 3, true, {Scroll(40)}, true, 3, 3, 16, {}},
        {"open, the wheel scrolls back", 22, true, {Scroll(-5)}, true, 22, 22, 0, {}},
        {"a closed list ignores rows and the focus going", 3, false, {ClickRow(5), PointAt(5), FocusLost()}, false, 3,
         0, 0, {}},
    };
    const std::vector<std::string> items = Entries();
    const int count = (int)items.size();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Name);
        HostDropDown d;
        d.Rows = ROWS;
        d.Shown = c.Shown;
        HostDropDownNotices notices;
        if (c.Open) {
            ASSERT_TRUE(HostDropDownKey(d, count, VK_F4, false, &notices));
            notices.clear();
        }
        bool taken = true;
        for (const Act &a : c.Acts) {
            switch (a.What) {
            case Act::KEY: taken = HostDropDownKey(d, count, a.Value, false, &notices); break;
            case Act::ALT_KEY: taken = HostDropDownKey(d, count, a.Value, true, &notices); break;
            case Act::LETTER: HostDropDownLetter(d, items, (char)a.Value, &notices); break;
            case Act::CLICK_FIELD: HostDropDownClickField(d, count, &notices); break;
            case Act::CLICK_ROW: HostDropDownClickRow(d, count, a.Value, &notices); break;
            case Act::POINT_AT: HostDropDownPointAt(d, count, a.Value); break;
            case Act::SCROLL: HostDropDownScroll(d, count, a.Value); break;
            case Act::FOCUS_LOST: HostDropDownCloseUp(d, &notices); break;
            }
        }
        EXPECT_EQ(d.Open, c.OpenAfter);
        EXPECT_EQ(d.Shown, c.ShownAfter);
        if (d.Open) {
            EXPECT_EQ(d.Highlight, c.HighlightAfter);
            EXPECT_EQ(d.Top, c.TopAfter);
        }
        EXPECT_EQ(notices, c.Notices);
        EXPECT_EQ(taken, c.LastTaken);
    }
}

// Entries or the value set from outside while the list is open: the
// highlight follows, no notice, and the list scrolls within what is left.
TEST(DropDown, ChangesFromOutsideWhileOpen)
{
    HostDropDown d;
    d.Rows = ROWS;
    d.Shown = 20;
    HostDropDownNotices notices;
    HostDropDownKey(d, 24, VK_F4, false, &notices);
    notices.clear();
    HostDropDownSet(d, 24, 2);
    EXPECT_EQ(d.Highlight, 2);
    EXPECT_EQ(d.Top, 2);
    HostDropDownSet(d, 4, 9);  // fewer entries: the value is gone
    EXPECT_EQ(d.Shown, CB_ERR);
    EXPECT_EQ(d.Top, 0);
    EXPECT_TRUE(notices.empty());
    // Escape puts back no value that no longer exists.
    HostDropDownKey(d, 4, VK_ESCAPE, false, &notices);
    EXPECT_LT(d.Shown, 4);
}

}  // namespace
