// The open dialog and the folder browser without a screen: the scripted
// answers of headless.h, each showing recorded as the person would see it.
#include "dialogmodel.h"
#include "filechooser.h"
#include "headless.h"

// Answers each file request from a queue filled beforehand. A copy of the request goes to
// HeadlessFileRequests, then the front entry of HeadlessFileAnswers is applied to the chooser and
// removed, so answers must be queued in the order the dialogs will open.
std::vector<HeadlessFileAnswer> HeadlessFileAnswers;
std::vector<HeadlessFileRequest> HeadlessFileRequests;

namespace {

HeadlessFileRequest Record(const HostFileChooser &c) {
    HeadlessFileRequest r{};
    r.Folders = c.Folders;
    r.Title = c.Title;
    r.Folder = c.Folder;
    r.FileName = c.FileName;
    for (const HostFileFilter &f : c.Filters) {
        r.FilterNames.push_back(f.Name);
        r.FilterPatterns.push_back(f.Patterns);
    }
    r.Filter = c.Filter;
    HostDialogView view;
    if (c.Options && HostDialogViewOf(c.Options, &view)) {
        r.OptionsTemplate = view.TemplateId;
        for (const HostControlView &control : view.Controls) {
            if (control.Class == CONTROL_STATIC)
                r.Labels.push_back(control.Text);
            else if (control.Class == CONTROL_COMBO)
                r.Lists.push_back({control.Id, control.Items, control.Selection});
        }
    }
    return r;
}

}  // namespace

bool BackendChooseFile(HostFileChooser &c) {
    // Recorded before an answer is applied, so the entry shows the filter and lists as they stood
    // on opening. With no answer queued the request counts as cancelled.
    HeadlessFileRequests.push_back(Record(c));
    if (HeadlessFileAnswers.empty())
        return false;
    const HeadlessFileAnswer a = HeadlessFileAnswers.front();
    HeadlessFileAnswers.erase(HeadlessFileAnswers.begin());
    // Answers count filters from 1 and the chooser from 0: 2 selects index 1, while 0 or a number
    // past the list keeps the current filter.
    if (a.Filter >= 1 && (size_t)a.Filter <= c.Filters.size())
        c.Filter = a.Filter - 1;
    if (c.Options)
        for (const auto &[id, item] : a.Choices)
            if (HWND list = GetDlgItem(c.Options, id))
                HostChooseComboItem(list, item);
    if (a.Cancel)
        return false;
    c.Chosen = a.Path;
    return true;
}
