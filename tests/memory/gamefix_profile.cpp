// Profile reading: the rules the configuration and the per-game databases rely on.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "profile.h"
#include "test_folder.h"

namespace {

std::string WriteTemp(const char *name, const char *text) {
    std::string path = testfolder::File(name);
    FILE *f = fopen(path.c_str(), "wb");
    EXPECT_NE(f, nullptr);
    fputs(text, f);
    fclose(f);
    return path;
}

const char kIni[] =
    ";Config File\r\n"
    "\r\n"
    "[First]\r\n"
    "Plain=42\r\n"
    "Negative=-17\r\n"
    "Plus=+9\r\n"
    "Hex=0x1F\r\n"
    "HexUpper=0XfF\r\n"
    "Trailing=12abc\r\n"
    "Letters=abc\r\n"
    "Empty=\r\n"
    "  Spaced  =   7  \r\n"
    "Text=hello world\r\n"
    "Quoted=\"  padded \"\r\n"
    "Dup=1\r\n"
    "Dup=2\r\n"
    "Big=4294967295\r\n"
    "[ABCD1234]\r\n"
    "CPU_Speed=150\r\n"
    "[first]\r\n"
    "Later=5\r\n";

TEST(Profile, IntegerRules) {
    std::string path = WriteTemp("profile_int.ini", kIni);
    struct Case { const char *section, *key; int32 def, expected; };
    const Case cases[] = {
        {"First", "Plain", 0, 42},
        {"FIRST", "plain", 0, 42},        // case-insensitive names
        {"First", "Negative", 0, -17},
        {"First", "Plus", 0, 9},
        {"First", "Hex", 0, 31},
        {"First", "HexUpper", 0, 255},
        {"First", "Trailing", 0, 12},     // stops at the first non-digit
        {"First", "Letters", 5, 0},       // present but no digits
        {"First", "Empty", 10000, 10000}, // empty value gives the default
        {"First", "Missing", 10000, 10000},
        {"First", "Spaced", 0, 7},
        {"First", "Dup", 0, 1},           // first key wins
        {"First", "Big", 0, -1},          // 32-bit wrap
        {"First", "Later", 3, 3},         // only the first section of a name counts
        {"abcd1234", "cpu_speed", 10000, 150},
        {"Missing", "Plain", -4, -4},
    };
    for (const Case &c : cases)
        EXPECT_EQ(GetPrivateProfileIntA(c.section, c.key, c.def, path.c_str()), c.expected)
            << c.section << "/" << c.key;
}

TEST(Profile, StringRules) {
    std::string path = WriteTemp("profile_str.ini", kIni);
    char buf[260];
    EXPECT_EQ(GetPrivateProfileStringA("first", "TEXT", "-", buf, sizeof buf, path.c_str()), 11u);
    EXPECT_STREQ(buf, "hello world");
    GetPrivateProfileStringA("First", "Quoted", "-", buf, sizeof buf, path.c_str());
    EXPECT_STREQ(buf, "  padded ");
    // Present but empty gives the empty text, missing gives the default.
    GetPrivateProfileStringA("First", "Empty", "-", buf, sizeof buf, path.c_str());
    EXPECT_STREQ(buf, "");
    GetPrivateProfileStringA("First", "Nope", "-", buf, sizeof buf, path.c_str());
    EXPECT_STREQ(buf, "-");
    char small[6];
    EXPECT_EQ(GetPrivateProfileStringA("First", "Text", "", small, sizeof small, path.c_str()), 5u);
    EXPECT_STREQ(small, "hello");
}

TEST(Profile, MissingFileAndRewrite) {
    char buf[16];
    std::string missing = testfolder::File("profile_none.ini");
    remove(missing.c_str());
    EXPECT_FALSE(ProfileFileExists(missing.c_str()));
    EXPECT_EQ(GetPrivateProfileIntA("a", "b", 77, missing.c_str()), 77);
    GetPrivateProfileStringA("a", "b", "dflt", buf, sizeof buf, missing.c_str());
    EXPECT_STREQ(buf, "dflt");
    // A changed file is read again, not served from what was read before.
    std::string path = WriteTemp("profile_rw.ini", "[s]\nk=1\n");
    EXPECT_EQ(GetPrivateProfileIntA("s", "k", 0, path.c_str()), 1);
    WriteTemp("profile_rw.ini", "[s]\nk=22\n");
    EXPECT_EQ(GetPrivateProfileIntA("s", "k", 0, path.c_str()), 22);
}

}  // namespace
