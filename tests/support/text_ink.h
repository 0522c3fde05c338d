// Whether a text drawn in a window's picture kept all its letters: the same
// text is rasterised by FreeType from the same font file at the same em size
// (unhinted, each advance on a whole pixel, as the program draws), and every
// letter's ink columns must show ink in the picture where the text starts,
// the whole text as wide as FreeType makes it. A text drawn scaled down as a
// bitmap loses thin letters ("Sett ngs") and is narrower; both fail.
#pragma once
#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

namespace textink {

// The code points of UTF-8 text (a bad byte stands for itself).
inline std::vector<uint32_t> CodePoints(const std::string &text)
{
    std::vector<uint32_t> out;
    for (size_t i = 0; i < text.size();) {
        const unsigned char c = (unsigned char)text[i];
        const int extra = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : 0;
        uint32_t cp = extra ? c & (0x3F >> extra) : c;
        size_t j = 1;
        for (; j <= (size_t)extra && i + j < text.size(); j++)
            cp = cp << 6 | ((unsigned char)text[i + j] & 0x3F);
        out.push_back(cp);
        i += j;
    }
    return out;
}

struct Letter {
    uint32_t CodePoint;
    int From, To;  // its ink columns, from the pen's start, [From, To)
};

// The letters' ink columns and the text's advance; false when the font
// cannot be read.
inline bool Rasterise(const std::string &text, const std::string &fontFile, int em, std::vector<Letter> *letters,
                      int *advance, std::string *error)
{
    FT_Library library;
    if (FT_Init_FreeType(&library)) {
        *error = "FreeType did not start";
        return false;
    }
    FT_Face face;
    if (FT_New_Face(library, fontFile.c_str(), 0, &face)) {
        FT_Done_FreeType(library);
        *error = "FreeType cannot read " + fontFile;
        return false;
    }
    FT_Set_Pixel_Sizes(face, 0, (FT_UInt)em);
    int pen = 0;
    for (uint32_t cp : CodePoints(text)) {
        if (FT_Load_Char(face, cp, FT_LOAD_RENDER | FT_LOAD_NO_HINTING))
            continue;
        const FT_GlyphSlot g = face->glyph;
        int from = 1 << 30, to = -(1 << 30);
        for (unsigned x = 0; x < g->bitmap.width; x++)
            for (unsigned y = 0; y < g->bitmap.rows; y++)
                if (g->bitmap.buffer[y * (unsigned)g->bitmap.pitch + x] >= 96) {
                    from = std::min(from, pen + g->bitmap_left + (int)x);
                    to = std::max(to, pen + g->bitmap_left + (int)x + 1);
                }
        if (from < to)
            letters->push_back(Letter{cp, from, to});
        pen += (int)((g->linearHoriAdvance + 0x8000) >> 16);
    }
    *advance = pen;
    FT_Done_Face(face);
    FT_Done_FreeType(library);
    return true;
}

inline std::string Hex(uint32_t codePoint)
{
    char text[16];
    snprintf(text, sizeof text, "U+%04X", codePoint);
    return text;
}

// Checks the text drawn with its line's top left at (x, y) of an 8-bit RGB
// picture; empty when every letter is there, else what is missing.
inline std::string MissingLetters(const std::vector<uint8_t> &rgb, int width, int height, int x, int y,
                                  const std::string &text, const std::string &fontFile, int em)
{
    std::vector<Letter> letters;
    int advance = 0;
    std::string error;
    if (!Rasterise(text, fontFile, em, &letters, &advance, &error))
        return error;
    if (letters.empty())
        return "\"" + text + "\" has no ink in " + fontFile;
    if (rgb.size() < (size_t)width * height * 3)
        return "no picture";
    // The line's rows and columns (inside a button when the text is a
    // button's), and the colour most of them have: the background.
    const int top = std::max(0, y), bottom = std::min(height, y + (em * 5 + 3) / 4);
    const int left = std::max(0, x - 2), right = std::min(width, x + advance + 2);
    if (top >= bottom || left >= right)
        return "the text lies outside the picture";
    auto colour = [&](int px, int py) {
        const uint8_t *p = &rgb[3 * ((size_t)py * width + px)];
        return (uint32_t)p[0] << 16 | p[1] << 8 | p[2];
    };
    std::map<uint32_t, int> counts;
    for (int py = top; py < bottom; py++)
        for (int px = left; px < right; px++)
            counts[colour(px, py)]++;
    const uint32_t back =
        std::max_element(counts.begin(), counts.end(), [](auto &a, auto &b) { return a.second < b.second; })->first;
    std::vector<bool> ink((size_t)width, false);
    for (int px = left; px < right; px++)
        for (int py = top; py < bottom && !ink[(size_t)px]; py++) {
            const uint32_t c = colour(px, py);
            int most = 0;
            for (int shift : {0, 8, 16})
                most = std::max(most, std::abs((int)((c >> shift) & 0xFF) - (int)((back >> shift) & 0xFF)));
            ink[(size_t)px] = most >= 64;
        }
    auto inked = [&](int px) { return px >= 0 && px < width && ink[(size_t)px]; };
    // The program and FreeType may place the text a pixel or two apart: the
    // shift where most of the letters' columns meet ink.
    int best = 0, bestMatched = -1;
    for (int shift = -2; shift <= 2; shift++) {
        int matched = 0;
        for (const Letter &l : letters)
            for (int c = l.From; c < l.To; c++)
                matched += inked(x + shift + c);
        if (matched > bestMatched) {
            bestMatched = matched;
            best = shift;
        }
    }
    std::string missing;
    for (size_t i = 0; i < letters.size(); i++) {
        const Letter &l = letters[i];
        int found = 0;
        for (int c = l.From; c < l.To; c++)
            found += inked(x + best + c);
        if (found * 2 < l.To - l.From)
            missing += "letter " + std::to_string(i) + " (" + Hex(l.CodePoint) + ") has " +
                       std::to_string(found) + " of its " + std::to_string(l.To - l.From) + " columns; ";
    }
    // The whole text as wide as FreeType draws it.
    int first = -1, last = -1;
    for (int px = x + best + letters.front().From - 2; px < x + best + letters.back().To + 2; px++)
        if (inked(px)) {
            if (first < 0)
                first = px;
            last = px;
        }
    const int drawn = first < 0 ? 0 : last - first + 1, expected = letters.back().To - letters.front().From;
    if (std::abs(drawn - expected) > 3)
        missing += "the text is " + std::to_string(drawn) + " pixels wide, not " + std::to_string(expected) + "; ";
    return missing.empty() ? missing : "\"" + text + "\" at " + std::to_string(x) + "," + std::to_string(y) + ": " + missing;
}

}  // namespace textink
