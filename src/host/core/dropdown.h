// A drop-down list (the system's CBS_DROPDOWNLIST) as a state machine: what
// a person's keys and clicks do to it, and the notifications (CBN_...) its
// dialog is sent, in order. The view draws what it holds; the owner (a
// dialog's combo box, the open dialog's file types) sends the notices.
#pragma once
#include "win32dlg.h"

#include <string>
#include <vector>

struct HostDropDown {
    bool Open = false;
    int Shown = CB_ERR;      // the entry the field shows
    int AtOpen = CB_ERR;     // the entry it showed when the list opened
    int Highlight = CB_ERR;  // the open list's highlighted row
    int Top = 0;             // the open list's first row in sight
    int Rows = 1;            // rows the open list shows at once
};

// The notifications a change sends, in order.
typedef std::vector<UINT> HostDropDownNotices;

// A key (virtual-key code) pressed while the list has the focus; true when
// the list takes it (the dialog then sees nothing of it). An open list
// takes every key but Tab.
bool HostDropDownKey(HostDropDown &d, int count, int virtualKey, bool alt, HostDropDownNotices *out);
// A typed character: the next entry after the shown one (round to the
// first) that starts with it, case aside.
void HostDropDownLetter(HostDropDown &d, const std::vector<std::string> &items, char letter, HostDropDownNotices *out);
// A press on the field: opens the list, or closes it keeping what it shows.
void HostDropDownClickField(HostDropDown &d, int count, HostDropDownNotices *out);
// A click on a row of the open list: that row is chosen and the list closes.
void HostDropDownClickRow(HostDropDown &d, int count, int row, HostDropDownNotices *out);
// The pointer moved onto a row of the open list: it is highlighted, the
// field keeps its value until it is chosen.
void HostDropDownPointAt(HostDropDown &d, int count, int row);
// The open list scrolled (the wheel): top is its first row in sight.
void HostDropDownScroll(HostDropDown &d, int count, int top);
// The focus went elsewhere (Tab, a click outside): the list closes keeping
// what the field shows, which the dialog takes as chosen.
void HostDropDownCloseUp(HostDropDown &d, HostDropDownNotices *out);
// The list's entries or selection changed from outside (CB_SETCURSEL,
// CB_RESETCONTENT ...): no notice, as the system sends none.
void HostDropDownSet(HostDropDown &d, int count, int shown);
