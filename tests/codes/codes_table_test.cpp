// The two built-in code lists as data: their sizes, the naming rule every
// code follows unless marked, the titles' bytes, and that every step stays
// inside the memory it writes.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "codelist.h"
#include "memmap.h"

namespace {

// One row per built-in list with the totals expected of it. RepeatTitles counts titles holding at
// least one code whose Repeats flag is set, while RepeatNamed counts codes whose name begins with
// "[R]", so the two are neither the same unit nor the same test. List also serves the other tests,
// which loop over the rows to reach both lists and print Name when a check fails.
struct ListSizes {
    const char *Name;
    const CodeList *List;
    uint32 Titles, Codes, RepeatTitles, RepeatNamed, TwoPlaceTitles;
};

// These totals are exact, so adding or removing a title or code means changing its row as well.
// The US row, for instance, expects 220 codes spread over 151 titles, 185 of them named "[R]" and
// none with a second place.
constexpr ListSizes Sizes[] = {
    {"Japanese", &JapaneseCodeList, 515, 826, 385, 488, 6},
    {"US", &UsCodeList, 151, 220, 144, 185, 0},
};

// Looks at the first three bytes alone, so "[R]" has to open the name; one further in does not
// count. strncmp stops at a terminator, which makes names shorter than three characters fine.
// Where the result goes into an integer it becomes exactly 0 or 1, ready to compare with the
// flags.
bool NamedRepeat(const BuiltinCode &c) { return std::strncmp(c.Name, "[R]", 3) == 0; }

TEST(CodeTable, ListsHoldTheirEntriesAndCodes) {
    for (const ListSizes &s : Sizes) {
        // Counted afresh for each list, because the expected totals are per list and not for both
        // together.
        uint32 codes = 0, repeatTitles = 0, named = 0, twoPlaces = 0, largest = 0;
        for (uint32 e = 0; e < s.List->TitleCount; e++) {
            const BuiltinCodeTitle &t = s.List->Titles[e];
            codes += t.CodeCount;
            largest = t.CodeCount > largest ? t.CodeCount : largest;
            twoPlaces += t.PlaceCount == 2;
            // Kept per title: three repeating codes under one title still add 1 to repeatTitles.
            bool repeats = false;
            for (uint32 c = 0; c < t.CodeCount; c++) {
                // Repeating is taken from the flag here and from the name on the next line. The
                // two can disagree for the exceptions listed in
                // CodesFollowTheNamingRuleUnlessMarked, which is why both are counted.
                repeats |= t.Codes[c].Repeats != 0;
                named += NamedRepeat(t.Codes[c]);
            }
            repeatTitles += repeats;
        }
        EXPECT_EQ(s.List->TitleCount, s.Titles) << s.Name;
        EXPECT_EQ(codes, s.Codes) << s.Name;
        EXPECT_EQ(repeatTitles, s.RepeatTitles) << s.Name;
        EXPECT_EQ(named, s.RepeatNamed) << s.Name;
        EXPECT_EQ(twoPlaces, s.TwoPlaceTitles) << s.Name;
        // An upper bound and not an exact figure: a title may hold fewer codes, but none may go
        // past 25.
        EXPECT_LE(largest, 25u) << s.Name;
    }
}

// The marked codes are the only ones that leave the rule: a "[R]" name turns
// repeating on and repeats, any other does neither, and the apply message is
// "*" and the name.
TEST(CodeTable, CodesFollowTheNamingRuleUnlessMarked) {
    // An exception to the naming rule, found by list, full title and 1-based code number. TurnsOn
    // and Repeats replace both expected flags, so a row has to give the two values even when just
    // one departs from the name.
    struct Marked {
        const CodeList *List;
        const char *Title;
        uint32 Code;
        uint8 TurnsOn, Repeats;
        const char *Message;  // null: "*" and the name
    };
    // A message ending in "[" is the fixed beginning of a formatted one; the values and the
    // closing bracket are filled in when the code is applied, so they cannot be compared here.
    static const Marked marked[] = {
        {&UsCodeList, "CONTRA3 THE ALIEN WAR", 1, 0, 1, nullptr},
        {&UsCodeList, "BATTLETOADS D.D.", 2, 0, 0, "* 1P Life Max"},
        {&UsCodeList, "SUPER GHOULS'N GHOST", 2, 0, 1, nullptr},
        {&UsCodeList, "CAPTAIN COMMANDO", 1, 0, 1, nullptr},
        {&UsCodeList, "Street Fighter 2", 2, 0, 1, nullptr},
        {&UsCodeList, "Street Fighter2 Turbo", 2, 0, 1, nullptr},
        {&UsCodeList, "Super Street Fighter2", 2, 0, 1, nullptr},
        {&UsCodeList, "SOULBLAZER - 1 USA", 1, 0, 1, nullptr},
        {&UsCodeList, "Bobby's World", 2, 1, 0, nullptr},
        {&UsCodeList, "WOLF CHILD", 2, 1, 0, nullptr},
        {&JapaneseCodeList, "MUSCLE BOMBER", 1, 1, 1, "*[R] 1P Life Max"},
        {&JapaneseCodeList, "MUSCLE BOMBER", 2, 1, 1, "*[R] Com Life 0"},
        {&JapaneseCodeList, "twinbee", 1, 1, 1, "*[R] 1P Life Full"},
        {&JapaneseCodeList, "SFC SAILORMOON R", 1, 1, 0, nullptr},
        {&JapaneseCodeList, "SFC \xCB\xDE\xBC\xAE\xB3\xBC\xDE\xAE\xBE\xDD\xBC \xBE_\xD7_\xD1", 1, 1, 0, nullptr},
        {&JapaneseCodeList, "ROMANCING SAGA3", 4, 0, 0, "All Monster Level +1 ["},
        {&JapaneseCodeList, "ROMANCING SAGA3", 5, 0, 0, "All Monster Level +10 ["},
        {&JapaneseCodeList, "ROMANCING SAGA3", 6, 0, 0, "All Monster Level -1 ["},
        {&JapaneseCodeList, "ROMANCING SAGA3", 7, 0, 0, "All Monster Level -10 ["},
        {&JapaneseCodeList, "TOKIMEKI MEMORIAL", 3, 0, 0, "*It advances for one month ["},
        {&JapaneseCodeList, "TOKIMEKI MEMORIAL", 4, 0, 0, "*It returns for one month ["},
    };
    for (const ListSizes &s : Sizes)
        for (uint32 e = 0; e < s.List->TitleCount; e++) {
            const BuiltinCodeTitle &t = s.List->Titles[e];
            // Length and not a terminator decides where the title ends. The comparison with a
            // marked title below is for the whole string, so a title that merely begins with a
            // marked one does not pick up its exception.
            const std::string title(t.Title, t.Length);
            for (uint32 c = 0; c < t.CodeCount; c++) {
                const BuiltinCode &code = t.Codes[c];
                // Stays null for a code that follows the rule. The search adds 1 to c because the
                // table numbers codes from 1, as the selection does.
                const Marked *mark = nullptr;
                for (const Marked &m : marked)
                    if (m.List == s.List && title == m.Title && m.Code == c + 1)
                        mark = &m;
                const std::string where = std::string(s.Name) + " \"" + title + "\" code " + std::to_string(c + 1);
                // The bool turns into 0 or 1, so an unmarked "[R]" code needs both flags to be
                // exactly 1 and any other unmarked code needs both to be 0.
                const uint8 named = NamedRepeat(code);
                EXPECT_EQ(code.TurnsRepeatingOn, mark ? mark->TurnsOn : named) << where;
                EXPECT_EQ(code.Repeats, mark ? mark->Repeats : named) << where;
                // Known repeat steps exist only where the code repeats.
                EXPECT_TRUE(code.Repeats || code.RepeatCount == 0) << where;
                const std::string message = code.ApplyMessage;
                // A marked row without a message of its own still expects "*" and the name; its
                // exception lies in the flags alone.
                const std::string rule = mark && mark->Message ? mark->Message : std::string("*") + code.Name;
                // Compares just the beginning, since a formatted message goes on after it. substr
                // shortens the count for a message shorter than the rule, so such a message fails
                // the comparison instead of throwing.
                EXPECT_EQ(message.substr(0, rule.size()), rule) << where;
                // Without a format nothing may follow: an equal beginning and an equal size
                // together make the message identical to the rule.
                if (!code.Format) {
                    EXPECT_EQ(message.size(), rule.size()) << where;
                }
            }
        }
}

// Half-width katakana are single bytes of code page 932; titles keep their
// blanks and their case.
TEST(CodeTable, TitlesAreTheHeaderBytes) {
    // Pins a title to its position, so inserting or reordering entries ahead of one of these
    // positions fails the test even if the title bytes are unchanged.
    struct Known {
        const CodeList *List;
        uint32 Entry;  // 0-based position in the list
        uint8 Gate;
        uint32 Place;
        const char *Bytes;
    };
    // Some literals are split in two because a hex escape takes in every hex digit after it:
    // "\xA52" would be read as one oversized character, while "\xA5" "2" is the byte A5 followed
    // by the digit 2. The same goes for the split before "EX".
    static const Known known[] = {
        {&JapaneseCodeList, 0, CODE_GATE_LOROM, 0x7FC0, "SUPERMARIO COLLECTION"},
        {&JapaneseCodeList, 3, CODE_GATE_LOROM, 0x7FC0, "DRAGONQUEST 1\xA5" "2"},
        {&JapaneseCodeList, 11, CODE_GATE_LOROM, 0x7FC0, "\xBD\xB0\xCA\xDF\xB0\xDB\xCE\xDE\xAF\xC4\xC0\xB2\xBE\xDD" "EX"},
        {&JapaneseCodeList, 45, CODE_GATE_HIROM, 0xFFC0, "SeikenDensetsu3 "},
        {&JapaneseCodeList, 372, CODE_GATE_LOROM, 0x0010, "SD \xB6\xDE\xDD\xC0\xDE\xD1 GN-A"},
        {&JapaneseCodeList, 504, CODE_GATE_LOROM, 0x0010, " CAR RANGEA"},
        {&JapaneseCodeList, 505, CODE_GATE_LOROM, 0x0010, "\xBE\xB0\xD7\xB0\xBD\xC0\xB0\xBD\xDE\xCC\xDC\xCC\xDC" "2"},
        {&JapaneseCodeList, 514, CODE_GATE_LOROM, 0x7FC0, "STREET FIGHTER ZERO2"},
        {&UsCodeList, 0, CODE_GATE_LOROM, 0x7FC0, "MORTAL KOMBAT  "},
        {&UsCodeList, 14, CODE_GATE_LOROM, 0x7FC0, "sunset riders"},
        {&UsCodeList, 150, CODE_GATE_LOROM, 0x7FC0, "METAL COMBAT"},
    };
    for (const Known &k : known) {
        const BuiltinCodeTitle &t = k.List->Titles[k.Entry];
        // Building the string from Length makes trailing blanks count, such as the two after
        // "MORTAL KOMBAT".
        EXPECT_EQ(std::string(t.Title, t.Length), k.Bytes) << k.Entry;
        EXPECT_EQ(t.Gate, k.Gate) << k.Bytes;
        EXPECT_EQ(t.Places[0], k.Place) << k.Bytes;
    }
    // One of the titles with two places. The second lies $100000 above the first, $10 + $100000 =
    // $100010, and is where the title is found when the cartridge sits in slot A.
    const BuiltinCodeTitle &slots = JapaneseCodeList.Titles[372];
    EXPECT_EQ(slots.PlaceCount, 2);
    EXPECT_EQ(slots.Places[1], 0x100010u);
    for (const ListSizes &s : Sizes)
        for (uint32 e = 0; e < s.List->TitleCount; e++) {
            // A cartridge header's title field is 21 bytes long, so a longer entry would compare
            // bytes beyond it. The lower bound keeps a very short entry from matching the
            // beginning of unrelated titles.
            EXPECT_GE(s.List->Titles[e].Length, 4) << s.Name << " " << e;
            EXPECT_LE(s.List->Titles[e].Length, 21) << s.Name << " " << e;
            EXPECT_NE(s.List->Titles[e].Gate, CODE_GATE_NONE) << s.Name << " " << e;
        }
}

// A cartridge matches at most one entry of its list: no compared title
// begins another under the same gate and place.
TEST(CodeTable, NoTitleIsThePrefixOfAnother) {
    for (const ListSizes &s : Sizes)
        for (uint32 a = 0; a < s.List->TitleCount; a++)
            for (uint32 b = 0; b < s.List->TitleCount; b++) {
                const BuiltinCodeTitle &x = s.List->Titles[a], &y = s.List->Titles[b];
                // Of two titles with different lengths just the shorter can begin the other, so
                // the pair is tested in one of its two orders. Equal lengths pass the filter,
                // which makes a duplicate entry under the same gate and place fail too.
                if (a == b || x.Gate != y.Gate || x.Places[0] != y.Places[0] || x.Length > y.Length)
                    continue;
                // Matching compares an entry's own bytes with the header and ignores what follows,
                // so if x began y, a header carrying y would match both entries.
                EXPECT_NE(std::memcmp(x.Title, y.Title, x.Length), 0)
                    << s.Name << ": \"" << std::string(x.Title, x.Length) << "\" begins \""
                    << std::string(y.Title, y.Length) << "\"";
            }
}

// Every offset a step can reach lies inside the memory it writes.
struct Reach {
    // The highest offset seen so far in each memory, gathered over all the steps measured and
    // checked once at the end. 64 bits leave room for a sum that goes past 32 bits to show up as
    // too large instead of wrapping to a small offset.
    uint64 WorkRam = 0, Image = 0, SaveRam = 0, Mirror = 0;
    // A bit mask with one bit per step kind met, used to show that the lists leave no kind out.
    uint32 Kinds = 0;
};

// Raises top to offset when offset is larger and never lowers it, so the order of the steps does
// not matter.
void Widen(uint64 &top, uint64 offset) { top = offset > top ? offset : top; }

// Adds the reach of a step list to r without clearing it, so calls for different codes build on
// one another. A count of 0 reads nothing from steps. The function returns void because ASSERT_GE
// leaves it with a plain return; that ends this call alone, not the test.
void Measure(const CodeStep *steps, uint32 count, Reach &r) {
    for (uint32 i = 0; i < count; i++) {
        const CodeStep &s = steps[i];
        r.Kinds |= 1u << s.Kind;
        // Start of the last record for steps that repeat over records, otherwise the plain offset.
        // With 17 records of $3C bytes from $3929 it is $3929 + 16 * $3C = $3CE9. A sum below zero
        // shows as negative in the signed check that follows.
        const uint64 last = s.Records ? (uint64)(int64)s.Offset + (int64)(s.Records - 1) * s.Stride : s.Offset;
        ASSERT_GE((int64)last, 0);
        switch (s.Kind) {
        case STEP_WRITE:
            for (uint32 k = 0; k < s.Count; k++)
                Widen(r.WorkRam, last + s.Pairs[k].Offset);
            break;
        case STEP_COPY:
            // A copy touches two bytes per entry, so the larger of source and target counts;
            // copying byte $13 of a record to byte $12 reaches $13.
            for (uint32 k = 0; k < s.Count; k++)
                Widen(r.WorkRam, last + (s.Copies[k].To > s.Copies[k].From ? s.Copies[k].To : s.Copies[k].From));
            break;
        case STEP_FILL:
        case STEP_SATURATE:
            // Target is the last byte treated and not one past it, so it may equal Offset for a
            // single byte but must not lie before it.
            EXPECT_LE(s.Offset, s.Target);
            Widen(r.WorkRam, s.Target);
            break;
        case STEP_INDEX_FILL:
            // The fill covers 256 bytes, one for each value of an 8-bit index, so its last byte is
            // Offset + 255.
            Widen(r.WorkRam, s.Offset + 255);
            break;
        case STEP_TOGGLE_WRITE:
            // Unlike STEP_WRITE, the pair offsets here are taken as they are, without adding a
            // record start.
            for (uint32 k = 0; k < s.Count; k++)
                Widen(r.WorkRam, s.Pairs[k].Offset);
            break;
        case STEP_CONDITIONAL:
            // Target is the first of CaseWidth bytes written, so a width of 2 reaches Target + 1.
            // Offset is measured separately because it is the byte tested, which may lie above or
            // below the target.
            Widen(r.WorkRam, s.Target + s.CaseWidth - 1);
            Widen(r.WorkRam, s.Offset);
            break;
        case STEP_CALENDAR:
            // The calendar's fields span 11 bytes: with Offset $0B36 the last one is at $0B40.
            Widen(r.WorkRam, s.Offset + 10);
            break;
        case STEP_IMAGE_WRITE:
            // Offset is the guard byte, which is read before the pairs are written, so it has to
            // lie inside the image as well.
            Widen(r.Image, s.Offset);
            for (uint32 k = 0; k < s.Count; k++)
                Widen(r.Image, s.Pairs[k].Offset);
            break;
        case STEP_SAVE_RAM_WRITE:
            for (uint32 k = 0; k < s.Count; k++)
                Widen(r.SaveRam, s.Pairs[k].Offset);
            break;
        case STEP_MIRROR_WRITE:
            for (uint32 k = 0; k < s.Count; k++)
                Widen(r.Mirror, s.Pairs[k].Offset);
            break;
        case STEP_HEADER_VARIANT:
            // Count bytes of the image are compared from Offset on. Which branch runs depends on
            // the cartridge, so both are measured, and their kinds are counted through the
            // recursion.
            Widen(r.Image, s.Offset + s.Count - 1);
            Measure(s.Then, s.ThenCount, r);
            Measure(s.Else, s.ElseCount, r);
            break;
        default:
            // Covers kinds that touch the one byte at Offset. A new kind that reaches further
            // needs a case of its own, or its reach would be measured too small.
            Widen(r.WorkRam, s.Offset);
            break;
        }
    }
}

TEST(CodeTable, StepsStayInsideTheirMemories) {
    // Shared by both lists, since they write the same memories and the mask of kinds is checked
    // over the two together.
    Reach r;
    for (const ListSizes &s : Sizes) {
        for (uint32 e = 0; e < s.List->TitleCount; e++) {
            const BuiltinCodeTitle &t = s.List->Titles[e];
            for (uint32 c = 0; c < t.CodeCount; c++) {
                Measure(t.Codes[c].Apply, t.Codes[c].ApplyCount, r);
                Measure(t.Codes[c].Repeat, t.Codes[c].RepeatCount, r);
                // A formatted message can show 16 bytes from FormatOffset, as the monster level
                // codes do, so the last one, 15 further on, must still be work RAM.
                EXPECT_LE(t.Codes[c].FormatOffset + 15u, WORK_RAM_SIZE - 1);
            }
        }
        // Clean-up steps belong to the list and not to a code, so the loop over the titles does
        // not reach them.
        for (uint32 k = 0; k < s.List->CleanUpCount; k++)
            Measure(s.List->CleanUp[k].Steps, s.List->CleanUp[k].StepCount, r);
    }
    // Reach holds the highest offset and not a size, hence strictly less: the last valid offset is
    // the size minus 1.
    EXPECT_LT(r.WorkRam, WORK_RAM_SIZE);
    EXPECT_LT(r.Image, MAX_ROM_SIZE);
    EXPECT_LT(r.SaveRam, SAVE_RAM_SIZE);
    EXPECT_LT(r.Mirror, REGISTER_MIRROR_SIZE);
    // The lists use every kind of step.
    EXPECT_EQ(r.Kinds, (1u << STEP_KIND_COUNT) - 1);
}

}  // namespace
