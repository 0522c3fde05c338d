// What the desktop program says of a modal window it drew, with
// TAMRIKOV_DIALOG_LAYOUT set: a "dialog ID CAPTION" (or "box CAPTION") line,
// "font EM FILE", "control ID X Y WIDTH HEIGHT" and "text X Y LABEL" lines
// in the window's pixels, then "end". The window tests read it from the
// program's log to point at controls and check their letters.
#pragma once
#include "text_ink.h"

#include <cstdio>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace dialogreport {

struct Place {
    int X, Y, Width, Height;
};

struct Report {
    bool Complete = false;  // its "end" line was read
    std::string FontFile;
    int Em = 0;
    std::map<int, Place> Controls;
    std::multimap<std::string, std::pair<int, int>> Texts;  // label: where its line starts
};

// The report whose first line starts at offset at of log.
inline Report Read(const std::string &log, size_t at)
{
    Report r;
    std::istringstream lines(log.substr(at));
    std::string line;
    std::getline(lines, line);
    while (std::getline(lines, line)) {
        int id, x, y, w, h, used = 0;
        if (line == "end") {
            r.Complete = true;
            break;
        }
        if (sscanf(line.c_str(), "control %d %d %d %d %d", &id, &x, &y, &w, &h) == 5)
            r.Controls[id] = {x, y, w, h};
        else if (sscanf(line.c_str(), "text %d %d %n", &x, &y, &used) == 2 && used > 0)
            r.Texts.insert({line.substr((size_t)used), {x, y}});
        else if (sscanf(line.c_str(), "font %d %n", &r.Em, &used) == 1 && used > 0)
            r.FontFile = line.substr((size_t)used);
    }
    return r;
}

// Empty when the label is drawn in the picture with all its letters, else
// what is wrong.
inline std::string MissingLetters(const Report &r, const std::string &label, const std::vector<uint8_t> &rgb,
                                  int width, int height)
{
    const auto at = r.Texts.find(label);
    if (at == r.Texts.end())
        return "\"" + label + "\" is not drawn";
    return textink::MissingLetters(rgb, width, height, at->second.first, at->second.second, label, r.FontFile, r.Em);
}

}  // namespace dialogreport
