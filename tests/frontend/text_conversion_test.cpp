// The layer's text conversion: code page 932, UTF-8 and the system code page
// to and from 16-bit units, with the system's counts and failures.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "win32.h"

namespace {

// Drives the two conversion calls from tables: each row holds the arguments, the result to expect
// and the error, where 0 stands for success. A first call with no buffer asks for the size, and
// error rows end there once the 0 and the last error are checked. The other rows convert into a
// buffer one element larger than that size, and results longer than one element are tried again
// one short, which must fail. The last test uses no table: it carries one title through both
// directions, then walks a range of double-byte pairs there and back.
struct ToWide {
    const char *Name;
    UINT Page;
    DWORD Flags;
    const char *Bytes;
    int Length;             // as passed (-1: with the terminating zero)
    // With Length -1 the terminator is counted, so the row "with its zero" expects two units: one
    // for the byte pair and one for the zero.
    std::u16string Expected;
    DWORD Error;            // when the call fails
};

// The rows fix how much input one replacement stands for: the truncated E3 81 gives a single
// U+FFFD, while ED A0 80 gives three, since A0 cannot follow ED and each byte fails alone. In page
// 932 the replacement is U+30FB. A hex escape swallows every hex digit after it, so the A after
// \xe3 has to be written as \x41.
const ToWide TO_WIDE[] = {
    {"ascii", 932, 0, "ABC", 3, u"ABC", 0},
    {"hiragana", 932, 0, "\x82\xa0\x82\xa2", 4, u"\u3042\u3044", 0},
    {"half-width katakana", 932, 0, "\xb1\xdf", 2, u"\uff71\uff9f", 0},
    {"backslash stays", 932, 0, "\x5c", 1, u"\\", 0},
    {"wave dash of the system's table", 932, 0, "\x81\x60", 2, u"\uff5e", 0},
    {"circled digit", 932, 0, "\x87\x40", 2, u"\u2460", 0},
    {"small roman numeral", 932, 0, "\xfa\x40", 2, u"\u2170", 0},
    {"lead byte at the end", 932, 0, "A\x81", 2, u"A\u30fb", 0},
    {"lead byte before a space", 932, 0, "\x81 ", 2, u"\u30fb ", 0},
    {"bytes no character starts with", 932, 0, "\x80\xa0\xfd\xff", 4, u"\u30fb\u30fb\u30fb\u30fb", 0},
    {"pair with no character", 932, 0, "\x85\x40", 2, u"\u30fb", 0},
    {"invalid refused on request", 932, MB_ERR_INVALID_CHARS, "A\x81", 2, u"", ERROR_NO_UNICODE_TRANSLATION},
    {"with its zero", 932, 0, "\x83\x5e", -1, std::u16string(u"\u30bf\0", 2), 0},
    {"utf-8", CP_UTF8, 0, "\xc3\xa9\xe3\x81\x82", 5, u"\u00e9\u3042", 0},
    {"utf-8 beyond the first plane", CP_UTF8, 0, "\xf0\x9f\x98\x80", 4, u"\U0001f600", 0},
    {"utf-8 long form", CP_UTF8, 0, "\xc0\xaf", 2, u"\ufffd\ufffd", 0},
    {"utf-8 cut short", CP_UTF8, 0, "\xe3\x81", 2, u"\ufffd", 0},
    {"utf-8 broken before a letter", CP_UTF8, 0, "\xe3\x41", 2, u"\ufffdA", 0},
    {"utf-8 surrogate", CP_UTF8, 0, "\xed\xa0\x80", 3, u"\ufffd\ufffd\ufffd", 0},
    {"utf-8 past the last plane", CP_UTF8, 0, "\xf4\x90\x80\x80", 4, u"\ufffd\ufffd\ufffd\ufffd", 0},
    {"utf-8 invalid refused", CP_UTF8, MB_ERR_INVALID_CHARS, "\xff", 1, u"", ERROR_NO_UNICODE_TRANSLATION},
    {"system page is utf-8", CP_ACP, 0, "\xe3\x82\xbf", 3, u"\u30bf", 0},
    {"empty length", 932, 0, "A", 0, u"", ERROR_INVALID_PARAMETER},
    {"negative length", 932, 0, "A", -2, u"", ERROR_INVALID_PARAMETER},
    {"page not provided", 1252, 0, "A", 1, u"", ERROR_INVALID_PARAMETER},
    {"unknown flag", 932, 0x100, "A", 1, u"", ERROR_INVALID_FLAGS},
};

TEST(TextConversion, MultiByteToWideChar)
{
    for (const ToWide &c : TO_WIDE) {
        // The input in a buffer of exactly its length: a read past it is
        // the sanitizer's to see.
        const size_t n = c.Length >= 0 ? (size_t)c.Length : strlen(c.Bytes) + 1;
        const std::vector<char> input(c.Bytes, c.Bytes + n);
        SetLastError(0);
        const int query = MultiByteToWideChar(c.Page, c.Flags, input.data(), c.Length, nullptr, 0);
        if (c.Error) {
            EXPECT_EQ(query, 0) << c.Name;
            EXPECT_EQ(GetLastError(), c.Error) << c.Name;
            continue;
        }
        ASSERT_EQ(query, (int)c.Expected.size()) << c.Name;
        // The extra unit past the count keeps its '#' unless the call writes beyond the size it
        // was given.
        std::vector<WCHAR> out((size_t)query + 1, u'#');
        ASSERT_EQ(MultiByteToWideChar(c.Page, c.Flags, input.data(), c.Length, out.data(), query), query) << c.Name;
        EXPECT_EQ(std::u16string(out.data(), (size_t)query), c.Expected) << c.Name;
        EXPECT_EQ(out[(size_t)query], u'#') << c.Name << ": wrote past the count";
        // One unit short fails and says why (a size of 0 would be a query).
        if (query > 1) {
            // Cleared so that the code checked below can only come from this call. For "hiragana"
            // the count is 2, so a size of 1 is passed.
            SetLastError(0);
            EXPECT_EQ(MultiByteToWideChar(c.Page, c.Flags, input.data(), c.Length, out.data(), query - 1), 0)
                << c.Name;
            EXPECT_EQ(GetLastError(), (DWORD)ERROR_INSUFFICIENT_BUFFER) << c.Name;
        }
    }
}

struct ToBytes {
    const char *Name;
    UINT Page;
    DWORD Flags;
    std::u16string Units;
    int Length;
    // Null leaves the choice to the call, which puts '?' in the 932 rows; a string given here may
    // be two bytes long and then counts as two in Expected.
    const char *DefaultChar;
    // Whether a pointer for the used flag is passed. With CP_UTF8 that pointer is itself an error,
    // as "utf-8 takes no default" expects, so the other CP_UTF8 rows keep this false. CP_ACP
    // accepts it, although the page behind it is UTF-8.
    bool AskUsed;
    std::string Expected;
    bool Used;
    DWORD Error;
};

const ToBytes TO_BYTES[] = {
    {"ascii", 932, 0, u"AB", 2, nullptr, true, "AB", false, 0},
    {"hiragana", 932, 0, u"\u3042", 1, nullptr, true, "\x82\xa0", false, 0},
    {"half-width katakana", 932, 0, u"\uff71", 1, nullptr, true, "\xb1", false, 0},
    {"wave dash", 932, 0, u"\uff5e", 1, nullptr, true, "\x81\x60", false, 0},
    {"no character in the page", 932, 0, u"a\u00e9", 2, nullptr, true, "a?", true, 0},
    {"caller's double-byte default", 932, 0, u"\u00e9", 1, "\x81\x45", true, "\x81\x45", true, 0},
    {"half a pair", 932, 0, u"\xd800", 1, nullptr, true, "?", true, 0},
    {"with its zero", 932, 0, u"\u30bf", -1, nullptr, false, std::string("\x83\x5e\0", 3), false, 0},
    {"utf-8", CP_UTF8, 0, u"\u00e9\u3042", 2, nullptr, false, "\xc3\xa9\xe3\x81\x82", false, 0},
    {"utf-8 pair", CP_UTF8, 0, u"\U0001f600", 2, nullptr, false, "\xf0\x9f\x98\x80", false, 0},
    {"utf-8 half a pair", CP_UTF8, 0, u"\xdc00x", 2, nullptr, false, "\xef\xbf\xbdx", false, 0},
    {"utf-8 half a pair refused", CP_UTF8, WC_ERR_INVALID_CHARS, u"\xdc00", 1, nullptr, false, "", false,
     ERROR_NO_UNICODE_TRANSLATION},
    {"utf-8 takes no default", CP_UTF8, 0, u"a", 1, nullptr, true, "", false, ERROR_INVALID_PARAMETER},
    {"system page is utf-8", CP_ACP, 0, u"\u30bf", 1, nullptr, true, "\xe3\x82\xbf", false, 0},
    {"empty length", 932, 0, u"a", 0, nullptr, false, "", false, ERROR_INVALID_PARAMETER},
    {"page not provided", 1252, 0, u"a", 1, nullptr, false, "", false, ERROR_INVALID_PARAMETER},
};

TEST(TextConversion, WideCharToMultiByte)
{
    for (const ToBytes &c : TO_BYTES) {
        // Holds just the row's units with no zero after them, so a read past Length leaves the
        // buffer; only the -1 row, which needs a terminator to stop at, gets the longer copy.
        const std::vector<WCHAR> input(c.Units.begin(), c.Units.end());
        std::vector<WCHAR> terminated = input;
        terminated.push_back(0);
        const WCHAR *text = c.Length == -1 ? terminated.data() : input.data();
        // 7 is neither TRUE nor FALSE, so a call that never writes the flag fails the comparison
        // below.
        BOOL used = 7;
        SetLastError(0);
        const int query =
            WideCharToMultiByte(c.Page, c.Flags, text, c.Length, nullptr, 0, c.DefaultChar, c.AskUsed ? &used : nullptr);
        if (c.Error) {
            EXPECT_EQ(query, 0) << c.Name;
            EXPECT_EQ(GetLastError(), c.Error) << c.Name;
            continue;
        }
        ASSERT_EQ(query, (int)c.Expected.size()) << c.Name;
        std::vector<char> out((size_t)query + 1, '#');
        // Set again because the size query may already have written the flag, which would hide a
        // conversion that does not.
        used = 7;
        ASSERT_EQ(WideCharToMultiByte(c.Page, c.Flags, text, c.Length, out.data(), query, c.DefaultChar,
                                      c.AskUsed ? &used : nullptr),
                  query)
            << c.Name;
        EXPECT_EQ(std::string(out.data(), (size_t)query), c.Expected) << c.Name;
        EXPECT_EQ(out[(size_t)query], '#') << c.Name << ": wrote past the count";
        if (c.AskUsed) {
            EXPECT_EQ(used, c.Used ? TRUE : FALSE) << c.Name;
        }
        if (query > 1) {
            SetLastError(0);
            EXPECT_EQ(WideCharToMultiByte(c.Page, c.Flags, text, c.Length, out.data(), query - 1, c.DefaultChar,
                                          c.AskUsed ? &used : nullptr),
                      0)
                << c.Name;
            EXPECT_EQ(GetLastError(), (DWORD)ERROR_INSUFFICIENT_BUFFER) << c.Name;
        }
    }
}

// The way a stored title reaches the screen: code page 932 bytes to units,
// units to the system's page; every character of the page that has one
// comes back to the same bytes.
TEST(TextConversion, StoredTitlesForDisplayAndBack)
{
    const char title[] = "\x83\x5e\x83\x80\x83\x8a\x83\x4a\x83\x49\x81\x40SFC";
    WCHAR units[32];
    // Length -1 carries the zero along, which the next call and the string comparison rely on. Six
    // double-byte characters, three letters and the zero make n 10.
    const int n = MultiByteToWideChar(932, 0, title, -1, units, 32);
    ASSERT_GT(n, 0);
    char shown[64];
    ASSERT_GT(WideCharToMultiByte(CP_ACP, 0, units, -1, shown, sizeof shown, nullptr, nullptr), 0);
    EXPECT_STREQ(shown, "\xe3\x82\xbf\xe3\x83\xa0\xe3\x83\xaa\xe3\x82\xab\xe3\x82\xaa\xe3\x80\x80SFC");

    int pairs = 0, back = 0;
    for (int lead = 0x81; lead <= 0x9f; lead++)
        for (int trail = 0x40; trail <= 0xfc; trail++) {
            if (trail == 0x7f)
                continue;
            const char in[2] = {(char)lead, (char)trail};
            WCHAR u[2];
            // Without the flag a pair that has no character would come back as one U+30FB and be
            // counted as a character of the page.
            if (MultiByteToWideChar(932, MB_ERR_INVALID_CHARS, in, 2, u, 2) != 1)
                continue;
            pairs++;
            char again[2];
            // The count is tested first: a substituted '?' returns 1 and leaves again[1] unset.
            if (WideCharToMultiByte(932, 0, u, 1, again, 2, nullptr, nullptr) == 2 && again[0] == in[0] &&
                again[1] == in[1])
                back++;
        }
    // 31 lead bytes with 188 trail bytes each make 5828 pairs tried. This floor is needed because
    // a converter that refused them all would leave both counts at 0 and still pass the check
    // below.
    EXPECT_GT(pairs, 4000);
    // A few characters the page holds twice (the vendor rows) go back to
    // the other place; the rest come back whole.
    EXPECT_GE(back, pairs - 400);
}

}  // namespace
