// The system's drop-down list, key for key: closed, the arrows, Home, End and
// the page keys step what the field shows and each step is chosen at once;
// open, they move the highlight and the field shows it, Enter (or F4, or Alt
// with an arrow) chooses it, Escape puts back what the field showed when the
// list opened. Every value the field comes to show is told as CBN_SELCHANGE.
#include "dropdown.h"

#include <algorithm>
#include <cctype>

namespace {

int LastTop(const HostDropDown &d, int count) { return std::max(0, count - std::max(1, d.Rows)); }

// The highlighted row in sight: the least scrolling that shows it.
void ShowHighlight(HostDropDown &d, int count)
{
    if (d.Highlight >= 0) {
        d.Top = std::min(d.Top, d.Highlight);
        d.Top = std::max(d.Top, d.Highlight - std::max(1, d.Rows) + 1);
    }
    d.Top = std::clamp(d.Top, 0, LastTop(d, count));
}

void Open(HostDropDown &d, int count, HostDropDownNotices *out)
{
    d.Open = true;
    d.AtOpen = d.Highlight = d.Shown;
    // It opens with its value as its first row, as far as the list goes.
    d.Top = std::clamp(d.Shown, 0, LastTop(d, count));
    out->push_back(CBN_DROPDOWN);
}

void Close(HostDropDown &d, bool ok, HostDropDownNotices *out)
{
    d.Open = false;
    out->push_back(ok ? CBN_SELENDOK : CBN_SELENDCANCEL);
    out->push_back(CBN_CLOSEUP);
}

// The field comes to show entry: an open list highlights it and the dialog
// hears of the change; a closed one has it chosen at once.
void Show(HostDropDown &d, int count, int entry, HostDropDownNotices *out)
{
    if (count <= 0)
        return;
    entry = std::clamp(entry, 0, count - 1);
    if (d.Open) {
        d.Highlight = entry;
        ShowHighlight(d, count);
    }
    if (entry == d.Shown)
        return;
    d.Shown = entry;
    if (!d.Open)
        out->push_back(CBN_SELENDOK);
    out->push_back(CBN_SELCHANGE);
}

// The open list's highlighted row chosen, and the list closed.
void Choose(HostDropDown &d, int count, HostDropDownNotices *out)
{
    const bool changed = d.Highlight >= 0 && d.Highlight < count && d.Highlight != d.Shown;
    if (changed)
        d.Shown = d.Highlight;
    Close(d, true, out);
    if (changed)
        out->push_back(CBN_SELCHANGE);
}

}  // namespace

bool HostDropDownKey(HostDropDown &d, int count, int vk, bool alt, HostDropDownNotices *out)
{
    const bool toggles = vk == VK_F4 || (alt && (vk == VK_UP || vk == VK_DOWN));
    if (d.Open) {
        if (vk == VK_TAB)
            return false;
        if (toggles || vk == VK_RETURN) {
            Choose(d, count, out);
            return true;
        }
        if (vk == VK_ESCAPE) {
            const bool changed = d.Shown != d.AtOpen;
            d.Shown = d.AtOpen;
            Close(d, false, out);
            if (changed)
                out->push_back(CBN_SELCHANGE);
            return true;
        }
    } else if (toggles) {
        Open(d, count, out);
        return true;
    }
    // From the open list's highlight, or the closed field's value.
    const int from = d.Open ? d.Highlight : d.Shown;
    const int page = std::max(1, d.Rows - 1);
    switch (vk) {
    case VK_UP:
    case VK_LEFT: Show(d, count, from < 0 ? 0 : from - 1, out); return true;
    case VK_DOWN:
    case VK_RIGHT: Show(d, count, from + 1, out); return true;
    case VK_PRIOR: Show(d, count, from - page, out); return true;
    case VK_NEXT: Show(d, count, from < 0 ? page - 1 : from + page, out); return true;
    case VK_HOME: Show(d, count, 0, out); return true;
    case VK_END: Show(d, count, count - 1, out); return true;
    }
    return d.Open;
}

void HostDropDownLetter(HostDropDown &d, const std::vector<std::string> &items, char letter, HostDropDownNotices *out)
{
    const int count = (int)items.size();
    const int from = d.Open ? d.Highlight : d.Shown;
    const int want = std::tolower((unsigned char)letter);
    for (int n = 1; n <= count; n++) {
        const int i = ((from < 0 ? -1 : from) + n) % count;
        if (!items[(size_t)i].empty() && std::tolower((unsigned char)items[(size_t)i][0]) == want) {
            Show(d, count, i, out);
            return;
        }
    }
}

void HostDropDownClickField(HostDropDown &d, int count, HostDropDownNotices *out)
{
    if (d.Open)
        Close(d, true, out);
    else
        Open(d, count, out);
}

void HostDropDownClickRow(HostDropDown &d, int count, int row, HostDropDownNotices *out)
{
    if (!d.Open || row < 0 || row >= count)
        return;
    d.Highlight = row;
    Choose(d, count, out);
}

void HostDropDownPointAt(HostDropDown &d, int count, int row)
{
    if (d.Open && row >= 0 && row < count)
        d.Highlight = row;
}

void HostDropDownScroll(HostDropDown &d, int count, int top)
{
    if (d.Open)
        d.Top = std::clamp(top, 0, LastTop(d, count));
}

void HostDropDownCloseUp(HostDropDown &d, HostDropDownNotices *out)
{
    if (d.Open)
        Close(d, true, out);
}

void HostDropDownSet(HostDropDown &d, int count, int shown)
{
    d.Shown = shown >= 0 && shown < count ? shown : CB_ERR;
    if (!d.Open)
        return;
    d.Highlight = d.Shown;
    d.AtOpen = std::min(d.AtOpen, count - 1);
    ShowHighlight(d, count);
}
