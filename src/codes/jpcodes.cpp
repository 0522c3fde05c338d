// The built-in codes of cartridges whose header country byte is 0, and of
// two-slot adapter games: one entry per title, in the order the walks test
// them. Titles are the header's Shift-JIS bytes (code page 932), half-width
// katakana as single bytes. Codes without steps are the ones whose writes are
// not known; they are offered and write nothing.
#include "codelist.h"

namespace {

// Builds the constant tables that say which codes a recognised cartridge offers and which bytes
// each code changes. The data nests upward: offset and value pairs go into steps, steps into the
// entries of a title's list, lists into JapaneseTitles, and that table joins JapaneseCleanUp in
// JapaneseCodeList, the one object outside the unnamed namespace. An entry's Apply steps make the
// change once, its Repeat steps keep it up while a repeating code is on, and the clean-up rows put
// bytes back when it goes off. Numbers wider than a byte are spelled byte by byte, low byte first.
// Step counts are typed by hand, so they must be kept equal to the lengths of the step arrays.
constexpr CodePair kJp001c1p0[] = {{0x00BC, 0x09}, {0x00B8, 0x09}, {0x00B4, 0x09}, {0x00B0, 0x09}};
// The second group sits exactly 0x40 below the first, offset for offset: 0x00BC pairs with 0x007C,
// 0x00B0 with 0x0070. Both run downward in steps of 4 and differ only in the value, 0x09 against
// 0x01, so a change to one group's offsets nearly always needs the same change in the other.
constexpr CodePair kJp001c1p1[] = {{0x007C, 0x01}, {0x0078, 0x01}, {0x0074, 0x01}, {0x0070, 0x01}};
// Two steps of the same kind, one per value group. The array length is what ApplyCount = 2 in the
// entry below refers to; a third step added here stays without effect until that count is raised,
// and a count above the length would read past the array.
constexpr CodeStep kJp001c1[] = {
    Writes(kJp001c1p0),
    Writes(kJp001c1p1),
};
// 0x80 is 128, the number in the entry's name, so this byte holds the count in plain binary.
constexpr CodePair kJp001c5p0[] = {{0x075A, 0x80}};
// Even a single write needs its own step array, because an entry takes a pointer to steps plus a
// count and not a bare list of pairs.
constexpr CodeStep kJp001c5[] = {Writes(kJp001c5p0)};
// One byte held at 0x14. The entry runs the same write as its Apply and its Repeat step, so the
// value is set when the code is chosen and then set again for as long as it stays on.
constexpr CodePair kJp001c8p0[] = {{0x07AE, 0x14}};
// Shared by Apply and Repeat of the eighth entry. An edit here changes both the first write and
// the repeated one; if they should ever differ, the entry needs a second array, as kJp237 has.
constexpr CodeStep kJp001c8[] = {Writes(kJp001c8p0)};
// Entries with known writes are spelled with designated initialisers, which C++ accepts only in
// the order the members are declared: Name, ApplyMessage, Apply, Repeat, ApplyCount, RepeatCount,
// TurnsRepeatingOn, Repeats, then the format members. NamedCode makes the entries without steps;
// its last argument is true for the names marked [R] and false for the others. Members left out
// take their defaults, so a one-time entry simply has no Repeat.
constexpr BuiltinCode kJp001[] = {
    {.Name = "All World Select / Super Mario 1", .ApplyMessage = "*All World Select / Super Mario 1",
     .Apply = kJp001c1, .ApplyCount = 2},
    NamedCode("All World Select / Super Mario 2", "*All World Select / Super Mario 2", false),
    NamedCode("All World Select / Super Mario USA", "*All World Select / Super Mario USA", false),
    NamedCode("All World Select / Super Mario 3", "*All World Select / Super Mario 3", false),
    {.Name = "Super Mario 1.2 / 128 Players", .ApplyMessage = "*Super Mario 1.2 / 128 Players",
     .Apply = kJp001c5, .ApplyCount = 1},
    NamedCode("Super Mario USA / 99 Players", "*Super Mario USA / 99 Players", false),
    NamedCode("Super Mario 3 / 99 Players", "*Super Mario 3 / 99 Players", false),
    {.Name = "[R] Super Mario 1.2 / The invincibility",
     .ApplyMessage = "*[R] Super Mario 1.2 / The invincibility", .Apply = kJp001c8, .Repeat = kJp001c8,
     .ApplyCount = 1, .RepeatCount = 1, .TurnsRepeatingOn = 1, .Repeats = 1},
    NamedCode("[R] Super Mario 3 / The invincibility", "*[R] Super Mario 3 / The invincibility", true),
    NamedCode("[R] Super Mario USA / The invincibility", "*[R] Super Mario USA / The invincibility", true),
};
// The only byte this code writes. It goes through ToggleWrites and not Writes, so the pair alone
// does not describe the whole effect.
constexpr CodePair kJp002c4p0[] = {{0x1497, 0x00}};
// Besides the pairs, this step kind takes two more numbers, and their order matters: here the
// lower one comes first, 0x14 then 0x15, while kJp027c2 passes 0x2E then 0x2D. Do not sort them
// when editing.
constexpr CodeStep kJp002c4[] = {ToggleWrites(0x14, 0x15, kJp002c4p0)};
// Only the fourth entry carries steps. The three before it are offered by name alone, and the two
// marked [R] among them still pass true so that they are listed as repeating codes.
constexpr BuiltinCode kJp002[] = {
    NamedCode("Player 99", "*Player 99", false),
    NamedCode("[R] Set Box Star", "*[R] Set Box Star", true),
    NamedCode("[R] Stage Clear", "*[R] Stage Clear", true),
    {.Name = "[R] The invincibility", .ApplyMessage = "*[R] The invincibility", .Apply = kJp002c4,
     .Repeat = kJp002c4, .ApplyCount = 1, .RepeatCount = 1, .TurnsRepeatingOn = 1, .Repeats = 1},
};
constexpr BuiltinCode kJp003[] = {
    NamedCode("Exp Max", "*Exp Max", false),
    NamedCode("HP & PP 999", "*HP & PP 999", false),
};
// One cartridge holds two games here, so the list mixes entries named for the first, for the
// second and for neither. They share one table because the match is made on the cartridge title
// and not on the game being played.
constexpr BuiltinCode kJp004[] = {
    NamedCode("Dq1 Strongest", "*Dq1 Strongest", false),
    NamedCode("Dq2 Strongest", "*Dq2 Strongest", false),
    NamedCode("Gold Max", "*Gold Max", false),
    NamedCode("[R] Ikinone-wo-tomeru", "*[R] Ikinone-wo-tomeru", true),
};
// Offsets here count from the start of a record, not from the start of memory. 0xE7 followed by
// 0x03 is 0x03E7, or 999, placed at offsets 0 and 4; offsets 2, 3, 6 and 7 are left as they are.
// The five bytes from 0x0008 to 0x000C are then filled with 0xFF.
constexpr CodePair kJp005c2p0[] = {{0x0000, 0xE7}, {0x0001, 0x03}, {0x0004, 0xE7}, {0x0005, 0x03},
    {0x0008, 0xFF}, {0x0009, 0xFF}, {0x000A, 0xFF}, {0x000B, 0xFF}, {0x000C, 0xFF}};
// Repeats the nine pairs over 17 records of 0x3C (60) bytes. The first record starts at 0x3929,
// the next at 0x3965, and the last at 0x3929 + 16 * 0x3C = 0x3CE9, so one short step stands for
// 153 byte writes.
constexpr CodeStep kJp005c2[] = {RecordWrites(0x3929, 0x003C, 17, kJp005c2p0)};
// The one entry with steps is a one-time code: it sets ApplyCount but no RepeatCount. Values it
// wrote can therefore change again as the game goes on, until the code is applied once more.
constexpr BuiltinCode kJp005[] = {
    NamedCode("[R] Exp Max (Battle end)", "*[R] Exp Max (Battle end)", true),
    {.Name = "Dq3 Strongest", .ApplyMessage = "*Dq3 Strongest", .Apply = kJp005c2, .ApplyCount = 1},
    NamedCode("Gold Max", "*Gold Max", false),
    NamedCode("[R] Kaishin no ichigeki", "*[R] Kaishin no ichigeki", true),
};
// Both entries go through NamedCode. Giving one of them real writes means replacing its line by a
// designated initialiser with Apply and ApplyCount, since NamedCode has no argument for steps.
constexpr BuiltinCode kJp006[] = {
    NamedCode("Gold Max", "*Gold Max", false),
    // Only the fills of its records are known: offered, writing nothing, so
    // it never applies half of itself.
    NamedCode("FF6 Strongest", "*FF6 Strongest", false),
};
constexpr BuiltinCode kJp007[] = {
    NamedCode("Gold Max", "*Gold Max", false),
    NamedCode("Ct Strongest", "*Ct Strongest", false),
};
// The second offset is the last byte filled, not one past it: 0x4009 - 0x3F0B + 1 = 255 bytes,
// each set to 0x5A, which is 90.
constexpr CodeStep kJp008c4[] = {Fill(0x3F0B, 0x4009, 0x5A)};
// Four offsets spaced 0x34 (52) bytes apart, listed from the highest to the lowest: 0x20EA,
// 0x20B6, 0x2082, 0x204E. Each gets the same value, so the order of the writes does not change the
// result.
constexpr CodePair kJp008c7p0[] = {{0x20EA, 0x86}, {0x20B6, 0x86}, {0x2082, 0x86}, {0x204E, 0x86}};
// Kept as plain Writes although the spacing is regular. A RecordWrites with base 0x204E, stride
// 0x34 and count 4 would name the same four bytes.
constexpr CodeStep kJp008c7[] = {Writes(kJp008c7p0)};
// The last four entries are variants of one code for different party sizes. Only the four-party
// one has writes, one per member at the 0x34 spacing; the smaller parties have entries of their
// own and do not borrow its steps.
constexpr BuiltinCode kJp008[] = {
    // As "FF6 Strongest": its records' bytes are not known.
    NamedCode("Dq6 Strongest", "*Dq6 Strongest", false),
    NamedCode("Gold Max", "*Gold Max", false),
    NamedCode("Coin Max", "*Coin Max", false),
    {.Name = "Item Max", .ApplyMessage = "*Item Max", .Apply = kJp008c4, .ApplyCount = 1},
    NamedCode("[R] Test City", "*[R] Test City", true),
    NamedCode("Item after a battle is taken out & Monster acquisition",
              "*Item after a battle is taken out & Monster acquisition", false),
    {.Name = "[R] Kaishin no ichigeki (4Party)", .ApplyMessage = "*[R] Kaishin no ichigeki (4Party)",
     .Apply = kJp008c7, .Repeat = kJp008c7, .ApplyCount = 1, .RepeatCount = 1, .TurnsRepeatingOn = 1,
     .Repeats = 1},
    NamedCode("[R] Kaishin no ichigeki (3Party)", "*[R] Kaishin no ichigeki (3Party)", true),
    NamedCode("[R] Kaishin no ichigeki (2Party)", "*[R] Kaishin no ichigeki (2Party)", true),
    NamedCode("[R] Kaishin no ichigeki (Single)", "*[R] Kaishin no ichigeki (Single)", true),
};
// A single pair at record offset 0, so the step's base is itself the address of the first byte
// written.
constexpr CodePair kJp009c4p0[] = {{0x0000, 0x40}};
// Sets one byte in each of 8 records of 12 bytes: 0x0767, 0x0773, 0x077F and so on up to 0x0767 +
// 7 * 0x0C = 0x07BB. The other 11 bytes of each record are not touched.
constexpr CodeStep kJp009c4[] = {RecordWrites(0x0767, 0x000C, 8, kJp009c4p0)};
// Twenty offsets into the cartridge image, not into work memory. They need 21 bits, so the offset
// member of a pair has to be wider than 16 bits. The spacing is mostly 2 but breaks in places, for
// example 0x138170 to 0x138175, which is why the offsets are listed one by one. kJpCleanDq5 lists
// the same twenty with the values to put back, and the two lists must stay in step.
constexpr CodePair kJp009c5p0[] = {{0x138166, 0x00}, {0x138168, 0x00}, {0x13816A, 0x00}, {0x13816C, 0x00},
    {0x13816E, 0x00}, {0x138170, 0x00}, {0x138175, 0x00}, {0x138176, 0x00}, {0x138178, 0x00},
    {0x13817A, 0x00}, {0x13817C, 0x00}, {0x13817E, 0x00}, {0x138180, 0x00}, {0x138185, 0x00},
    {0x138187, 0x00}, {0x138188, 0x00}, {0x13818A, 0x00}, {0x13818C, 0x00}, {0x13818E, 0x00},
    {0x138190, 0x00}};
// Names a further image byte, 0x138165, with the two values 0x01 and 0x00. The clean-up step for
// this title names the same byte with the values the other way round, 0x00 and 0x01, so that the
// pair of steps undo each other. If one of them is changed, the other has to follow.
constexpr CodeStep kJp009c5[] = {ImageWrites(0x138165, 0x01, 0x00, kJp009c5p0)};
// The first six offsets of the longer list above, up to 0x138170. The remaining fourteen table
// bytes keep their values while this variant is on.
constexpr CodePair kJp009c6p0[] = {{0x138166, 0x00}, {0x138168, 0x00}, {0x13816A, 0x00}, {0x13816C, 0x00},
    {0x13816E, 0x00}, {0x138170, 0x00}};
// Uses the same byte 0x138165 and the same two values as the full variant, so both variants are
// undone by one clean-up step. That step writes all twenty bytes; for the fourteen this variant
// leaves alone it writes the value the cartridge holds anyway.
constexpr CodeStep kJp009c6[] = {ImageWrites(0x138165, 0x01, 0x00, kJp009c6p0)};
// The two acquisition entries differ only in how many table bytes they clear, twenty against six.
// Both change the cartridge image, which a running game does not rewrite the way it rewrites its
// work memory, so this title needs a row in JapaneseCleanUp to get the table back when the code
// goes off.
constexpr BuiltinCode kJp009[] = {
    NamedCode("Dq5 Exp Max", "*Dq5 Exp Max", false),
    NamedCode("Gold Max", "*Gold Max", false),
    NamedCode("Coin Max", "*Coin Max", false),
    {.Name = "[R] Kaishin no ichigeki", .ApplyMessage = "*[R] Kaishin no ichigeki", .Apply = kJp009c4,
     .Repeat = kJp009c4, .ApplyCount = 1, .RepeatCount = 1, .TurnsRepeatingOn = 1, .Repeats = 1},
    {.Name = "[R] Monster acquisition", .ApplyMessage = "*[R] Monster acquisition", .Apply = kJp009c5,
     .Repeat = kJp009c5, .ApplyCount = 1, .RepeatCount = 1, .TurnsRepeatingOn = 1, .Repeats = 1},
    {.Name = "[R] Monster acquisition [Only one monster]",
     .ApplyMessage = "*[R] Monster acquisition [Only one monster]", .Apply = kJp009c6, .Repeat = kJp009c6,
     .ApplyCount = 1, .RepeatCount = 1, .TurnsRepeatingOn = 1, .Repeats = 1},
};
// Three entries without steps. The clean-up table has no row for this title either, so switching
// the repeating ones off leaves nothing to put back.
constexpr BuiltinCode kJp010[] = {
    NamedCode("[R] Hp Max & Heart Max", "*[R] Hp Max & Heart Max", true),
    NamedCode("Player 99", "*Player 99", false),
    NamedCode("[R] The invincibility", "*[R] The invincibility", true),
};
constexpr BuiltinCode kJp011[] = {
    NamedCode("Max Level", "*Max Level", false),
    NamedCode("Gold Max", "*Gold Max", false),
};
constexpr BuiltinCode kJp012[] = {
    NamedCode("Money Max", "*Money Max", false),
};
constexpr BuiltinCode kJp013[] = {
    NamedCode("Money Max", "*Money Max", false),
    NamedCode("[R] Many Exp (Battle End)", "*[R] Many Exp (Battle End)", true),
};
constexpr BuiltinCode kJp014[] = {
    NamedCode("Max Level", "*Max Level", false),
    NamedCode("Gold Max", "*Gold Max", false),
};
// Two one-time entries and one repeating entry. The false, false, true of the last arguments has
// to agree with the [R] in the names, because nothing derives the flag from the text.
constexpr BuiltinCode kJp015[] = {
    NamedCode("Max Level", "*Max Level", false),
    NamedCode("Gold Max", "*Gold Max", false),
    NamedCode("[R] Not Battle", "*[R] Not Battle", true),
};
// Values by record offset: 0x03E7 (999) at 0 and again at 2, 0x63 (99) at 4 and 5, 0xFA (250) at 6
// to 9, and 0x32 (50) at 0x11 to 0x1B. Offsets 0x0A to 0x10 are deliberately absent from the list
// and keep what the game stored there, so this cannot be folded into one fill.
constexpr CodePair kJp016c1p0[] = {{0x0000, 0xE7}, {0x0001, 0x03}, {0x0002, 0xE7}, {0x0003, 0x03},
    {0x0004, 0x63}, {0x0005, 0x63}, {0x0006, 0xFA}, {0x0007, 0xFA}, {0x0008, 0xFA}, {0x0009, 0xFA},
    {0x0011, 0x32}, {0x0012, 0x32}, {0x0013, 0x32}, {0x0014, 0x32}, {0x0015, 0x32}, {0x0016, 0x32},
    {0x0017, 0x32}, {0x0018, 0x32}, {0x0019, 0x32}, {0x001A, 0x32}, {0x001B, 0x32}};
// Six records of 0x80 bytes: 0xF014, 0xF094, 0xF114, 0xF194, 0xF214 and 0xF294. With 21 pairs
// each, one application writes 126 bytes.
constexpr CodeStep kJp016c1[] = {RecordWrites(0xF014, 0x0080, 6, kJp016c1p0)};
// Pairs of offsets within one record. The first two belong together as the low and high byte of
// one 16-bit number, offsets 0 and 1 against 2 and 3; the other three are single bytes next to
// each other. The order inside a pair gives the direction, so swapping the two members would copy
// the other way.
constexpr CodeCopy kJp016c2p0[] = {{0x0000, 0x0002}, {0x0001, 0x0003}, {0x0004, 0x0005}, {0x0006, 0x0007},
    {0x0008, 0x0009}};
// Works on other memory than the entry before it: six records from 0x2294, again 0x80 apart, the
// last at 0x2514. Copying from the record itself means no fixed maximum has to be known, since
// each record is filled to its own value.
constexpr CodeStep kJp016c2[] = {RecordCopies(0x2294, 0x0080, 6, kJp016c2p0)};
// The range 0xF533 to 0xF542 is 16 bytes, both ends included. The four stepping codes below use
// the same two offsets, and the messages that show the result print 16 values.
constexpr CodeStep kJp016c3[] = {Fill(0xF533, 0xF542, 0x00)};
// The final argument gives the direction: false here for the entries named +1 and +10, true for -1
// and -10. The amount is always given as a positive number.
constexpr CodeStep kJp016c4[] = {SaturatingStep(0xF533, 0xF542, 0x01, false)};
// 0x0A is 10. The four stepping codes differ only in this amount and in the direction flag.
constexpr CodeStep kJp016c5[] = {SaturatingStep(0xF533, 0xF542, 0x0A, false)};
// Going down is where the saturating kind of step matters. A plain 8-bit subtraction of 1 from 0
// would wrap round to 0xFF and turn the lowest level into the highest.
constexpr CodeStep kJp016c6[] = {SaturatingStep(0xF533, 0xF542, 0x01, true)};
// With a level of 5, a plain 8-bit subtraction of 10 would give 0xFB, or 251. The step kind is
// chosen so that the value stops at the end of its range.
constexpr CodeStep kJp016c7[] = {SaturatingStep(0xF533, 0xF542, 0x0A, true)};
// The four stepping entries show the levels in their message: Format says how to fill the text and
// FormatOffset, 0xF533, is the first byte shown. The text holds 16 conversions, one for each byte
// from 0xF533 to 0xF542; a changed range needs a changed message as well. These entries have no
// Repeat, since repeating a step would keep moving the levels.
constexpr BuiltinCode kJp016[] = {
    {.Name = "Hp Max", .ApplyMessage = "*Hp Max", .Apply = kJp016c1, .ApplyCount = 1},
    {.Name = "[R] Hp Full (Battle Only)", .ApplyMessage = "*[R] Hp Full (Battle Only)", .Apply = kJp016c2,
     .Repeat = kJp016c2, .ApplyCount = 1, .RepeatCount = 1, .TurnsRepeatingOn = 1, .Repeats = 1},
    {.Name = "All Monster Level 0", .ApplyMessage = "*All Monster Level 0", .Apply = kJp016c3,
     .ApplyCount = 1},
    {.Name = "All Monster Level +1",
     .ApplyMessage = "All Monster Level +1 [%2x-%2x-%2x-%2x-%2x-%2x-%2x-%2x-%2x-%2x-%2x-%2x-%2x-%2x-%2x-%2x]",
     .Apply = kJp016c4, .ApplyCount = 1, .Format = CODE_MESSAGE_HEX_BYTES, .FormatOffset = 0xF533},
    {.Name = "All Monster Level +10",
     .ApplyMessage = "All Monster Level +10 [%2x-%2x-%2x-%2x-%2x-%2x-%2x-%2x-%2x-%2x-%2x-%2x-%2x-%2x-%2x-%2x]",
     .Apply = kJp016c5, .ApplyCount = 1, .Format = CODE_MESSAGE_HEX_BYTES, .FormatOffset = 0xF533},
    {.Name = "All Monster Level -1",
     .ApplyMessage = "All Monster Level -1 [%2x-%2x-%2x-%2x-%2x-%2x-%2x-%2x-%2x-%2x-%2x-%2x-%2x-%2x-%2x-%2x]",
     .Apply = kJp016c6, .ApplyCount = 1, .Format = CODE_MESSAGE_HEX_BYTES, .FormatOffset = 0xF533},
    {.Name = "All Monster Level -10",
     .ApplyMessage = "All Monster Level -10 [%2x-%2x-%2x-%2x-%2x-%2x-%2x-%2x-%2x-%2x-%2x-%2x-%2x-%2x-%2x-%2x]",
     .Apply = kJp016c7, .ApplyCount = 1, .Format = CODE_MESSAGE_HEX_BYTES, .FormatOffset = 0xF533},
    NamedCode("Money Max", "*Money Max", false),
};
// Low and high byte of one 16-bit number, offsets 0 and 1 paired with 2 and 3. Both pairs are
// needed: with only the first, the high byte would keep its old value and the number could come
// out far too small or too large.
constexpr CodeCopy kJp017c2p0[] = {{0x0000, 0x0002}, {0x0001, 0x0003}};
// Five records of 0x0100 bytes, starting at 0xAA0E and ending with the one at 0xAE0E. Because the
// stride is a full 256 bytes, the low half of the address stays 0x0E throughout.
constexpr CodeStep kJp017c2[] = {RecordCopies(0xAA0E, 0x0100, 5, kJp017c2p0)};
// The repeating entry refreshes the records from their own stored values, so it follows a change
// of those values during play without an edit here.
constexpr BuiltinCode kJp017[] = {
    NamedCode("Hp Max", "*Hp Max", false),
    {.Name = "[R] Hp Full (Battle Only)", .ApplyMessage = "*[R] Hp Full (Battle Only)", .Apply = kJp017c2,
     .Repeat = kJp017c2, .ApplyCount = 1, .RepeatCount = 1, .TurnsRepeatingOn = 1, .Repeats = 1},
    NamedCode("Money Max", "*Money Max", false),
};
// A title with a single entry still gets an array, because the rows of JapaneseTitles take an
// array of entries and no separate count.
constexpr BuiltinCode kJp018[] = {
    NamedCode("Max Level", "*Max Level", false),
};
constexpr BuiltinCode kJp019[] = {
    NamedCode("[R] The invincibility", "*[R] The invincibility", true),
};
// Each case is a key followed by the two bytes to write for it. The keys 0x0A to 0x12 are the ages
// 10 to 18. For 11 and above the high byte is 0, for example 0x0C gives 0x00E7; for 10 the bytes
// 0x00, 0x02 make 0x0200. An age outside this range has no case in the table.
constexpr CodeCase kJp020c1p0[] = {{0x0A, {0x00, 0x02}}, {0x0B, {0xFF, 0x00}}, {0x0C, {0xE7, 0x00}},
    {0x0D, {0xCF, 0x00}}, {0x0E, {0xC0, 0x00}}, {0x0F, {0x9F, 0x00}}, {0x10, {0x7E, 0x00}},
    {0x11, {0x5D, 0x00}}, {0x12, {0x4F, 0x00}}};
// Looks at the byte 0x94DE, the same one the age message prints, and picks the case for the bytes
// at 0x95BE. The 2 is the number of bytes written, which matches the two bytes held in each case.
constexpr CodeStep kJp020c1[] = {Conditional(0x94DE, 0x95BE, 2, kJp020c1p0)};
// The same two bytes the dress code above fills according to age. They are cleared when the age
// goes up, since a value picked for the old age need not belong to the new one.
constexpr CodePair kJp020c3p1[] = {{0x95BE, 0x00}, {0x95BF, 0x00}};
// Order: first the counter at 0x94DE moves on, then the dress bytes are zeroed. 0x13 is 19, one
// past the highest age in the case table above, and 0x0A is 10, the lowest age in it, so the
// numbers given to the counter and the case table have to be changed together.
constexpr CodeStep kJp020c3[] = {
    Counter(0x94DE, 0x13, 0x0A),
    Writes(kJp020c3p1),
};
// The same kind of step used for a month: 0x0D is 13, one past the last month, and 0x01 is the
// first. From 12 the next month is thus 1 and not 13.
constexpr CodeStep kJp020c4[] = {Counter(0x740C, 0x0D, 0x01)};
// Two messages print a number, and their FormatOffset equals the offset their counter changes:
// 0x94DE for the age and 0x740C for the month. Each text has exactly one decimal conversion to
// match CODE_MESSAGE_DECIMAL. The two offsets must be kept equal, or the message would show a byte
// the code did not touch.
constexpr BuiltinCode kJp020[] = {
    {.Name = "Transparent dress", .ApplyMessage = "*Transparent dress", .Apply = kJp020c1, .ApplyCount = 1},
    NamedCode("It has dress on", "*It has dress on", false),
    {.Name = "One age is raised", .ApplyMessage = "*One age is raised [%2d age]", .Apply = kJp020c3,
     .ApplyCount = 2, .Format = CODE_MESSAGE_DECIMAL, .FormatOffset = 0x94DE},
    {.Name = "It advances for one month", .ApplyMessage = "*It advances for one month [%2d month]",
     .Apply = kJp020c4, .ApplyCount = 1, .Format = CODE_MESSAGE_DECIMAL, .FormatOffset = 0x740C},
    NamedCode("Gold Max", "*Gold Max", false),
};
// A neighbouring pair of bytes, 0x001D and 0x001E. Reading the value from memory lets the code
// follow a growing maximum, which a constant could not do.
constexpr CodeCopy kJp021c1p0[] = {{0x001D, 0x001E}};
// Five fixed bytes that have no counterpart in memory to copy from, hence a separate step. The
// offsets are absolute and spread from 0x001C to 0x0282.
constexpr CodePair kJp021c1p1[] = {{0x0021, 0x10}, {0x001C, 0x02}, {0x00E6, 0x99}, {0x00E7, 0x09},
    {0x0282, 0xFF}};
// Mixes two step kinds in one code: the copy takes its value from memory at the moment it runs,
// the writes bring theirs along. None of the written offsets is 0x001D or 0x001E, so the two steps
// do not affect each other and their order is free.
constexpr CodeStep kJp021c1[] = {
    Copies(kJp021c1p0),
    Writes(kJp021c1p1),
};
// ApplyCount and RepeatCount are both 2 because both point at the same two-step array. When a step
// is added there, both numbers have to be raised, or the repeated part would drop the new step.
constexpr BuiltinCode kJp021[] = {
    {.Name = "[R] Life Full & Mp Full", .ApplyMessage = "*[R] Life Full & Mp Full", .Apply = kJp021c1,
     .Repeat = kJp021c1, .ApplyCount = 2, .RepeatCount = 2, .TurnsRepeatingOn = 1, .Repeats = 1},
};
constexpr BuiltinCode kJp022[] = {
    NamedCode("[R] Life Full & Mp Full", "*[R] Life Full & Mp Full", true),
};
constexpr BuiltinCode kJp023[] = {
    NamedCode("[R] Life Full", "*[R] Life Full", true),
};
constexpr BuiltinCode kJp024[] = {
    NamedCode("[R] The invincibility", "*[R] The invincibility", true),
    NamedCode("Money Max", "*Money Max", false),
};
// 0x0ACE and 0x0ACA lie four bytes apart. As with the other copies, which of the two comes first
// decides the direction.
constexpr CodeCopy kJp025c1p0[] = {{0x0ACE, 0x0ACA}};
// One copy, run on applying and again on each repeat. A single application would not be enough,
// because the game goes on changing the byte.
constexpr CodeStep kJp025c1[] = {Copies(kJp025c1p0)};
// The whole effect of this title's only code is one copied byte, repeated; there is no fixed value
// to adjust here.
constexpr BuiltinCode kJp025[] = {
    {.Name = "[R] The invincibility", .ApplyMessage = "*[R] The invincibility", .Apply = kJp025c1,
     .Repeat = kJp025c1, .ApplyCount = 1, .RepeatCount = 1, .TurnsRepeatingOn = 1, .Repeats = 1},
};
constexpr BuiltinCode kJp026[] = {
    NamedCode("[R] The invincibility", "*[R] The invincibility", true),
};
// Two bytes cleared together. They lie far apart, 0x0224 and 0x1508, so a fill over a range is not
// an option.
constexpr CodePair kJp027c2p0[] = {{0x1508, 0x00}, {0x0224, 0x00}};
// The two leading numbers are 0x2E and 0x2D, the higher first, the reverse of the order in
// kJp002c4. kJp027c4 repeats them unchanged for the combined code.
constexpr CodeStep kJp027c2[] = {ToggleWrites(0x2E, 0x2D, kJp027c2p0)};
// A copy of the pairs for the plain invincibility code, kept separately for the combined one. A
// correction to either list has to be made in both.
constexpr CodePair kJp027c4p0[] = {{0x1508, 0x00}, {0x0224, 0x00}};
// The part that makes the combined code differ from the plain one: 9 at 0x1F8C, matching the 9 in
// its name.
constexpr CodePair kJp027c4p1[] = {{0x1F8C, 0x09}};
// Joins the two effects in one code. The second step is a plain write and does not go through
// ToggleWrites, so its byte is not tied to the 0x2E and 0x2D of the first.
constexpr CodeStep kJp027c4[] = {
    ToggleWrites(0x2E, 0x2D, kJp027c4p0),
    Writes(kJp027c4p1),
};
// The list offers invincibility, bombs and both together. The combined entry brings its own two
// steps, with counts of 2, and does not depend on the other two entries being switched on.
constexpr BuiltinCode kJp027[] = {
    NamedCode("Player 99", "*Player 99", false),
    {.Name = "[R] The invincibility", .ApplyMessage = "*[R] The invincibility", .Apply = kJp027c2,
     .Repeat = kJp027c2, .ApplyCount = 1, .RepeatCount = 1, .TurnsRepeatingOn = 1, .Repeats = 1},
    NamedCode("[R] Bomb 9", "*[R] Bomb 9", true),
    {.Name = "[R] The invincibility + Bomb 9", .ApplyMessage = "*[R] The invincibility + Bomb 9",
     .Apply = kJp027c4, .Repeat = kJp027c4, .ApplyCount = 2, .RepeatCount = 2, .TurnsRepeatingOn = 1,
     .Repeats = 1},
};
constexpr BuiltinCode kJp028[] = {
    NamedCode("Money Max", "*Money Max", false),
};
constexpr BuiltinCode kJp029[] = {
    NamedCode("[R] 1P Life full", "*[R] 1P Life full", true),
    NamedCode("Com Life 0", "*Com Life 0", false),
};
constexpr BuiltinCode kJp030[] = {
    NamedCode("[R] Status full", "*[R] Status full", true),
    NamedCode("Gold Max", "*Gold Max", false),
    NamedCode("[R] The invincibility", "*[R] The invincibility", true),
};
// The two offsets are 2 apart, not 1, so the byte between them, 0x1B89, is left alone.
constexpr CodeCopy kJp031c2p0[] = {{0x1B88, 0x1B8A}};
// Being a copy, the step gives the right result at each level of the game: it takes whatever the
// other byte holds when it runs.
constexpr CodeStep kJp031c2[] = {Copies(kJp031c2p0)};
// The first entry has no steps and passes false; the second is the complete form of a repeating
// code, with Apply, Repeat, both counts and both flags set.
constexpr BuiltinCode kJp031[] = {
    NamedCode("Level Max", "*Level Max", false),
    {.Name = "[R] Life Max", .ApplyMessage = "*[R] Life Max", .Apply = kJp031c2, .Repeat = kJp031c2,
     .ApplyCount = 1, .RepeatCount = 1, .TurnsRepeatingOn = 1, .Repeats = 1},
};
constexpr BuiltinCode kJp032[] = {
    NamedCode("[R] Life Full", "*[R] Life Full", true),
};
constexpr BuiltinCode kJp033[] = {
    NamedCode("Level Max", "*Level Max", false),
    NamedCode("Status full", "*Status full", false),
};
constexpr BuiltinCode kJp034[] = {
    NamedCode("[R] The invincibility", "*[R] The invincibility", true),
};
constexpr BuiltinCode kJp035[] = {
    NamedCode("Gold Max", "*Gold Max", false),
    NamedCode("Level Max", "*Level Max", false),
};
constexpr BuiltinCode kJp036[] = {
    NamedCode("Max Level (All Member)", "*Max Level (All Member)", false),
    NamedCode("Max Level (Start Member)", "*Max Level (Start Member)", false),
    NamedCode("Gold Max", "*Gold Max", false),
};
// The third name tells the player where to use the code. Such conditions live only in the text
// shown; nothing in the entry checks which screen is active.
constexpr BuiltinCode kJp037[] = {
    NamedCode("[R] Life Max", "*[R] Life Max", true),
    NamedCode("[R] Com Life 0", "*[R] Com Life 0", true),
    NamedCode("All Player Use (Use Title Screen)", "*All Player Use (Use Title Screen)", false),
};
constexpr BuiltinCode kJp038[] = {
    NamedCode("Exp Max (Battle End)", "*Exp Max (Battle End)", false),
};
constexpr BuiltinCode kJp039[] = {
    NamedCode("[R] Many Exp & Gold 65535 (Battle End)", "*[R] Many Exp & Gold 65535 (Battle End)", true),
};
// The invincibility entry has no [R] and passes false, unlike the entries of that name in most
// other lists. The flag belongs to the entry, so do not switch it to true just to match the
// wording elsewhere.
constexpr BuiltinCode kJp040[] = {
    NamedCode("The invincibility", "*The invincibility", false),
    NamedCode("Arms Max", "*Arms Max", false),
    NamedCode("Credit 9", "*Credit 9", false),
};
constexpr BuiltinCode kJp041[] = {
    NamedCode("1P Score 99", "*1P Score 99", false),
    NamedCode("Time 0:00", "*Time 0:00", false),
    NamedCode("1P Score 99 & Time 0:00", "*1P Score 99 & Time 0:00", false),
    NamedCode("[R] Guts Max", "*[R] Guts Max", true),
};
constexpr BuiltinCode kJp042[] = {
    NamedCode("1P Score 99", "*1P Score 99", false),
    NamedCode("Time 0:00", "*Time 0:00", false),
    NamedCode("1P Score 99 & Time 0:00", "*1P Score 99 & Time 0:00", false),
    NamedCode("[R] Guts Max", "*[R] Guts Max", true),
};
// The order of the entries is not the same as in the two lists before it: the combined score and
// time code comes last here. The order in the array is the order in which they are held, so these
// lists cannot be merged without moving entries.
constexpr BuiltinCode kJp043[] = {
    NamedCode("1P Score 99", "*1P Score 99", false),
    NamedCode("Time 0:00", "*Time 0:00", false),
    NamedCode("[R] Guts Max", "*[R] Guts Max", true),
    NamedCode("Score 99 & Time 0:00", "*Score 99 & Time 0:00", false),
};
constexpr BuiltinCode kJp044[] = {
    NamedCode("Money Max", "*Money Max", false),
    NamedCode("[R] Exp 65535 (It can be given if an enemy is beaten)",
              "*[R] Exp 65535 (It can be given if an enemy is beaten)", true),
};
constexpr BuiltinCode kJp045[] = {
    NamedCode("Player 9 / Shot & Magic Max", "*Player 9 / Shot & Magic Max", false),
    NamedCode("[R] The invincibility", "*[R] The invincibility", true),
};
// 0x3F, 0x42, 0x0F read low byte first is 0x0F423F, or 999999. The three bytes only make sense
// together; changing the amount means converting it to hexadecimal and splitting it again.
constexpr CodePair kJp046c1p0[] = {{0x2C24, 0x3F}, {0x2C25, 0x42}, {0x2C26, 0x0F}};
// Three neighbouring bytes are still listed as three pairs, because a fill could only give them
// one common value.
constexpr CodeStep kJp046c1[] = {Writes(kJp046c1p0)};
// Adds to what is there and does not replace it, so a player keeps the points already earned. The
// offset is above 0xFFFF. This and the next five constants are spaced 0x0300 apart: 0x1EDFD,
// 0x1F0FD, 0x1F3FD, 0x1F6FD, 0x1F9FD and 0x1FCFD.
constexpr CodeStep kJp046c2[] = {Add(0x1EDFD, 0x01)};
// Second character, first half of the game: 0x1EDFD + 0x0300.
constexpr CodeStep kJp046c3[] = {Add(0x1F0FD, 0x01)};
// Third character, first half of the game, at 0x1F3FD. The series does not stop here; the next
// offset in it already belongs to the codes for the latter half.
constexpr CodeStep kJp046c4[] = {Add(0x1F3FD, 0x01)};
// From here the offsets are those of the latter half: the first character moves from 0x1EDFD to
// 0x1F6FD, which is 0x0900 or three places further on. Using the code for the wrong half therefore
// changes a different record.
constexpr CodeStep kJp046c5[] = {Add(0x1F6FD, 0x01)};
// Second character, latter half, 0x0900 above its offset for the first half.
constexpr CodeStep kJp046c6[] = {Add(0x1F9FD, 0x01)};
// Third character, latter half, and the highest offset of the series at 0x1FCFD.
constexpr CodeStep kJp046c7[] = {Add(0x1FCFD, 0x01)};
// Same byte as kJp046c5, but 0x0A is added in place of 0x01. Ten times the amount agrees with the
// names, +500000 against +50000.
constexpr CodeStep kJp046c8[] = {Add(0x1F6FD, 0x0A)};
// Same byte as kJp046c6 with the tenfold amount. If the offset for this character is ever
// corrected, both constants need it.
constexpr CodeStep kJp046c9[] = {Add(0x1F9FD, 0x0A)};
// Same byte as kJp046c7 with the tenfold amount. There is no tenfold version for the first half of
// the game.
constexpr CodeStep kJp046c10[] = {Add(0x1FCFD, 0x0A)};
// None of these codes repeats, and for the adding ones that is essential: a repeated Add would go
// on raising the points for as long as it stayed on. Choosing an entry twice adds twice. The
// entries differ in character, half of the game and amount, and the text is the only thing that
// tells the player which one fits.
constexpr BuiltinCode kJp046[] = {
    {.Name = "Ruku Max", .ApplyMessage = "*Ruku Max", .Apply = kJp046c1, .ApplyCount = 1},
    {.Name = "First Player Exp +50000 (In the first half of the game)",
     .ApplyMessage = "*First Player Exp +50000 (In the first half of the game)", .Apply = kJp046c2,
     .ApplyCount = 1},
    {.Name = "Second Player Exp +50000 (In the first half of the game)",
     .ApplyMessage = "*Second Player Exp +50000 (In the first half of the game)", .Apply = kJp046c3,
     .ApplyCount = 1},
    {.Name = "Third Player Exp +50000 (In the first half of the game)",
     .ApplyMessage = "*Third Player Exp +50000 (In the first half of the game)", .Apply = kJp046c4,
     .ApplyCount = 1},
    {.Name = "First Player Exp +50000 (In the latter half of the game)",
     .ApplyMessage = "*First Player Exp +50000 (In the latter half of the game)", .Apply = kJp046c5,
     .ApplyCount = 1},
    {.Name = "Second Player Exp +50000 (In the latter half of the game)",
     .ApplyMessage = "*Second Player Exp +50000 (In the latter half of the game)", .Apply = kJp046c6,
     .ApplyCount = 1},
    {.Name = "Third Player Exp +50000 (In the latter half of the game)",
     .ApplyMessage = "*Third Player Exp +50000 (In the latter half of the game)", .Apply = kJp046c7,
     .ApplyCount = 1},
    {.Name = "First Player Exp +500000 (In the latter half of the game)",
     .ApplyMessage = "*First Player Exp +500000 (In the latter half of the game)", .Apply = kJp046c8,
     .ApplyCount = 1},
    {.Name = "Second Player Exp +500000 (In the latter half of the game)",
     .ApplyMessage = "*Second Player Exp +500000 (In the latter half of the game)", .Apply = kJp046c9,
     .ApplyCount = 1},
    {.Name = "Third Player Exp +500000 (In the latter half of the game)",
     .ApplyMessage = "*Third Player Exp +500000 (In the latter half of the game)", .Apply = kJp046c10,
     .ApplyCount = 1},
};
constexpr BuiltinCode kJp047[] = {
    NamedCode("Max Level", "*Max Level", false),
    NamedCode("Ruku Max", "*Ruku Max", false),
};
// The third name warns against using the code on the load screen. Nothing in the table enforces
// that, so the wording is part of the code and should survive edits.
constexpr BuiltinCode kJp048[] = {
    NamedCode("Max Level", "*Max Level", false),
    NamedCode("Gold 9999 & Juel 99", "*Gold 9999 & Juel 99", false),
    NamedCode("[R] Not Battle (This Code Not Use Load Screen)",
              "*[R] Not Battle (This Code Not Use Load Screen)", true),
    NamedCode("Monster Level Minimum", "*Monster Level Minimum", false),
};
// Two areas are filled one after the other. IndexFill gets only a start, 0x8969, with no end and
// no value. The Fill then covers 0x8AA9 to 0x8BA8, both included, which is exactly 256 bytes, with
// the value 7. The second area begins 0x0140 bytes after the start of the first.
constexpr CodeStep kJp049c3[] = {
    IndexFill(0x8969),
    Fill(0x8AA9, 0x8BA8, 0x07),
};
// Item Full needs both of its steps, so ApplyCount is 2; with 1 the area from 0x8AA9 on would keep
// its old contents. It is a one-time code, so items used up afterwards are not refilled until it
// is applied again.
constexpr BuiltinCode kJp049[] = {
    NamedCode("Max Level", "*Max Level", false),
    NamedCode("Gald Max", "*Gald Max", false),
    {.Name = "Item Full", .ApplyMessage = "*Item Full", .Apply = kJp049c3, .ApplyCount = 2},
};
// One message ends in a percent sign. That is plain text as long as the entry asks for no
// formatting; run through a printf-like formatter it would be taken for the start of a conversion.
constexpr BuiltinCode kJp050[] = {
    NamedCode("Max Level", "*Max Level", false),
    NamedCode("Manpuke 100%", "*Manpuke 100%", false),
};
constexpr BuiltinCode kJp051[] = {
    NamedCode("Exp Max & Gold Max (Battle End)", "*Exp Max & Gold Max (Battle End)", false),
};
constexpr BuiltinCode kJp052[] = {
    NamedCode("Level Max", "*Level Max", false),
    NamedCode("Gold Max", "*Gold Max", false),
};
constexpr BuiltinCode kJp053[] = {
    NamedCode("[R] Exp 100", "*[R] Exp 100", true),
    NamedCode("Gold Max", "*Gold Max", false),
};
// Again 0x0F423F, or 999999, low byte first, this time at 0x7179 to 0x717B.
constexpr CodePair kJp054c1p0[] = {{0x7179, 0x3F}, {0x717A, 0x42}, {0x717B, 0x0F}};
// The other three colours have no steps of their own. Their offsets are not known, so this write
// should not be copied for them with a guessed distance.
constexpr CodeStep kJp054c1[] = {Writes(kJp054c1p0)};
// One entry per colour, of which only the first writes. The four are separate so that the player
// can choose a single side.
constexpr BuiltinCode kJp054[] = {
    {.Name = "Money Max Red", .ApplyMessage = "*Money Max Red", .Apply = kJp054c1, .ApplyCount = 1},
    NamedCode("Money Max Blue", "*Money Max Blue", false),
    NamedCode("Money Max Green", "*Money Max Green", false),
    NamedCode("Money Max Yellow", "*Money Max Yellow", false),
};
constexpr BuiltinCode kJp055[] = {
    NamedCode("Mana Max", "*Mana Max", false),
};
constexpr BuiltinCode kJp056[] = {
    NamedCode("[R] Hp & Fighting Point Max", "*[R] Hp & Fighting Point Max", true),
};
constexpr BuiltinCode kJp057[] = {
    NamedCode("[R] Hp & Fighting Point Max", "*[R] Hp & Fighting Point Max", true),
};
// Two bytes with one untouched between them: 0x13F2 gets 0x99 and 0x13F4 gets 0xFF. The higher
// offset is listed first, which makes no difference to the result.
constexpr CodePair kJp058c1p0[] = {{0x13F4, 0xFF}, {0x13F2, 0x99}};
// Both values go into one step, so the repeating code refreshes them together and needs a count of
// only 1.
constexpr CodeStep kJp058c1[] = {Writes(kJp058c1p0)};
// Only the first entry has writes. Life and hearts are joined in one entry, so they can only be
// switched on or off together.
constexpr BuiltinCode kJp058[] = {
    {.Name = "[R] Life & Heart Full", .ApplyMessage = "*[R] Life & Heart Full", .Apply = kJp058c1,
     .Repeat = kJp058c1, .ApplyCount = 1, .RepeatCount = 1, .TurnsRepeatingOn = 1, .Repeats = 1},
    NamedCode("[R] The invincibility", "*[R] The invincibility", true),
};
// 0xFF is 255, the number in the name and the largest value one byte can hold.
constexpr CodePair kJp059c1p0[] = {{0x005E, 0xFF}};
constexpr CodeStep kJp059c1[] = {Writes(kJp059c1p0)};
// The counter is set once and not kept up: it goes down from 255 as the game is played. The entry
// has no [R], no Repeat and no RepeatCount, which all agree.
constexpr BuiltinCode kJp059[] = {
    {.Name = "Player 255", .ApplyMessage = "*Player 255", .Apply = kJp059c1, .ApplyCount = 1},
    NamedCode("[R] The invincibility", "*[R] The invincibility", true),
};
// Low byte first this is 0x05F5E100, or 100000000. It is one more than the 99999999 (0x05F5E0FF)
// that some other titles get, so the first byte here is 0x00 and the second 0xE1, not 0xFF and
// 0xE0.
constexpr CodePair kJp060c1p0[] = {{0x1BBB, 0x00}, {0x1BBC, 0xE1}, {0x1BBD, 0xF5}, {0x1BBE, 0x05}};
// The four bytes from 0x1BBB to 0x1BBE form one 32-bit number and must be written in the same step
// list, or the game could see a mix of old and new bytes.
constexpr CodeStep kJp060c1[] = {Writes(kJp060c1p0)};
// From 0x72F5 to 0x73C7, both included, is 0xD3 or 211 bytes, each set to 0x63, which is 99.
constexpr CodeStep kJp060c6[] = {Fill(0x72F5, 0x73C7, 0x63)};
// First and last entry carry steps, the four between them do not. Both are one-time codes, so each
// needs only Apply and a count of 1.
constexpr BuiltinCode kJp060[] = {
    {.Name = "Exp Max", .ApplyMessage = "*Exp Max", .Apply = kJp060c1, .ApplyCount = 1},
    NamedCode("Reward Max", "*Reward Max", false),
    NamedCode("Money Max", "*Money Max", false),
    NamedCode("Bullet Max", "*Bullet Max", false),
    NamedCode("Hp Max", "*Hp Max", false),
    {.Name = "Item Full", .ApplyMessage = "*Item Full", .Apply = kJp060c6, .ApplyCount = 1},
};
// Four 16-bit numbers in a row, each 0x0F, 0x27, which is 0x270F or 9999. They take offsets 0 to 7
// of the record without a gap.
constexpr CodePair kJp061c1p0[] = {{0x0000, 0x0F}, {0x0001, 0x27}, {0x0002, 0x0F}, {0x0003, 0x27},
    {0x0004, 0x0F}, {0x0005, 0x27}, {0x0006, 0x0F}, {0x0007, 0x27}};
// 18 records of 0x22 (34) bytes, from 0xD1D1 to 0xD1D1 + 17 * 0x22 = 0xD413. Only the first 8
// bytes of each are written; the other 26 stay as they are, which a plain fill over the area would
// not allow.
constexpr CodeStep kJp061c1[] = {RecordWrites(0xD1D1, 0x0022, 18, kJp061c1p0)};
// A single RecordWrites step reaches all 18 records, so ApplyCount is 1 and not 18. The count in
// the entry is the number of steps, never the number of records.
constexpr BuiltinCode kJp061[] = {
    {.Name = "Level Max", .ApplyMessage = "*Level Max", .Apply = kJp061c1, .ApplyCount = 1},
    NamedCode("Money Max", "*Money Max", false),
    NamedCode("Item Full", "*Item Full", false),
};
constexpr BuiltinCode kJp062[] = {
    NamedCode("[R] The invincibility", "*[R] The invincibility", true),
};
constexpr BuiltinCode kJp063[] = {
    NamedCode("[R] The invincibility", "*[R] The invincibility", true),
    NamedCode("Player 36", "*Player 36", false),
};
constexpr BuiltinCode kJp064[] = {
    NamedCode("[R] 1P Life Full", "*[R] 1P Life Full", true),
    NamedCode("CPU Life 0", "*CPU Life 0", false),
};
constexpr BuiltinCode kJp065[] = {
    NamedCode("Level Max", "*Level Max", false),
    NamedCode("Gold Max", "*Gold Max", false),
};
constexpr BuiltinCode kJp066[] = {
    NamedCode("[R] The half transparency", "*[R] The half transparency", true),
    NamedCode("[R] Life Max", "*[R] Life Max", true),
};
constexpr BuiltinCode kJp067[] = {
    NamedCode("[R] The half transparency", "*[R] The half transparency", true),
    NamedCode("[R] Life Max", "*[R] Life Max", true),
};
constexpr BuiltinCode kJp068[] = {
    NamedCode("[R] The half transparency", "*[R] The half transparency", true),
    NamedCode("[R] Life Max", "*[R] Life Max", true),
};
constexpr BuiltinCode kJp069[] = {
    NamedCode("[R] All Player Use", "*[R] All Player Use", true),
    NamedCode("[R] The invincibility", "*[R] The invincibility", true),
};
constexpr BuiltinCode kJp070[] = {
    NamedCode("[R] All Player Use", "*[R] All Player Use", true),
    NamedCode("[R] The invincibility", "*[R] The invincibility", true),
};
constexpr BuiltinCode kJp071[] = {
    NamedCode("1P Score 99", "*1P Score 99", false),
    NamedCode("Time 0:00", "*Time 0:00", false),
    NamedCode("1P Score 99 & Time 0:00", "*1P Score 99 & Time 0:00", false),
};
constexpr BuiltinCode kJp072[] = {
    NamedCode("Exp Max", "*Exp Max", false),
    NamedCode("Money Max", "*Money Max", false),
};
// Four values are named in one entry. Where they were separate codes, a player could switch them
// one by one; here the single flag covers the lot.
constexpr BuiltinCode kJp073[] = {
    NamedCode("[R] Exp & Hp & Ring & Gold Max", "*[R] Exp & Hp & Ring & Gold Max", true),
};
constexpr BuiltinCode kJp074[] = {
    NamedCode("Player 9", "*Player 9", false),
};
constexpr BuiltinCode kJp075[] = {
    NamedCode("Player 9", "*Player 9", false),
};
constexpr BuiltinCode kJp076[] = {
    NamedCode("[R] Player 19", "*[R] Player 19", true),
    NamedCode("[R] The invincibility", "*[R] The invincibility", true),
};
constexpr BuiltinCode kJp077[] = {
    NamedCode("Player 9", "*Player 9", false),
    NamedCode("[R] Life Full", "*[R] Life Full", true),
};
constexpr BuiltinCode kJp078[] = {
    NamedCode("Player 9", "*Player 9", false),
    NamedCode("[R] Life Full", "*[R] Life Full", true),
};
constexpr BuiltinCode kJp079[] = {
    NamedCode("Player 9", "*Player 9", false),
    NamedCode("[R] Life Full", "*[R] Life Full", true),
};
constexpr BuiltinCode kJp080[] = {
    NamedCode("Exp Max", "*Exp Max", false),
    NamedCode("Gold Max", "*Gold Max", false),
    NamedCode("[R] Hp & Mp Full", "*[R] Hp & Mp Full", true),
};
constexpr BuiltinCode kJp081[] = {
    NamedCode("Exp Max", "*Exp Max", false),
    NamedCode("Gold Max", "*Gold Max", false),
};
// Two bytes that form one 16-bit number, low byte at 0x3160 and high byte at 0x3161.
constexpr CodePair kJp082c1p0[] = {{0x3160, 0x7E}, {0x3161, 0x03}};
// Uses MirrorWrites, a step kind found only in this title's two codes. Replacing it by the plain
// Writes used elsewhere would not be the same step, even though the pairs look alike.
constexpr CodeStep kJp082c1[] = {MirrorWrites(kJp082c1p0)};
// 0x01, 0x00 is the number 1. The zero in the high byte is needed: without it a value such as
// 0x0301 would remain and not 1. The offsets are 0x0100 above those of the player's life.
constexpr CodePair kJp082c2p0[] = {{0x3260, 0x01}, {0x3261, 0x00}};
// The same step kind as for the player's life. Both sides have to use it alike, since their data
// differs only by the distance of 0x0100.
constexpr CodeStep kJp082c2[] = {MirrorWrites(kJp082c2p0)};
// Both codes act once. The opponent's life is set to 1 and not to 0, as the name says.
constexpr BuiltinCode kJp082[] = {
    {.Name = "1P Life 999", .ApplyMessage = "*1P Life 999", .Apply = kJp082c1, .ApplyCount = 1},
    {.Name = "COM Life 1", .ApplyMessage = "*COM Life 1", .Apply = kJp082c2, .ApplyCount = 1},
};
constexpr BuiltinCode kJp083[] = {
    NamedCode("Gold Max", "*Gold Max", false),
    NamedCode("[R] Many Exp", "*[R] Many Exp", true),
};
// 0xE7, 0x03 is 999, stored at 0x1F8AF and 0x1F8B0. The number starts at an odd offset, so do not
// round it to an even one.
constexpr CodePair kJp084c2p0[] = {{0x1F8AF, 0xE7}, {0x1F8B0, 0x03}};
// Offsets above 0xFFFF go through the same Writes step as the small ones; no separate bank is
// given.
constexpr CodeStep kJp084c2[] = {Writes(kJp084c2p0)};
// Only the coin entry writes. It is a one-time code, so coins spent later are not replaced.
constexpr BuiltinCode kJp084[] = {
    NamedCode("Exp Max", "*Exp Max", false),
    {.Name = "Coin Max", .ApplyMessage = "*Coin Max", .Apply = kJp084c2, .ApplyCount = 1},
};
// 24 pairs for one record. 0x1E is 30, 0x50 is 80, 0x14 is 20, 0x32 is 50 and 0x0A is 10; the ten
// bytes from 0x0026 to 0x002F become 0xFF. Offsets 0x0001 and 0x000B are left out and keep the
// game's values, while 0x000D is listed with 0x00 and is cleared on purpose. Leaving a byte out
// and writing zero are two different things here.
constexpr CodePair kJp085c1p0[] = {{0x0000, 0x1E}, {0x0002, 0x50}, {0x0003, 0x50}, {0x0004, 0x14},
    {0x0005, 0x14}, {0x0006, 0x14}, {0x0007, 0x14}, {0x0008, 0x14}, {0x0009, 0x14}, {0x000A, 0x14},
    {0x000C, 0x14}, {0x000D, 0x00}, {0x0011, 0x32}, {0x0012, 0x0A}, {0x0026, 0xFF}, {0x0027, 0xFF},
    {0x0028, 0xFF}, {0x0029, 0xFF}, {0x002A, 0xFF}, {0x002B, 0xFF}, {0x002C, 0xFF}, {0x002D, 0xFF},
    {0x002E, 0xFF}, {0x002F, 0xFF}};
// 48 records of 0x41 (65) bytes, the last at 0x529F + 47 * 0x41 = 0x5E8E. The stride is odd, so
// record starts alternate between odd and even offsets. With 24 pairs each this one step makes
// 1152 writes.
constexpr CodeStep kJp085c1[] = {RecordWrites(0x529F, 0x0041, 48, kJp085c1p0)};
// The first entry reaches the whole table of 48 records, as "All Member" in its name says, and has
// no way to leave out a single record.
constexpr BuiltinCode kJp085[] = {
    {.Name = "Max Level (All Member)", .ApplyMessage = "*Max Level (All Member)", .Apply = kJp085c1,
     .ApplyCount = 1},
    NamedCode("Gold Max", "*Gold Max", false),
};
constexpr BuiltinCode kJp086[] = {
    NamedCode("Exp Max", "*Exp Max", false),
    NamedCode("Gold Max", "*Gold Max", false),
};
constexpr BuiltinCode kJp087[] = {
    NamedCode("Max Level (Denimu Only)", "*Max Level (Denimu Only)", false),
    NamedCode("[R] Move Max (Denimu Only)", "*[R] Move Max (Denimu Only)", true),
};
constexpr BuiltinCode kJp088[] = {
    NamedCode("Bomb 16", "*Bomb 16", false),
    NamedCode("Player 10", "*Player 10", false),
    NamedCode("[R] Energy Max", "*[R] Energy Max", true),
    NamedCode("[R] Energy Max & Bomb 3", "*[R] Energy Max & Bomb 3", true),
};
constexpr BuiltinCode kJp089[] = {
    NamedCode("[R] The invincibility", "*[R] The invincibility", true),
};
constexpr BuiltinCode kJp090[] = {
    NamedCode("Life 99", "*Life 99", false),
};
constexpr BuiltinCode kJp091[] = {
    NamedCode("Life Max", "*Life Max", false),
};
constexpr BuiltinCode kJp092[] = {
    NamedCode("Player 99", "*Player 99", false),
};
constexpr BuiltinCode kJp093[] = {
    NamedCode("Exp Max & Many Gold (Battle End)", "*Exp Max & Many Gold (Battle End)", false),
};
constexpr BuiltinCode kJp094[] = {
    NamedCode("Many Exp & Many Gold (Battle End)", "*Many Exp & Many Gold (Battle End)", false),
};
constexpr BuiltinCode kJp095[] = {
    NamedCode("Exp Max", "*Exp Max", false),
};
constexpr BuiltinCode kJp096[] = {
    NamedCode("Many Exp & Many Pearl (Battle End)", "*Many Exp & Many Pearl (Battle End)", false),
};
constexpr BuiltinCode kJp097[] = {
    NamedCode("Exp Max", "*Exp Max", false),
    NamedCode("Heart Max", "*Heart Max", false),
    NamedCode("Gold Max", "*Gold Max", false),
};
constexpr BuiltinCode kJp098[] = {
    NamedCode("[R] Life Max", "*[R] Life Max", true),
};
constexpr BuiltinCode kJp099[] = {
    NamedCode("Exp Max", "*Exp Max", false),
};
constexpr BuiltinCode kJp100[] = {
    NamedCode("Exp Max", "*Exp Max", false),
};
constexpr BuiltinCode kJp101[] = {
    NamedCode("Many Exp & Many Gold (Battle End)", "*Many Exp & Many Gold (Battle End)", false),
};
// Two zero bytes, so that a 16-bit number is cleared as a whole. Clearing only the low byte would
// leave a multiple of 256.
constexpr CodePair kJp102c1p0[] = {{0x0000, 0x00}, {0x0001, 0x00}};
// Four records of 0x80 bytes: 0x0C06, 0x0C86, 0x0D06 and 0x0D86.
constexpr CodeStep kJp102c1[] = {RecordWrites(0x0C06, 0x0080, 4, kJp102c1p0)};
// The remaining experience is held at zero and not set once, because the game can put a new number
// there at any time; hence the same steps under Apply and Repeat.
constexpr BuiltinCode kJp102[] = {
    {.Name = "[R] Remainder Exp 0", .ApplyMessage = "*[R] Remainder Exp 0", .Apply = kJp102c1,
     .Repeat = kJp102c1, .ApplyCount = 1, .RepeatCount = 1, .TurnsRepeatingOn = 1, .Repeats = 1},
    NamedCode("Gold Max", "*Gold Max", false),
};
// The flag is the direction: false moves a month forward, true in the next constant moves it back.
// A date needs its own step kind, since going past the last month affects more than one field,
// which a plain Add or Counter on one byte does not cover.
constexpr CodeStep kJp103c3[] = {CalendarMonth(0x0B36, false)};
// Same offset as the forward step, 0x0B36, with the direction reversed. The two must always name
// the same date, so that one undoes the other.
constexpr CodeStep kJp103c4[] = {CalendarMonth(0x0B36, true)};
// Only the two date entries write. Their message holds three conversions for CODE_MESSAGE_DATE,
// and FormatOffset is 0x0B36, the offset the steps work on, so the text shows the date that was
// changed. Neither entry repeats: a repeated step would run through the months without a stop. The
// other 23 entries are names without steps.
constexpr BuiltinCode kJp103[] = {
    NamedCode("Status Max", "*Status Max", false),
    NamedCode("All Member Syoushindo Zero", "*All Member Syoushindo Zero", false),
    {.Name = "It advances for one month", .ApplyMessage = "*It advances for one month [%2d-%2d-%2d]",
     .Apply = kJp103c3, .ApplyCount = 1, .Format = CODE_MESSAGE_DATE, .FormatOffset = 0x0B36},
    {.Name = "It returns for one month", .ApplyMessage = "*It returns for one month [%2d-%2d-%2d]",
     .Apply = kJp103c4, .ApplyCount = 1, .Format = CODE_MESSAGE_DATE, .FormatOffset = 0x0B36},
    NamedCode("Shiori Fujisaki Love Max", "*Shiori Fujisaki Love Max", false),
    NamedCode("Mio Kisaragi Love Max", "*Mio Kisaragi Love Max", false),
    NamedCode("Yuina Himoo Love Max", "*Yuina Himoo Love Max", false),
    NamedCode("Ayako Katagiri Love Max", "*Ayako Katagiri Love Max", false),
    NamedCode("Saki Nijino Love Max", "*Saki Nijino Love Max", false),
    NamedCode("Yukari Koshiki Love Max", "*Yukari Koshiki Love Max", false),
    NamedCode("Nozomi Kiyokawa Love Max", "*Nozomi Kiyokawa Love Max", false),
    NamedCode("Mira Kagami Love Max", "*Mira Kagami Love Max", false),
    NamedCode("Yuko Asahina Love Max", "*Yuko Asahina Love Max", false),
    NamedCode("Ai Mikihara Love Max", "*Ai Mikihara Love Max", false),
    NamedCode("Yumi Saotome Love Max", "*Yumi Saotome Love Max", false),
    NamedCode("Club Bungei Exp Max", "*Club Bungei Exp Max", false),
    NamedCode("Club Engeki Exp Max", "*Club Engeki Exp Max", false),
    NamedCode("Club Kagaku Exp Max", "*Club Kagaku Exp Max", false),
    NamedCode("Club Bijyutsu Exp Max", "*Club Bijyutsu Exp Max", false),
    NamedCode("Club Music Exp Max", "*Club Music Exp Max", false),
    NamedCode("Club Baseball Exp Max", "*Club Baseball Exp Max", false),
    NamedCode("Club Soccer Exp Max", "*Club Soccer Exp Max", false),
    NamedCode("Club Tennis Exp Max", "*Club Tennis Exp Max", false),
    NamedCode("Club Swimming Exp Max", "*Club Swimming Exp Max", false),
    NamedCode("Club Basketball Exp Max", "*Club Basketball Exp Max", false),
};
constexpr BuiltinCode kJp104[] = {
    NamedCode("Soldier Max", "*Soldier Max", false),
    NamedCode("Gold Max", "*Gold Max", false),
    NamedCode("Kirifuda Max", "*Kirifuda Max", false),
    NamedCode("[R] Battle invincibility", "*[R] Battle invincibility", true),
};
constexpr BuiltinCode kJp105[] = {
    NamedCode("Money Max", "*Money Max", false),
};
constexpr BuiltinCode kJp106[] = {
    NamedCode("Money Max", "*Money Max", false),
};
constexpr BuiltinCode kJp107[] = {
    NamedCode("Money Max", "*Money Max", false),
};
constexpr BuiltinCode kJp108[] = {
    NamedCode("Exp Max", "*Exp Max", false),
    NamedCode("Money Max", "*Money Max", false),
};
constexpr BuiltinCode kJp109[] = {
    NamedCode("Exp Max", "*Exp Max", false),
    NamedCode("Money & Mag Max", "*Money & Mag Max", false),
};
constexpr BuiltinCode kJp110[] = {
    NamedCode("Exp 99 (Main member only)", "*Exp 99 (Main member only)", false),
    NamedCode("Money Max", "*Money Max", false),
};
constexpr BuiltinCode kJp111[] = {
    NamedCode("Life Max", "*Life Max", false),
    NamedCode("Money Max", "*Money Max", false),
    NamedCode("Player 9", "*Player 9", false),
};
constexpr BuiltinCode kJp112[] = {
    NamedCode("Many Exp & Many Gold (Battle End)", "*Many Exp & Many Gold (Battle End)", false),
};
constexpr BuiltinCode kJp113[] = {
    NamedCode("Funds Max", "*Funds Max", false),
};
constexpr BuiltinCode kJp114[] = {
    NamedCode("War Funds & Energy Max", "*War Funds & Energy Max", false),
};
constexpr BuiltinCode kJp115[] = {
    NamedCode("Exp Max", "*Exp Max", false),
    NamedCode("Gold Max", "*Gold Max", false),
};
constexpr BuiltinCode kJp116[] = {
    NamedCode("Exp Max", "*Exp Max", false),
    NamedCode("Gold Max", "*Gold Max", false),
};
constexpr BuiltinCode kJp117[] = {
    NamedCode("Player 9", "*Player 9", false),
    NamedCode("[R] The invincibility", "*[R] The invincibility", true),
};
constexpr BuiltinCode kJp118[] = {
    NamedCode("Player 9", "*Player 9", false),
    NamedCode("[R] The invincibility", "*[R] The invincibility", true),
};
constexpr BuiltinCode kJp119[] = {
    NamedCode("Exp Max", "*Exp Max", false),
};
constexpr BuiltinCode kJp120[] = {
    NamedCode("[R] Life 3", "*[R] Life 3", true),
    NamedCode("Player 99", "*Player 99", false),
};
// Nine bytes of 0x64, which is 100, the number in the entry's name. They fill offsets 0 to 8 of a
// record and leave 9, 0x0A and 0x0B alone.
constexpr CodePair kJp121c1p1[] = {{0x0000, 0x64}, {0x0001, 0x64}, {0x0002, 0x64}, {0x0003, 0x64},
    {0x0004, 0x64}, {0x0005, 0x64}, {0x0006, 0x64}, {0x0007, 0x64}, {0x0008, 0x64}};
// The fill covers 0x0222 to 0x0269, both included: 72 bytes, the same size as 6 records of 12. The
// second step writes 9 bytes in each of 6 records of 0x0C bytes, from 0x02B8 to 0x02F4, 54 bytes
// in all. The three spare bytes per record are why the second area is not a fill as well.
constexpr CodeStep kJp121c1[] = {
    Fill(0x0222, 0x0269, 0x01),
    RecordWrites(0x02B8, 0x000C, 6, kJp121c1p1),
};
// Needs both steps and therefore a count of 2. The names carry conditions for the player, world
// 1-1 in one and another code being off in the other; the table itself does not check them.
constexpr BuiltinCode kJp121[] = {
    {.Name = "All Stage 100 Point (This code uses world 1-1)",
     .ApplyMessage = "*All Stage 100 Point (This code uses world 1-1)", .Apply = kJp121c1, .ApplyCount = 2},
    NamedCode("[R] Star Point 30 (Stage Clear Code Off)", "*[R] Star Point 30 (Stage Clear Code Off)", true),
};
constexpr BuiltinCode kJp122[] = {
    NamedCode("1P Point 5-0 / 40-00", "*1P Point 5-0 / 40-00", false),
    NamedCode("1P Point 40-00", "*1P Point 40-00", false),
};
constexpr BuiltinCode kJp123[] = {
    NamedCode("[R] The half transparency", "*[R] The half transparency", true),
};
constexpr BuiltinCode kJp124[] = {
    NamedCode("[R] The half transparency", "*[R] The half transparency", true),
};
constexpr BuiltinCode kJp125[] = {
    NamedCode("[R] The half transparency", "*[R] The half transparency", true),
};
constexpr BuiltinCode kJp126[] = {
    NamedCode("[R] The invincibility", "*[R] The invincibility", true),
};
constexpr BuiltinCode kJp127[] = {
    NamedCode("[R] Exp & Gold 65536", "*[R] Exp & Gold 65536", true),
};
constexpr BuiltinCode kJp128[] = {
    NamedCode("Player 9", "*Player 9", false),
    NamedCode("[R] Life Full", "*[R] Life Full", true),
};
constexpr BuiltinCode kJp129[] = {
    NamedCode("[R] Life Max", "*[R] Life Max", true),
};
constexpr BuiltinCode kJp130[] = {
    NamedCode("[R] Life Max", "*[R] Life Max", true),
};
// Six entries for three games on one cartridge. The fourth has no [R] and passes false while its
// two counterparts for the other games pass true, so the group is not uniform and should not be
// edited as if it were.
constexpr BuiltinCode kJp131[] = {
    NamedCode("[R] Ninja Ryukenden 1 Life Max", "*[R] Ninja Ryukenden 1 Life Max", true),
    NamedCode("[R] Ninja Ryukenden 2 Life Max", "*[R] Ninja Ryukenden 2 Life Max", true),
    NamedCode("[R] Ninja Ryukenden 3 Life Max", "*[R] Ninja Ryukenden 3 Life Max", true),
    NamedCode("Ninja Ryukenden 1 Half Transparency", "*Ninja Ryukenden 1 Half Transparency", false),
    NamedCode("[R] Ninja Ryukenden 2 Half Transparency", "*[R] Ninja Ryukenden 2 Half Transparency", true),
    NamedCode("[R] Ninja Ryukenden 3 Half Transparency", "*[R] Ninja Ryukenden 3 Half Transparency", true),
};
constexpr BuiltinCode kJp132[] = {
    NamedCode("[R] The invincibility", "*[R] The invincibility", true),
};
// Two neighbouring bytes get 0x09 and a third, 0x80EF, gets 0x02. The different value keeps this
// from being a single fill.
constexpr CodePair kJp133c1p0[] = {{0x80E1, 0x09}, {0x80E2, 0x09}, {0x80EF, 0x02}};
constexpr CodeStep kJp133c1[] = {Writes(kJp133c1p0)};
// The three writes are one step, so both counts are 1.
constexpr BuiltinCode kJp133[] = {
    {.Name = "[R] The invincibility", .ApplyMessage = "*[R] The invincibility", .Apply = kJp133c1,
     .Repeat = kJp133c1, .ApplyCount = 1, .RepeatCount = 1, .TurnsRepeatingOn = 1, .Repeats = 1},
};
constexpr BuiltinCode kJp134[] = {
    NamedCode("[R] The invincibility", "*[R] The invincibility", true),
};
// Two copies of one number: 0x7F, 0x96, 0x98 is 0x98967F, or 9999999, at 0x1DD5 and again at
// 0x1E35, which is 0x60 further on.
constexpr CodePair kJp135c1p0[] = {{0x1DD5, 0x7F}, {0x1DD6, 0x96}, {0x1DD7, 0x98}, {0x1E35, 0x7F},
    {0x1E36, 0x96}, {0x1E37, 0x98}};
// Six writes in one step. Both three-byte numbers have to be complete; a mix of one new and two
// old bytes would be some unrelated amount.
constexpr CodeStep kJp135c1[] = {Writes(kJp135c1p0)};
// The experience is written for two places at once and there is no entry for just one of them.
constexpr BuiltinCode kJp135[] = {
    {.Name = "Exp Max", .ApplyMessage = "*Exp Max", .Apply = kJp135c1, .ApplyCount = 1},
    NamedCode("Gold Max", "*Gold Max", false),
};
// The first four offsets are spaced 0xA0 apart, from 0xF24C to 0xF42C. The last two, 0x0C1A and
// 0xF490, do not fit that spacing, so the six are listed singly and not as records.
constexpr CodePair kJp136c1p0[] = {{0xF24C, 0xFF}, {0xF2EC, 0xFF}, {0xF38C, 0xFF}, {0xF42C, 0xFF},
    {0x0C1A, 0xFF}, {0xF490, 0xFF}};
// One flat list of absolute offsets: there is no base to add, unlike in the record steps.
constexpr CodeStep kJp136c1[] = {Writes(kJp136c1p0)};
// 0xFF, 0xE0, 0xF5, 0x05 is 0x05F5E0FF, or 99999999, at 0x1579 to 0x157C.
constexpr CodePair kJp136c2p0tp0[] = {{0x1579, 0xFF}, {0x157A, 0xE0}, {0x157B, 0xF5}, {0x157C, 0x05}};
// One of the two step lists HeaderVariant below chooses between. It is a full step array of its
// own, so a variant may hold more than one step.
constexpr CodeStep kJp136c2p0t[] = {Writes(kJp136c2p0tp0)};
// The same 99999999 one byte lower, at 0x1578 to 0x157B. Three of the offsets also occur in the
// other list but get different bytes, for example 0x1579 gets 0xE0 here and 0xFF there, so running
// both lists would spoil the number.
constexpr CodePair kJp136c2p0ep0[] = {{0x1578, 0xFF}, {0x1579, 0xE0}, {0x157A, 0xF5}, {0x157B, 0x05}};
// The other choice. Exactly one of the two lists fits a given cartridge, which is why they are not
// simply two steps of the same code.
constexpr CodeStep kJp136c2p0e[] = {Writes(kJp136c2p0ep0)};
// The written \0 is part of the data: the array has 8 elements, six characters, this zero and the
// terminator that the literal adds by itself. Removing it as redundant would shorten the array by
// one.
constexpr char kJp136c2p0b[] = "D2BOBJ\0";
// 0x7FB0 lies 16 bytes before the title at 0x7FC0. The title alone does not tell the variants of
// this game apart, so the step looks at these earlier header bytes as well and takes one of the
// two lists according to them.
constexpr CodeStep kJp136c2[] = {HeaderVariant(0x7FB0, kJp136c2p0b, kJp136c2p0t, kJp136c2p0e)};
// Gold Max has a count of 1 although it refers to two lists of writes, because the choice between
// them happens inside the single HeaderVariant step.
constexpr BuiltinCode kJp136[] = {
    {.Name = "Master Player Status Max", .ApplyMessage = "*Master Player Status Max", .Apply = kJp136c1,
     .ApplyCount = 1},
    {.Name = "Gold Max", .ApplyMessage = "*Gold Max", .Apply = kJp136c2, .ApplyCount = 1},
};
constexpr BuiltinCode kJp137[] = {
    NamedCode("Gold max", "*Gold max", false),
};
// Neighbouring bytes, 0x0C0B and 0x0C0C, the lower one given first.
constexpr CodeCopy kJp138c2p0[] = {{0x0C0B, 0x0C0C}};
// The value comes from the second byte of the pair at the time of the copy, so there is no
// constant to keep up to date.
constexpr CodeStep kJp138c2[] = {Copies(kJp138c2p0)};
// What the entry calls invincibility is one byte refreshed from its neighbour on each repeat.
constexpr BuiltinCode kJp138[] = {
    NamedCode("Gold max", "*Gold max", false),
    {.Name = "[R] The invincibility", .ApplyMessage = "*[R] The invincibility", .Apply = kJp138c2,
     .Repeat = kJp138c2, .ApplyCount = 1, .RepeatCount = 1, .TurnsRepeatingOn = 1, .Repeats = 1},
};
// Two pairs, each 0x0A bytes apart: 0x010E with 0x0104 and 0x0110 with 0x0106. Here the first
// offset of a pair is the higher one, unlike in most of the other copies, so the direction cannot
// be guessed from which offset is larger.
constexpr CodeCopy kJp139c2p0[] = {{0x010E, 0x0104}, {0x0110, 0x0106}};
constexpr CodeStep kJp139c2[] = {Copies(kJp139c2p0)};
// Both copies belong to one step, so the repeating entry has counts of 1.
constexpr BuiltinCode kJp139[] = {
    NamedCode("Exp max", "*Exp max", false),
    {.Name = "[R] Life Full", .ApplyMessage = "*[R] Life Full", .Apply = kJp139c2, .Repeat = kJp139c2,
     .ApplyCount = 1, .RepeatCount = 1, .TurnsRepeatingOn = 1, .Repeats = 1},
};
constexpr BuiltinCode kJp140[] = {
    NamedCode("[R] Life Full", "*[R] Life Full", true),
    NamedCode("[R] The invincibility", "*[R] The invincibility", true),
};
constexpr BuiltinCode kJp141[] = {
    NamedCode("[R] The invincibility", "*[R] The invincibility", true),
};
// The name says 99 and the byte is 0x99, so this game keeps the number as two decimal digits in
// one byte. A binary 99 would be 0x63, as in kJp147c1; mixing up the two forms would show the
// wrong count.
constexpr CodePair kJp142c1p0[] = {{0x0822, 0x99}};
constexpr CodeStep kJp142c1[] = {Writes(kJp142c1p0)};
// The message and the value must agree, and only the digits of 0x99 spell the 99 shown to the
// player.
constexpr BuiltinCode kJp142[] = {
    {.Name = "Player 99", .ApplyMessage = "*Player 99", .Apply = kJp142c1, .ApplyCount = 1},
};
constexpr BuiltinCode kJp143[] = {
    NamedCode("[R] Life Max", "*[R] Life Max", true),
};
constexpr BuiltinCode kJp144[] = {
    NamedCode("[R] 1P Life Max", "*[R] 1P Life Max", true),
    NamedCode("[R] Com Life 0", "*[R] Com Life 0", true),
};
constexpr BuiltinCode kJp145[] = {
    NamedCode("[R] 1P Life Max", "*[R] 1P Life Max", true),
    NamedCode("[R] Com Life 0", "*[R] Com Life 0", true),
};
constexpr BuiltinCode kJp146[] = {
    NamedCode("Player 9", "*Player 9", false),
    NamedCode("[R] The invincibility", "*[R] The invincibility", true),
};
// 0x63 is 99 in plain binary, the other convention than the 0x99 of kJp142c1. Which one applies
// depends on the game and has to be settled per title.
constexpr CodePair kJp147c1p0[] = {{0x1464, 0x63}};
constexpr CodeStep kJp147c1[] = {Writes(kJp147c1p0)};
// The credits are set once and are then used up normally; a refill means applying the entry again.
constexpr BuiltinCode kJp147[] = {
    {.Name = "Credit 99", .ApplyMessage = "*Credit 99", .Apply = kJp147c1, .ApplyCount = 1},
    NamedCode("[R] The invincibility", "*[R] The invincibility", true),
};
constexpr BuiltinCode kJp148[] = {
    NamedCode("[R] 1P Life Max", "*[R] 1P Life Max", true),
    NamedCode("[R] Com Life 0", "*[R] Com Life 0", true),
};
// Two offsets above 0xFFFF, listed with the higher one first. The values 0x05 and 0x10 differ, so
// each needs its own pair.
constexpr CodePair kJp149c2p0[] = {{0x1B790, 0x05}, {0x153F4, 0x10}};
constexpr CodeStep kJp149c2[] = {Writes(kJp149c2p0)};
// The second name tells the player not to use a bomb while it is on. It is independent of the bomb
// entry above it, which has no steps.
constexpr BuiltinCode kJp149[] = {
    NamedCode("[R] Bomb 5", "*[R] Bomb 5", true),
    {.Name = "[R] The invincibility(Not Use Bomb)", .ApplyMessage = "*[R] The invincibility(Not Use Bomb)",
     .Apply = kJp149c2, .Repeat = kJp149c2, .ApplyCount = 1, .RepeatCount = 1, .TurnsRepeatingOn = 1,
     .Repeats = 1},
};
constexpr BuiltinCode kJp150[] = {
    NamedCode("[R] 1P Life Max", "*[R] 1P Life Max", true),
    NamedCode("[R] Com Life 0", "*[R] Com Life 0", true),
};
constexpr BuiltinCode kJp151[] = {
    NamedCode("[R] The invincibility (Type1)", "*[R] The invincibility (Type1)", true),
    NamedCode("[R] The invincibility (Type2)", "*[R] The invincibility (Type2)", true),
};
constexpr BuiltinCode kJp152[] = {
    NamedCode("[R] Life Max", "*[R] Life Max", true),
};
constexpr BuiltinCode kJp153[] = {
    NamedCode("[R] Exp & Gold 65535 (Battle End)", "*[R] Exp & Gold 65535 (Battle End)", true),
};
constexpr BuiltinCode kJp154[] = {
    NamedCode("Player 99", "*Player 99", false),
    NamedCode("[R] Life Max & Extra Punch 9", "*[R] Life Max & Extra Punch 9", true),
};
constexpr BuiltinCode kJp155[] = {
    NamedCode("Player 99", "*Player 99", false),
    NamedCode("[R] Life Max & Extra Punch 99", "*[R] Life Max & Extra Punch 99", true),
};
// The pair is 0x0A bytes apart, 0x0493 and 0x049D.
constexpr CodeCopy kJp156c1p0[] = {{0x0493, 0x049D}};
constexpr CodeStep kJp156c1[] = {Copies(kJp156c1p0)};
// Like its two sequels below, this title gets its full life by a copy. The offsets differ from
// game to game, so each of the three has its own constants.
constexpr BuiltinCode kJp156[] = {
    {.Name = "[R] Life Max", .ApplyMessage = "*[R] Life Max", .Apply = kJp156c1, .Repeat = kJp156c1,
     .ApplyCount = 1, .RepeatCount = 1, .TurnsRepeatingOn = 1, .Repeats = 1},
};
// Only 2 bytes apart here, 0x0120 and 0x0122, against 0x0A in the first game of the series.
constexpr CodeCopy kJp157c1p0[] = {{0x0120, 0x0122}};
constexpr CodeStep kJp157c1[] = {Copies(kJp157c1p0)};
// Repeating is what makes the copy useful: between two repeats the game may lower the byte, and
// the next one brings it back.
constexpr BuiltinCode kJp157[] = {
    {.Name = "[R] Life Max", .ApplyMessage = "*[R] Life Max", .Apply = kJp157c1, .Repeat = kJp157c1,
     .ApplyCount = 1, .RepeatCount = 1, .TurnsRepeatingOn = 1, .Repeats = 1},
};
// 4 bytes apart, 0x0134 and 0x0138. Neither the offsets nor the distance can be carried over from
// the other two games.
constexpr CodeCopy kJp158c1p0[] = {{0x0134, 0x0138}};
constexpr CodeStep kJp158c1[] = {Copies(kJp158c1p0)};
constexpr BuiltinCode kJp158[] = {
    {.Name = "[R] Life Max", .ApplyMessage = "*[R] Life Max", .Apply = kJp158c1, .Repeat = kJp158c1,
     .ApplyCount = 1, .RepeatCount = 1, .TurnsRepeatingOn = 1, .Repeats = 1},
};
constexpr BuiltinCode kJp159[] = {
    NamedCode("[R] 1P Life Max", "*[R] 1P Life Max", true),
    NamedCode("[R] Com Life 0", "*[R] Com Life 0", true),
};
constexpr BuiltinCode kJp160[] = {
    NamedCode("[R] 1P Life Max", "*[R] 1P Life Max", true),
    NamedCode("[R] Com Life 0", "*[R] Com Life 0", true),
    NamedCode("All Character use", "*All Character use", false),
};
constexpr BuiltinCode kJp161[] = {
    NamedCode("[R] 1P Life Max", "*[R] 1P Life Max", true),
    NamedCode("[R] Com Life 0", "*[R] Com Life 0", true),
    NamedCode("Ryo Sakazaki use", "*Ryo Sakazaki use", false),
};
// The entry for the extra character applies only in certain modes, which the name states.
// NamedCode is wrapped over two lines because of the length of its texts; the false on its own
// line is still the repeat flag.
constexpr BuiltinCode kJp162[] = {
    NamedCode("[R] 1P Life Max", "*[R] 1P Life Max", true),
    NamedCode("[R] Com Life 0", "*[R] Com Life 0", true),
    NamedCode("Amakusa Use (Vs Mode & License Paly Only)", "*Amakusa Use (Vs Mode & License Paly Only)",
              false),
};
constexpr BuiltinCode kJp163[] = {
    NamedCode("[R] Time 99.9", "*[R] Time 99.9", true),
};
// Two 16-bit numbers, each low byte first: 0x270F or 9999 at 0x4841, and 0x03E7 or 999 at 0x0717.
constexpr CodePair kJp164c2p0[] = {{0x4841, 0x0F}, {0x4842, 0x27}, {0x0717, 0xE7}, {0x0718, 0x03}};
// The third value has a counterpart in memory and is copied from it: 0x4688 is paired with 0x4687,
// the higher offset first.
constexpr CodeCopy kJp164c2p1[] = {{0x4688, 0x4687}};
// Fixed numbers first, then the copy. The copy does not touch the written offsets, so neither step
// relies on the other having run.
constexpr CodeStep kJp164c2[] = {
    Writes(kJp164c2p0),
    Copies(kJp164c2p1),
};
// Three effects share one entry with two steps; the name lists all three, but the count of 2
// follows the steps and not the effects.
constexpr BuiltinCode kJp164[] = {
    NamedCode("Exp Max", "*Exp Max", false),
    {.Name = "[R] Energy Max & Sentan Max & Point Max",
     .ApplyMessage = "*[R] Energy Max & Sentan Max & Point Max", .Apply = kJp164c2, .Repeat = kJp164c2,
     .ApplyCount = 2, .RepeatCount = 2, .TurnsRepeatingOn = 1, .Repeats = 1},
};
// One byte for the single match. The tag code below contains the same pair and adds a second one.
constexpr CodePair kJp165c1p0[] = {{0x0879, 0xFF}};
constexpr CodeStep kJp165c1[] = {Writes(kJp165c1p0)};
// Adds 0x0A79, exactly 0x0200 above the first offset, for the partner in a tag match.
constexpr CodePair kJp165c3p0[] = {{0x0879, 0xFF}, {0x0A79, 0xFF}};
// A separate array, not an extension of kJp165c1, so that the single-match entry goes on writing
// only one byte.
constexpr CodeStep kJp165c3[] = {Writes(kJp165c3p0)};
// Name and ApplyMessage are independent texts: for the two single-match entries the message leaves
// out the "(Single)" of the name, while the tag entries repeat it in full. Nothing builds one from
// the other, so a renamed entry needs both strings edited.
constexpr BuiltinCode kJp165[] = {
    {.Name = "[R] 1P Life Max (Single)", .ApplyMessage = "*[R] 1P Life Max", .Apply = kJp165c1,
     .Repeat = kJp165c1, .ApplyCount = 1, .RepeatCount = 1, .TurnsRepeatingOn = 1, .Repeats = 1},
    NamedCode("[R] Com Life 0 (Single)", "*[R] Com Life 0", true),
    {.Name = "[R] 1P Life Max (Tag)", .ApplyMessage = "*[R] 1P Life Max (Tag)", .Apply = kJp165c3,
     .Repeat = kJp165c3, .ApplyCount = 1, .RepeatCount = 1, .TurnsRepeatingOn = 1, .Repeats = 1},
    NamedCode("[R] Com Life 0 (Tag)", "*[R] Com Life 0 (Tag)", true),
};
constexpr BuiltinCode kJp166[] = {
    NamedCode("[R] 1P Life Max", "*[R] 1P Life Max", true),
};
// Two pairs with the same inner distance of 6, the second 0x0100 above the first. Both are
// refreshed in one step.
constexpr CodeCopy kJp167c1p0[] = {{0x0B9A, 0x0BA0}, {0x0C9A, 0x0CA0}};
constexpr CodeStep kJp167c1[] = {Copies(kJp167c1p0)};
// The name does not say which player it serves; the step treats both places alike.
constexpr BuiltinCode kJp167[] = {
    {.Name = "[R] Life Max", .ApplyMessage = "*[R] Life Max", .Apply = kJp167c1, .Repeat = kJp167c1,
     .ApplyCount = 1, .RepeatCount = 1, .TurnsRepeatingOn = 1, .Repeats = 1},
};
constexpr BuiltinCode kJp168[] = {
    NamedCode("[R] Life Max", "*[R] Life Max", true),
};
constexpr BuiltinCode kJp169[] = {
    NamedCode("[R] 1P Life full", "*[R] 1P Life full", true),
    NamedCode("Com Life 0", "*Com Life 0", false),
};
constexpr BuiltinCode kJp170[] = {
    NamedCode("[R] 1P Life full", "*[R] 1P Life full", true),
    NamedCode("Com Life 0", "*Com Life 0", false),
};
constexpr BuiltinCode kJp171[] = {
    NamedCode("[R] 1P Life full", "*[R] 1P Life full", true),
    NamedCode("[R] Com Life 0", "*[R] Com Life 0", true),
};
constexpr BuiltinCode kJp172[] = {
    NamedCode("[R] The invincibility", "*[R] The invincibility", true),
};
constexpr BuiltinCode kJp173[] = {
    NamedCode("[R] The invincibility", "*[R] The invincibility", true),
};
constexpr BuiltinCode kJp174[] = {
    NamedCode("[R] The invincibility", "*[R] The invincibility", true),
};
constexpr BuiltinCode kJp175[] = {
    NamedCode("[R] Life Max & Power Max", "*[R] Life Max & Power Max", true),
};
constexpr BuiltinCode kJp176[] = {
    NamedCode("[R] Life Max & Power Max", "*[R] Life Max & Power Max", true),
};
constexpr BuiltinCode kJp177[] = {
    NamedCode("[R] All Player Use", "*[R] All Player Use", true),
    NamedCode("[R] The invincibility", "*[R] The invincibility", true),
};
constexpr BuiltinCode kJp178[] = {
    NamedCode("[R] 1P Life Max", "*[R] 1P Life Max", true),
    NamedCode("[R] Com Life 0", "*[R] Com Life 0", true),
};
constexpr BuiltinCode kJp179[] = {
    NamedCode("[R] 1P Life Max", "*[R] 1P Life Max", true),
    NamedCode("[R] Com Life 0", "*[R] Com Life 0", true),
};
constexpr BuiltinCode kJp180[] = {
    NamedCode("[R] 1P Life Max", "*[R] 1P Life Max", true),
    NamedCode("Player 9", "*Player 9", false),
};
constexpr BuiltinCode kJp181[] = {
    NamedCode("[R] Many Exp & Gold", "*[R] Many Exp & Gold", true),
};
// Ten copies, each between offsets 0x44 apart, such as 0x179A and 0x1756. They form two groups of
// five at every second offset; the second group, from 0x1822, lies 0x88 above the first. The
// distance of 0x44 holds for all ten and is a quick check when an offset is edited.
constexpr CodeCopy kJp182c3p0[] = {{0x179A, 0x1756}, {0x179C, 0x1758}, {0x179E, 0x175A}, {0x17A0, 0x175C},
    {0x17A2, 0x175E}, {0x1822, 0x17DE}, {0x1824, 0x17E0}, {0x1826, 0x17E2}, {0x1828, 0x17E4},
    {0x182A, 0x17E6}};
// Because the groups are only two, the offsets are written out and not expressed as records; 0x88
// would be the stride.
constexpr CodeStep kJp182c3[] = {Copies(kJp182c3p0)};
// The third entry works only in battle, as its name says. It holds the points at a stored copy, so
// they stop falling but are not raised to a fixed number.
constexpr BuiltinCode kJp182[] = {
    NamedCode("[R] Master Player Level Up", "*[R] Master Player Level Up", true),
    NamedCode("Gold Max", "*Gold Max", false),
    {.Name = "[R] Not Down Hp/Sp Point (Battle Only)",
     .ApplyMessage = "*[R] Not Down Hp/Sp Point (Battle Only)", .Apply = kJp182c3, .Repeat = kJp182c3,
     .ApplyCount = 1, .RepeatCount = 1, .TurnsRepeatingOn = 1, .Repeats = 1},
};
constexpr BuiltinCode kJp183[] = {
    NamedCode("Exp Max", "*Exp Max", false),
    NamedCode("Gold Max", "*Gold Max", false),
};
constexpr BuiltinCode kJp184[] = {
    NamedCode("[R] The invincibility", "*[R] The invincibility", true),
    NamedCode("All Player Use", "*All Player Use", false),
};
constexpr BuiltinCode kJp185[] = {
    NamedCode("Exp Max", "*Exp Max", false),
    NamedCode("Gold Max", "*Gold Max", false),
};
// Offsets 0 and 1 with 0x10 and 0x11 are the two halves of a 16-bit number; 0x12 with 0x13 is a
// single byte. The first value has its partner 16 bytes further on, the second right next to it.
constexpr CodeCopy kJp186c1p0[] = {{0x0000, 0x0010}, {0x0001, 0x0011}, {0x0012, 0x0013}};
// Seven records of 0x40 bytes, from 0x27A8 to 0x27A8 + 6 * 0x40 = 0x2928, with three byte copies
// each.
constexpr CodeStep kJp186c1[] = {RecordCopies(0x27A8, 0x0040, 7, kJp186c1p0)};
// Each record is filled from its own bytes, so characters with different maxima are all served by
// one step.
constexpr BuiltinCode kJp186[] = {
    {.Name = "[R] Full Hp & Mp Max", .ApplyMessage = "*[R] Full Hp & Mp Max", .Apply = kJp186c1,
     .Repeat = kJp186c1, .ApplyCount = 1, .RepeatCount = 1, .TurnsRepeatingOn = 1, .Repeats = 1},
};
constexpr BuiltinCode kJp187[] = {
    NamedCode("Player 99", "*Player 99", false),
    NamedCode("[R] The invincibility & Fire Makimono Max", "*[R] The invincibility & Fire Makimono Max", true),
};
constexpr BuiltinCode kJp188[] = {
    NamedCode("[R] Life Full", "*[R] Life Full", true),
};
constexpr BuiltinCode kJp189[] = {
    NamedCode("[R] Life Full", "*[R] Life Full", true),
};
constexpr BuiltinCode kJp190[] = {
    NamedCode("[R] Life Full", "*[R] Life Full", true),
};
constexpr BuiltinCode kJp191[] = {
    NamedCode("[R] Life Full", "*[R] Life Full", true),
};
constexpr BuiltinCode kJp192[] = {
    NamedCode("[R] Life Full", "*[R] Life Full", true),
};
constexpr BuiltinCode kJp193[] = {
    NamedCode("[R] Life Full", "*[R] Life Full", true),
};
constexpr BuiltinCode kJp194[] = {
    NamedCode("[R] Life Full", "*[R] Life Full", true),
};
constexpr BuiltinCode kJp195[] = {
    NamedCode("[R] Life Full", "*[R] Life Full", true),
};
constexpr BuiltinCode kJp196[] = {
    NamedCode("[R] Life Full", "*[R] Life Full", true),
};
constexpr BuiltinCode kJp197[] = {
    NamedCode("[R] Life Full", "*[R] Life Full", true),
};
constexpr BuiltinCode kJp198[] = {
    NamedCode("[R] Life Full", "*[R] Life Full", true),
};
constexpr BuiltinCode kJp199[] = {
    NamedCode("[R] Life Full", "*[R] Life Full", true),
};
constexpr BuiltinCode kJp200[] = {
    NamedCode("[R] Life Full", "*[R] Life Full", true),
};
constexpr BuiltinCode kJp201[] = {
    NamedCode("[R] Life Full", "*[R] Life Full", true),
};
constexpr BuiltinCode kJp202[] = {
    NamedCode("[R] Life Full", "*[R] Life Full", true),
};
constexpr BuiltinCode kJp203[] = {
    NamedCode("[R] Life Full", "*[R] Life Full", true),
};
constexpr BuiltinCode kJp204[] = {
    NamedCode("[R] Life Full", "*[R] Life Full", true),
};
// A 16-bit copy in two halves: 0x00C5 and 0x00C6 with 0x00C7 and 0x00C8. No offset occurs on both
// sides, so the order of the two pairs does not matter.
constexpr CodeCopy kJp205c2p0[] = {{0x00C5, 0x00C7}, {0x00C6, 0x00C8}};
constexpr CodeStep kJp205c2[] = {Copies(kJp205c2p0)};
// The first entry is a name only; the life code below it is the one that acts, and it acts again
// on each repeat.
constexpr BuiltinCode kJp205[] = {
    NamedCode("Evo Point Max", "*Evo Point Max", false),
    {.Name = "[R] Life Full", .ApplyMessage = "*[R] Life Full", .Apply = kJp205c2, .Repeat = kJp205c2,
     .ApplyCount = 1, .RepeatCount = 1, .TurnsRepeatingOn = 1, .Repeats = 1},
};
// The same layout as in kJp205c2 at other offsets: low and high byte, each 2 below its partner.
constexpr CodeCopy kJp206c2p0[] = {{0x08C2, 0x08C4}, {0x08C3, 0x08C5}};
constexpr CodeStep kJp206c2[] = {Copies(kJp206c2p0)};
// Both halves of the number are copied in one step, so the entry counts 1 step though it moves 2
// bytes.
constexpr BuiltinCode kJp206[] = {
    NamedCode("Gold Max", "*Gold Max", false),
    {.Name = "[R] Life Full", .ApplyMessage = "*[R] Life Full", .Apply = kJp206c2, .Repeat = kJp206c2,
     .ApplyCount = 1, .RepeatCount = 1, .TurnsRepeatingOn = 1, .Repeats = 1},
};
constexpr BuiltinCode kJp207[] = {
    NamedCode("[R] Many Exp & Gold (Battle End)", "*[R] Many Exp & Gold (Battle End)", true),
};
constexpr BuiltinCode kJp208[] = {
    NamedCode("Exp Max", "*Exp Max", false),
    NamedCode("Money Max", "*Money Max", false),
};
constexpr BuiltinCode kJp209[] = {
    NamedCode("[R] Time stop", "*[R] Time stop", true),
};
constexpr BuiltinCode kJp210[] = {
    NamedCode("[R] Time stop", "*[R] Time stop", true),
};
constexpr BuiltinCode kJp211[] = {
    NamedCode("[R] Time stop", "*[R] Time stop", true),
};
constexpr BuiltinCode kJp212[] = {
    NamedCode("[R] Time stop", "*[R] Time stop", true),
};
constexpr BuiltinCode kJp213[] = {
    NamedCode("[R] Time stop & Heart 5", "*[R] Time stop & Heart 5", true),
};
constexpr BuiltinCode kJp214[] = {
    NamedCode("[R] Time stop & Heart 5", "*[R] Time stop & Heart 5", true),
};
constexpr BuiltinCode kJp215[] = {
    NamedCode("[R] Time stop", "*[R] Time stop", true),
};
constexpr BuiltinCode kJp216[] = {
    NamedCode("[R] Ball Max & Player 9", "*[R] Ball Max & Player 9", true),
};
constexpr BuiltinCode kJp217[] = {
    NamedCode("[R] Life Full", "*[R] Life Full", true),
};
// The record base used with these pairs is 0, so unlike in the other record steps the offsets are
// absolute ones.
constexpr CodeCopy kJp218c1p0[] = {{0x0BBA, 0x1845}, {0x0BBB, 0x1846}};
// Stride 2 and count 3 move the 16-bit pair along twice: 0x0BBA with 0x1845, then 0x0BBC with
// 0x1847, then 0x0BBE with 0x1849. The result is six byte copies, three numbers held next to each
// other.
constexpr CodeStep kJp218c1[] = {RecordCopies(0x0000, 0x0002, 3, kJp218c1p0)};
// Three numbers are refreshed at a time, although the pair list shows only one; the rest comes
// from the stride and the count of the step.
constexpr BuiltinCode kJp218[] = {
    {.Name = "[R] Life Full", .ApplyMessage = "*[R] Life Full", .Apply = kJp218c1, .Repeat = kJp218c1,
     .ApplyCount = 1, .RepeatCount = 1, .TurnsRepeatingOn = 1, .Repeats = 1},
};
// Two neighbouring bytes, 0x0FB5 and 0x0FB6.
constexpr CodeCopy kJp219c1p0[] = {{0x0FB5, 0x0FB6}};
constexpr CodeStep kJp219c1[] = {Copies(kJp219c1p0)};
// Complete repeating entry around a single byte copy.
constexpr BuiltinCode kJp219[] = {
    {.Name = "[R] Life Full", .ApplyMessage = "*[R] Life Full", .Apply = kJp219c1, .Repeat = kJp219c1,
     .ApplyCount = 1, .RepeatCount = 1, .TurnsRepeatingOn = 1, .Repeats = 1},
};
// Read as 16-bit numbers, 0x0D36 holds 0xFFFE (65534) and 0x0D38 holds 0xFFFF (65535). The first
// is one short of the maximum, so these four bytes must not be merged into one fill with 0xFF.
constexpr CodePair kJp220c1p0[] = {{0x0D36, 0xFE}, {0x0D37, 0xFF}, {0x0D39, 0xFF}, {0x0D38, 0xFF}};
constexpr CodeStep kJp220c1[] = {Writes(kJp220c1p0)};
// The values take effect at the end of a battle, as the name says, so they have to be still in
// place at that moment. That is why the writes are repeated.
constexpr BuiltinCode kJp220[] = {
    {.Name = "[R] Many Exp & Gold (Battle End)", .ApplyMessage = "*[R] Many Exp & Gold (Battle End)",
     .Apply = kJp220c1, .Repeat = kJp220c1, .ApplyCount = 1, .RepeatCount = 1, .TurnsRepeatingOn = 1,
     .Repeats = 1},
};
constexpr BuiltinCode kJp221[] = {
    NamedCode("[R] Life Full", "*[R] Life Full", true),
};
constexpr BuiltinCode kJp222[] = {
    NamedCode("[R] 1P Life Max", "*[R] 1P Life Max", true),
    NamedCode("[R] Com Life 0", "*[R] Com Life 0", true),
};
constexpr BuiltinCode kJp223[] = {
    NamedCode("[R] 1P Life Max", "*[R] 1P Life Max", true),
    NamedCode("[R] Com Life 0", "*[R] Com Life 0", true),
};
// A small fixed number, 3, and not a copy: this title's full life is a constant.
constexpr CodePair kJp224c1p0[] = {{0x02EC, 0x03}};
constexpr CodeStep kJp224c1[] = {Writes(kJp224c1p0)};
// The name says "Life Max" and the message "Life Full". The two strings are separate data, so a
// search for one text will not find both.
constexpr BuiltinCode kJp224[] = {
    {.Name = "[R] 1P Life Max", .ApplyMessage = "*[R] 1P Life Full", .Apply = kJp224c1, .Repeat = kJp224c1,
     .ApplyCount = 1, .RepeatCount = 1, .TurnsRepeatingOn = 1, .Repeats = 1},
};
constexpr BuiltinCode kJp225[] = {
    NamedCode("[R] Life Max", "*[R] Life Max", true),
};
// Zero is written to one byte of the opponent.
constexpr CodePair kJp226c2p0[] = {{0x0865, 0x00}};
constexpr CodeStep kJp226c2[] = {Writes(kJp226c2p0)};
// The player's entry repeats but the opponent's does not: one write of 0 is applied and not kept
// up, so it has neither [R] nor a Repeat.
constexpr BuiltinCode kJp226[] = {
    NamedCode("[R] 1P Life Max", "*[R] 1P Life Max", true),
    {.Name = "Com Life 0", .ApplyMessage = "*Com Life 0", .Apply = kJp226c2, .ApplyCount = 1},
};
constexpr BuiltinCode kJp227[] = {
    NamedCode("[R] Life 255", "*[R] Life 255", true),
};
// Three offsets at a distance of 4, but with different values: 0xA1 in the first and 0x58 in the
// other two.
constexpr CodePair kJp228c1p0[] = {{0x04F9, 0xA1}, {0x04FD, 0x58}, {0x0501, 0x58}};
constexpr CodeStep kJp228c1[] = {Writes(kJp228c1p0)};
// All three bytes are refreshed together; there is no separate switch for the one that differs.
constexpr BuiltinCode kJp228[] = {
    {.Name = "[R] 1P Life Max", .ApplyMessage = "*[R] 1P Life Max", .Apply = kJp228c1, .Repeat = kJp228c1,
     .ApplyCount = 1, .RepeatCount = 1, .TurnsRepeatingOn = 1, .Repeats = 1},
    NamedCode("[R] Com Life 0", "*[R] Com Life 0", true),
};
constexpr BuiltinCode kJp229[] = {
    NamedCode("[R] 1P Life Max", "*[R] 1P Life Max", true),
    NamedCode("[R] Com Life 0", "*[R] Com Life 0", true),
};
constexpr BuiltinCode kJp230[] = {
    NamedCode("[R] 1P Life Max", "*[R] 1P Life Max", true),
    NamedCode("[R] Com Life 0", "*[R] Com Life 0", true),
};
constexpr BuiltinCode kJp231[] = {
    NamedCode("[R] Time stop", "*[R] Time stop", true),
};
constexpr BuiltinCode kJp232[] = {
    NamedCode("[R] Life Max", "*[R] Life Max", true),
};
constexpr BuiltinCode kJp233[] = {
    NamedCode("[R] Life Max", "*[R] Life Max", true),
};
constexpr BuiltinCode kJp234[] = {
    NamedCode("[R] Life Max", "*[R] Life Max", true),
};
constexpr BuiltinCode kJp235[] = {
    NamedCode("[R] Life Max", "*[R] Life Max", true),
};
constexpr BuiltinCode kJp236[] = {
    NamedCode("[R] Life Max", "*[R] Life Max", true),
};
// Written once when the code is chosen: 0x80 to both offsets, which are 0x14 apart.
constexpr CodePair kJp237c1p0[] = {{0x1E25, 0x80}, {0x1E39, 0x80}};
// Used only as the Apply step. The repeated writes are in the array with the r at the end.
constexpr CodeStep kJp237c1[] = {Writes(kJp237c1p0)};
// Same two offsets, but the value for the repeats is 0x9C. A change to the offsets has to be made
// in both lists, or the first and the later writes would reach different bytes.
constexpr CodePair kJp237c1rp0[] = {{0x1E25, 0x9C}, {0x1E39, 0x9C}};
// Used only as the Repeat step.
constexpr CodeStep kJp237c1r[] = {Writes(kJp237c1rp0)};
// The one entry here whose Repeat is not its Apply array: choosing the code writes 0x80, and from
// the first repeat on the bytes are held at 0x9C. Do not fold the two arrays into one on the
// assumption that they are alike.
constexpr BuiltinCode kJp237[] = {
    {.Name = "[R] Life Max", .ApplyMessage = "*[R] Life Max", .Apply = kJp237c1, .Repeat = kJp237c1r,
     .ApplyCount = 1, .RepeatCount = 1, .TurnsRepeatingOn = 1, .Repeats = 1},
};
constexpr BuiltinCode kJp238[] = {
    NamedCode("[R] Life Max", "*[R] Life Max", true),
};
constexpr BuiltinCode kJp239[] = {
    NamedCode("[R] Life Max", "*[R] Life Max", true),
    NamedCode("[R] 1P Life max & Com Life 0", "*[R] 1P Life max & Com Life 0", true),
};
// The value 5 is the number in the entry's name, at an offset above 0xFFFF.
constexpr CodePair kJp240c1p0[] = {{0x1ABBE, 0x05}};
constexpr CodeStep kJp240c1[] = {Writes(kJp240c1p0)};
// Repeated, so the number is brought back to 5 and does not merely start there.
constexpr BuiltinCode kJp240[] = {
    {.Name = "[R] Player 5", .ApplyMessage = "*[R] Player 5", .Apply = kJp240c1, .Repeat = kJp240c1,
     .ApplyCount = 1, .RepeatCount = 1, .TurnsRepeatingOn = 1, .Repeats = 1},
};
constexpr BuiltinCode kJp241[] = {
    NamedCode("[R] Exp & Gold 65536 (Battle End)", "*[R] Exp & Gold 65536 (Battle End)", true),
};
constexpr BuiltinCode kJp242[] = {
    NamedCode("[R] The invincibility", "*[R] The invincibility", true),
};
constexpr BuiltinCode kJp243[] = {
    NamedCode("[R] Life Max", "*[R] Life Max", true),
};
// The two offsets lie 0x0300 apart.
constexpr CodeCopy kJp244c1p0[] = {{0x1786, 0x1A86}};
constexpr CodeStep kJp244c1[] = {Copies(kJp244c1p0)};
// The texts end in a percent sign. No Format is set, so it is ordinary text; if a format were ever
// added, the sign would have to be doubled as in printf strings.
constexpr BuiltinCode kJp244[] = {
    {.Name = "[R] Quiz Point 100%", .ApplyMessage = "*[R] Quiz Point 100%", .Apply = kJp244c1,
     .Repeat = kJp244c1, .ApplyCount = 1, .RepeatCount = 1, .TurnsRepeatingOn = 1, .Repeats = 1},
};
constexpr BuiltinCode kJp245[] = {
    NamedCode("[R] The invincibility", "*[R] The invincibility", true),
};
constexpr BuiltinCode kJp246[] = {
    NamedCode("[R] Life Max", "*[R] Life Max", true),
};
// Five consecutive bytes, 0x0008 to 0x000C, with three different values. The offsets count from
// the start of the save memory and not of work memory, so 0x0008 here has nothing to do with an
// offset 0x0008 in another list.
constexpr CodePair kJp247c2p0[] = {{0x0008, 0x01}, {0x0009, 0xFF}, {0x000A, 0x0F}, {0x000B, 0x01},
    {0x000C, 0x01}};
// Goes to the save memory through its own step kind. With plain Writes the same offsets would hit
// unrelated bytes of work memory.
constexpr CodeStep kJp247c2[] = {SaveRamWrites(kJp247c2p0)};
// The completed rooms are written to the save memory, so they stay with the saved game and the
// code need not repeat.
constexpr BuiltinCode kJp247[] = {
    NamedCode("Money Max", "*Money Max", false),
    {.Name = "Girls Rooms Complete", .ApplyMessage = "*Girls Rooms Complete", .Apply = kJp247c2,
     .ApplyCount = 1},
};
constexpr BuiltinCode kJp248[] = {
    NamedCode("My Point 99900", "*My Point 99900", false),
};
// 0x0F, 0x27 is 9999, while the name promises 999900. The number kept in memory is therefore in
// units of 100: 9999 * 100 = 999900.
constexpr CodePair kJp249c1p0[] = {{0x05C5, 0x0F}, {0x05C6, 0x27}};
constexpr CodeStep kJp249c1[] = {Writes(kJp249c1p0)};
// To offer another amount, divide it by 100 before splitting it into bytes; 65535 would be the
// most two bytes can hold.
constexpr BuiltinCode kJp249[] = {
    {.Name = "My Point 999900", .ApplyMessage = "*My Point 999900", .Apply = kJp249c1, .ApplyCount = 1},
};
constexpr BuiltinCode kJp250[] = {
    NamedCode("[R] 1P Life 3", "*[R] 1P Life 3", true),
};
constexpr BuiltinCode kJp251[] = {
    NamedCode("[R] 1P Life 9", "*[R] 1P Life 9", true),
};
constexpr BuiltinCode kJp252[] = {
    NamedCode("[R] Player 9", "*[R] Player 9", true),
};
// Four consecutive bytes, each paired with the one 7 further on: 3 with 0x0A up to 6 with 0x0D.
// The two ranges do not overlap, so the pairs can run in any order.
constexpr CodeCopy kJp253c1p0[] = {{0x0003, 0x000A}, {0x0004, 0x000B}, {0x0005, 0x000C}, {0x0006, 0x000D}};
// Eight records of 0x20 bytes, from 0x0B00 to 0x0BE0. The first reaches bytes 0x0B03 to 0x0B06 and
// 0x0B0A to 0x0B0D, the last 0x0BE3 to 0x0BE6 and 0x0BEA to 0x0BED.
constexpr CodeStep kJp253c1[] = {RecordCopies(0x0B00, 0x0020, 8, kJp253c1p0)};
// Two values per record are covered by the four byte copies, which is why a single entry serves
// both names.
constexpr BuiltinCode kJp253[] = {
    {.Name = "[R] Hp Full & Ki Full", .ApplyMessage = "*[R] Hp Full & Ki Full", .Apply = kJp253c1,
     .Repeat = kJp253c1, .ApplyCount = 1, .RepeatCount = 1, .TurnsRepeatingOn = 1, .Repeats = 1},
};
constexpr BuiltinCode kJp254[] = {
    NamedCode("[R] Player Life Full", "*[R] Player Life Full", true),
    NamedCode("[R] Enemy Life Zero", "*[R] Enemy Life Zero", true),
};
constexpr BuiltinCode kJp255[] = {
    NamedCode("[R] Player Life Full & Shot Full", "*[R] Player Life Full & Shot Full", true),
};
constexpr BuiltinCode kJp256[] = {
    NamedCode("[R] Com Point 0", "*[R] Com Point 0", true),
};
// The name combines three effects, and the long texts push the flag to a line of its own; it is
// still the third argument of NamedCode.
constexpr BuiltinCode kJp257[] = {
    NamedCode("[R] Life Full", "*[R] Life Full", true),
};
constexpr BuiltinCode kJp258[] = {
    NamedCode("[R] Life Full & Half Transparency & Player 9", "*[R] Life Full & Half Transparency & Player 9",
              true),
};
constexpr BuiltinCode kJp259[] = {
    NamedCode("[R] Life Full", "*[R] Life Full", true),
};
constexpr BuiltinCode kJp260[] = {
    NamedCode("[R] 1P Life Full", "*[R] 1P Life Full", true),
    NamedCode("[R] Com Life 0", "*[R] Com Life 0", true),
};
constexpr BuiltinCode kJp261[] = {
    NamedCode("[R] 1P Life Full", "*[R] 1P Life Full", true),
    NamedCode("[R] Com Life 0", "*[R] Com Life 0", true),
    NamedCode("[R] 1P Life Full & Com Life 0", "*[R] 1P Life Full & Com Life 0", true),
};
constexpr BuiltinCode kJp262[] = {
    NamedCode("[R] 1P Life Full", "*[R] 1P Life Full", true),
    NamedCode("[R] Com Life 0", "*[R] Com Life 0", true),
    NamedCode("[R] 1P Life Full & Com Life 0", "*[R] 1P Life Full & Com Life 0", true),
};
constexpr BuiltinCode kJp263[] = {
    NamedCode("[R] 1P Life Full", "*[R] 1P Life Full", true),
    NamedCode("[R] Com Life 0", "*[R] Com Life 0", true),
};
constexpr BuiltinCode kJp264[] = {
    NamedCode("[R] 1P Life Full", "*[R] 1P Life Full", true),
    NamedCode("[R] Com Life 0", "*[R] Com Life 0", true),
};
constexpr BuiltinCode kJp265[] = {
    NamedCode("[R] 1P Life Full", "*[R] 1P Life Full", true),
};
constexpr BuiltinCode kJp266[] = {
    NamedCode("[R] 1P Life Full", "*[R] 1P Life Full", true),
};
constexpr BuiltinCode kJp267[] = {
    NamedCode("[R] 1P Life Full", "*[R] 1P Life Full", true),
};
constexpr BuiltinCode kJp268[] = {
    NamedCode("[R] Exp 65535", "*[R] Exp 65535", true),
};
constexpr BuiltinCode kJp269[] = {
    NamedCode("[R] 1P Life Full", "*[R] 1P Life Full", true),
    NamedCode("[R] Com Life 0", "*[R] Com Life 0", true),
};
constexpr BuiltinCode kJp270[] = {
    NamedCode("[R] 1P Life Full", "*[R] 1P Life Full", true),
    NamedCode("[R] Com Life 0", "*[R] Com Life 0", true),
    NamedCode("Geese Use (Vs Mode Only)", "*Geese Use (Vs Mode Only)", false),
};
constexpr BuiltinCode kJp271[] = {
    NamedCode("[R] 1P Life Full", "*[R] 1P Life Full", true),
    NamedCode("[R] Com Life 0", "*[R] Com Life 0", true),
    NamedCode("All Character Use", "*All Character Use", false),
};
// 0x50 is 80. The next title uses the same offset and value but keeps its own constants, so each
// can be changed alone.
constexpr CodePair kJp272c1p0[] = {{0x0740, 0x50}};
constexpr CodeStep kJp272c1[] = {Writes(kJp272c1p0)};
// The name carries no [R], and the entry gives only Apply with a count of 1, no Repeat steps.
constexpr BuiltinCode kJp272[] = {
    {.Name = "1P Life Full", .ApplyMessage = "*1P Life Full", .Apply = kJp272c1, .ApplyCount = 1,
     .TurnsRepeatingOn = 1},
};
// Equal to the pair of the title before it. The duplicate keeps the two titles independent of each
// other.
constexpr CodePair kJp273c1p0[] = {{0x0740, 0x50}};
constexpr CodeStep kJp273c1[] = {Writes(kJp273c1p0)};
constexpr BuiltinCode kJp273[] = {
    {.Name = "1P Life Full", .ApplyMessage = "*1P Life Full", .Apply = kJp273c1, .ApplyCount = 1,
     .TurnsRepeatingOn = 1},
};
constexpr BuiltinCode kJp274[] = {
    NamedCode("[R] 1P Life Full", "*[R] 1P Life Full", true),
    NamedCode("[R] Com Life 0", "*[R] Com Life 0", true),
};
constexpr BuiltinCode kJp275[] = {
    NamedCode("[R] Life Full", "*[R] Life Full", true),
};
constexpr BuiltinCode kJp276[] = {
    NamedCode("[R] 1P Goal", "*[R] 1P Goal", true),
};
constexpr BuiltinCode kJp277[] = {
    NamedCode("[R] 1P Life Full", "*[R] 1P Life Full", true),
    NamedCode("[R] Com Life 0", "*[R] Com Life 0", true),
};
// A 16-bit copy in two halves, both 0x48 apart: 0x1E86 with 0x1ECE and 0x1E87 with 0x1ECF.
constexpr CodeCopy kJp278c1p0[] = {{0x1E86, 0x1ECE}, {0x1E87, 0x1ECF}};
constexpr CodeStep kJp278c1[] = {Copies(kJp278c1p0)};
// Copying both halves avoids a mixed number when the maximum is above 255.
constexpr BuiltinCode kJp278[] = {
    {.Name = "[R] 1P Life Full", .ApplyMessage = "*[R] 1P Life Full", .Apply = kJp278c1, .Repeat = kJp278c1,
     .ApplyCount = 1, .RepeatCount = 1, .TurnsRepeatingOn = 1, .Repeats = 1},
};
constexpr BuiltinCode kJp279[] = {
    NamedCode("[R] Life Full & Player 9", "*[R] Life Full & Player 9", true),
};
constexpr BuiltinCode kJp280[] = {
    NamedCode("Leader Exp 65534", "*Leader Exp 65534", false),
    NamedCode("[R] Money & Mag Max (Battle End)", "*[R] Money & Mag Max (Battle End)", true),
};
constexpr BuiltinCode kJp281[] = {
    NamedCode("[R] Exp 100 (Battle End)", "*[R] Exp 100 (Battle End)", true),
    NamedCode("[R] Money & Mag Max (Battle End)", "*[R] Money & Mag Max (Battle End)", true),
};
constexpr BuiltinCode kJp282[] = {
    NamedCode("[R] 1P Life Max", "*[R] 1P Life Max", true),
    NamedCode("[R] Com Life 0", "*[R] Com Life 0", true),
};
constexpr BuiltinCode kJp283[] = {
    NamedCode("[R] 1P Life Full", "*[R] 1P Life Full", true),
};
// 999999 once more, as 0x0F423F low byte first, but here with record offsets 0 to 2 and no
// absolute ones.
constexpr CodePair kJp284c1p0[] = {{0x0000, 0x3F}, {0x0001, 0x42}, {0x0002, 0x0F}};
// Five records of 0xE0 bytes: 0x087D, 0x095D, 0x0A3D, 0x0B1D and 0x0BFD.
constexpr CodeStep kJp284c1[] = {RecordWrites(0x087D, 0x00E0, 5, kJp284c1p0)};
// A one-time code for all five records; experience gained afterwards is counted by the game as
// usual.
constexpr BuiltinCode kJp284[] = {
    {.Name = "Exp Max", .ApplyMessage = "*Exp Max", .Apply = kJp284c1, .ApplyCount = 1},
    NamedCode("Gold Max", "*Gold Max", false),
};
// 0x0A65 to 0x0A6E, both included, is 10 bytes.
constexpr CodeStep kJp285c1[] = {Fill(0x0A65, 0x0A6E, 0xFF)};
// The experience code repeats, in contrast to the one-time code in the title before it, so the ten
// bytes are held at 0xFF and not just started there.
constexpr BuiltinCode kJp285[] = {
    {.Name = "[R] Many Exp", .ApplyMessage = "*[R] Many Exp", .Apply = kJp285c1, .Repeat = kJp285c1,
     .ApplyCount = 1, .RepeatCount = 1, .TurnsRepeatingOn = 1, .Repeats = 1},
    NamedCode("Gold Max", "*Gold Max", false),
};
constexpr BuiltinCode kJp286[] = {
    NamedCode("[R] 1P Life Max", "*[R] 1P Life Max", true),
    NamedCode("[R] Com Life 0", "*[R] Com Life 0", true),
};
constexpr BuiltinCode kJp287[] = {
    NamedCode("[R] 1P Life Max", "*[R] 1P Life Max", true),
    NamedCode("[R] Com Life 0", "*[R] Com Life 0", true),
};
constexpr BuiltinCode kJp288[] = {
    NamedCode("[R] The invincibility", "*[R] The invincibility", true),
};
constexpr BuiltinCode kJp289[] = {
    NamedCode("[R] 1P Life Full", "*[R] 1P Life Full", true),
};
// Two bytes 0x2C apart, both held at 1. The second one, 0x09CA, is also the byte the clean-up for
// this cartridge tests and resets.
constexpr CodePair kJp290c3p0[] = {{0x099E, 0x01}, {0x09CA, 0x01}};
constexpr CodeStep kJp290c3[] = {Writes(kJp290c3p0)};
// Three games share this cartridge and each entry names the one it is for. Work memory is used
// differently by each of them, which is why the clean-up row for this title checks the byte before
// it writes.
constexpr BuiltinCode kJp290[] = {
    NamedCode("[R] The invincibility (Star Soldier)", "*[R] The invincibility (Star Soldier)", true),
    NamedCode("[R] Life Full (Hector 87)", "*[R] Life Full (Hector 87)", true),
    {.Name = "[R] The invincibility (Starforce)", .ApplyMessage = "*[R] The invincibility (Starforce)",
     .Apply = kJp290c3, .Repeat = kJp290c3, .ApplyCount = 1, .RepeatCount = 1, .TurnsRepeatingOn = 1,
     .Repeats = 1},
};
constexpr BuiltinCode kJp291[] = {
    NamedCode("[R] 1P Life Full", "*[R] 1P Life Full", true),
};
constexpr BuiltinCode kJp292[] = {
    NamedCode("[R] 1P Life Full", "*[R] 1P Life Full", true),
};
constexpr BuiltinCode kJp293[] = {
    NamedCode("[R] 1P Life Full", "*[R] 1P Life Full", true),
};
constexpr BuiltinCode kJp294[] = {
    NamedCode("[R] 1P Life Full", "*[R] 1P Life Full", true),
};
constexpr BuiltinCode kJp295[] = {
    NamedCode("[R] 1P Life Full", "*[R] 1P Life Full", true),
};
constexpr BuiltinCode kJp296[] = {
    NamedCode("[R] 1P Life Full", "*[R] 1P Life Full", true),
};
constexpr BuiltinCode kJp297[] = {
    NamedCode("[R] 1P Life Full", "*[R] 1P Life Full", true),
};
constexpr BuiltinCode kJp298[] = {
    NamedCode("[R] 1P Life Full", "*[R] 1P Life Full", true),
};
constexpr BuiltinCode kJp299[] = {
    NamedCode("[R] 1P Life Full", "*[R] 1P Life Full", true),
};
constexpr BuiltinCode kJp300[] = {
    NamedCode("[R] Time Max", "*[R] Time Max", true),
};
constexpr BuiltinCode kJp301[] = {
    NamedCode("[R] 1P Life Full", "*[R] 1P Life Full", true),
};
constexpr BuiltinCode kJp302[] = {
    NamedCode("[R] 1P Life Full", "*[R] 1P Life Full", true),
};
constexpr BuiltinCode kJp303[] = {
    NamedCode("[R] 1P Life Full", "*[R] 1P Life Full", true),
};
constexpr BuiltinCode kJp304[] = {
    NamedCode("[R] 1P Life Full", "*[R] 1P Life Full", true),
};
constexpr BuiltinCode kJp305[] = {
    NamedCode("[R] 1P Life Full", "*[R] 1P Life Full", true),
};
constexpr BuiltinCode kJp306[] = {
    NamedCode("[R] 1P Life Full", "*[R] 1P Life Full", true),
    NamedCode("[R] Com Life 0", "*[R] Com Life 0", true),
};
constexpr BuiltinCode kJp307[] = {
    NamedCode("[R] The invincibility", "*[R] The invincibility", true),
    NamedCode("[R] Stage Clear", "*[R] Stage Clear", true),
};
constexpr BuiltinCode kJp308[] = {
    NamedCode("Exp Max & Sen Max (Battle End)", "*Exp Max & Sen Max (Battle End)", false),
};
// Neighbouring bytes, 0x009F and 0x00A0, in the lowest page of memory.
constexpr CodeCopy kJp309c1p0[] = {{0x009F, 0x00A0}};
constexpr CodeStep kJp309c1[] = {Copies(kJp309c1p0)};
// The copy reads the second byte afresh on each repeat.
constexpr BuiltinCode kJp309[] = {
    {.Name = "[R] 1P Life Full", .ApplyMessage = "*[R] 1P Life Full", .Apply = kJp309c1, .Repeat = kJp309c1,
     .ApplyCount = 1, .RepeatCount = 1, .TurnsRepeatingOn = 1, .Repeats = 1},
};
constexpr BuiltinCode kJp310[] = {
    NamedCode("[R] 1P Life Full", "*[R] 1P Life Full", true),
    NamedCode("[R] Com Life 0", "*[R] Com Life 0", true),
};
constexpr BuiltinCode kJp311[] = {
    NamedCode("[R] 1P Life Full", "*[R] 1P Life Full", true),
    NamedCode("[R] Com Life 0", "*[R] Com Life 0", true),
};
constexpr BuiltinCode kJp312[] = {
    NamedCode("[R] 1P Life Full", "*[R] 1P Life Full", true),
    NamedCode("[R] Com Life 0", "*[R] Com Life 0", true),
};
constexpr BuiltinCode kJp313[] = {
    NamedCode("[R] 1P Life Full", "*[R] 1P Life Full", true),
    NamedCode("[R] Com Life 0", "*[R] Com Life 0", true),
};
constexpr BuiltinCode kJp314[] = {
    NamedCode("[R] 1P Life Full", "*[R] 1P Life Full", true),
};
constexpr BuiltinCode kJp315[] = {
    NamedCode("[R] 1P Life Full", "*[R] 1P Life Full", true),
};
constexpr BuiltinCode kJp316[] = {
    NamedCode("[R] 1P Life Full", "*[R] 1P Life Full", true),
};
constexpr BuiltinCode kJp317[] = {
    NamedCode("[R] 1P Life Full", "*[R] 1P Life Full", true),
    NamedCode("[R] Com Life 0", "*[R] Com Life 0", true),
};
constexpr BuiltinCode kJp318[] = {
    NamedCode("[R] The invincibility", "*[R] The invincibility", true),
};
constexpr BuiltinCode kJp319[] = {
    NamedCode("[R] The invincibility", "*[R] The invincibility", true),
};
constexpr BuiltinCode kJp320[] = {
    NamedCode("[R] 1P Life Full", "*[R] 1P Life Full", true),
    NamedCode("[R] Com Life 0", "*[R] Com Life 0", true),
};
// A fixed 0x82, or 130, is held; there is no copy from a maximum here.
constexpr CodePair kJp321c1p0[] = {{0x0923, 0x82}};
constexpr CodeStep kJp321c1[] = {Writes(kJp321c1p0)};
constexpr BuiltinCode kJp321[] = {
    {.Name = "[R] 1P Life Full", .ApplyMessage = "*[R] 1P Life Full", .Apply = kJp321c1, .Repeat = kJp321c1,
     .ApplyCount = 1, .RepeatCount = 1, .TurnsRepeatingOn = 1, .Repeats = 1},
};
constexpr BuiltinCode kJp322[] = {
    NamedCode("[R] Many Exp & Many Gold (Battle End)", "*[R] Many Exp & Many Gold (Battle End)", true),
};
constexpr BuiltinCode kJp323[] = {
    NamedCode("[R] Player 9", "*[R] Player 9", true),
};
constexpr BuiltinCode kJp324[] = {
    NamedCode("[R] 1P Life Full", "*[R] 1P Life Full", true),
};
constexpr BuiltinCode kJp325[] = {
    NamedCode("[R] 1P Life Full", "*[R] 1P Life Full", true),
};
constexpr BuiltinCode kJp326[] = {
    NamedCode("[R] 1P Life Full", "*[R] 1P Life Full", true),
};
constexpr BuiltinCode kJp327[] = {
    NamedCode("[R] 1P Life Full", "*[R] 1P Life Full", true),
};
// The same 999999 by record offset as in kJp284c1, kept apart because base and stride differ.
constexpr CodePair kJp328c1p0[] = {{0x0000, 0x3F}, {0x0001, 0x42}, {0x0002, 0x0F}};
// Five records of 0x40 bytes: 0x070A, 0x074A, 0x078A, 0x07CA and 0x080A.
constexpr CodeStep kJp328c1[] = {RecordWrites(0x070A, 0x0040, 5, kJp328c1p0)};
// Applied once to all five records.
constexpr BuiltinCode kJp328[] = {
    {.Name = "Exp Max", .ApplyMessage = "*Exp Max", .Apply = kJp328c1, .ApplyCount = 1},
    NamedCode("Gold Max", "*Gold Max", false),
};
constexpr BuiltinCode kJp329[] = {
    NamedCode("[R] Time stop", "*[R] Time stop", true),
};
// Three bytes of 0xFF make 0xFFFFFF, or 16777215, the largest number that fits in three bytes.
constexpr CodePair kJp330c1p0[] = {{0xEDC5, 0xFF}, {0xEDC6, 0xFF}, {0xEDC7, 0xFF}};
constexpr CodeStep kJp330c1[] = {Writes(kJp330c1p0)};
constexpr BuiltinCode kJp330[] = {
    {.Name = "Gold Max", .ApplyMessage = "*Gold Max", .Apply = kJp330c1, .ApplyCount = 1},
};
constexpr BuiltinCode kJp331[] = {
    NamedCode("[R] Fuel Full & Turbo Max", "*[R] Fuel Full & Turbo Max", true),
};
constexpr BuiltinCode kJp332[] = {
    NamedCode("Exp Max", "*Exp Max", false),
    NamedCode("Gold Max", "*Gold Max", false),
};
// 0x00, 0x00, 0x00, 0x80 is 0x80000000, so only the highest of the four bytes is not zero. The
// zeros are written too, to clear what the lower bytes held.
constexpr CodePair kJp333c1p0[] = {{0x2043, 0x00}, {0x2044, 0x00}, {0x2045, 0x00}, {0x2046, 0x80}};
// The same four bytes as in the list above, now with record offsets for the remaining places.
constexpr CodePair kJp333c1p1[] = {{0x0000, 0x00}, {0x0001, 0x00}, {0x0002, 0x00}, {0x0003, 0x80}};
// The first number stands alone because it does not fit the spacing of the others: from 0x2043 to
// 0x2065 is 0x22 bytes, while the five records follow each other at 0x1D: 0x2065, 0x2082, 0x209F,
// 0x20BC, 0x20D9. One RecordWrites over six records would miss.
constexpr CodeStep kJp333c1[] = {
    Writes(kJp333c1p0),
    RecordWrites(0x2065, 0x001D, 5, kJp333c1p1),
};
// Both steps are needed to reach all six places, hence ApplyCount = 2.
constexpr BuiltinCode kJp333[] = {
    {.Name = "Exp Max", .ApplyMessage = "*Exp Max", .Apply = kJp333c1, .ApplyCount = 2},
    NamedCode("Gold Max", "*Gold Max", false),
};
constexpr BuiltinCode kJp334[] = {
    NamedCode("[R] 1P Life Full", "*[R] 1P Life Full", true),
};
// Two 16-bit numbers of 999 at record offsets 0 and 3. Their low bytes are listed first and their
// high bytes after, so the list is not in address order. The byte at offset 2, between the
// numbers, is not written.
constexpr CodePair kJp335c1p0[] = {{0x0003, 0xE7}, {0x0000, 0xE7}, {0x0004, 0x03}, {0x0001, 0x03}};
// Four records of 0x30 bytes: 0x0AA2, 0x0AD2, 0x0B02 and 0x0B32.
constexpr CodeStep kJp335c1[] = {RecordWrites(0x0AA2, 0x0030, 4, kJp335c1p0)};
// Repeating, so both numbers are brought back to 999 whenever the game changes them.
constexpr BuiltinCode kJp335[] = {
    {.Name = "[R] Exp Max", .ApplyMessage = "*[R] Exp Max", .Apply = kJp335c1, .Repeat = kJp335c1,
     .ApplyCount = 1, .RepeatCount = 1, .TurnsRepeatingOn = 1, .Repeats = 1},
};
constexpr BuiltinCode kJp336[] = {
    NamedCode("[R] 1P Life Full", "*[R] 1P Life Full", true),
};
constexpr BuiltinCode kJp337[] = {
    NamedCode("Exp Max", "*Exp Max", false),
    NamedCode("Gold Max", "*Gold Max", false),
};
constexpr BuiltinCode kJp338[] = {
    NamedCode("Exp Max", "*Exp Max", false),
    NamedCode("Gold Max", "*Gold Max", false),
};
constexpr BuiltinCode kJp339[] = {
    NamedCode("[R] 1P Life 5 & Bomb 3", "*[R] 1P Life 5 & Bomb 3", true),
};
constexpr BuiltinCode kJp340[] = {
    NamedCode("[R] Player 9", "*[R] Player 9", true),
};
constexpr BuiltinCode kJp341[] = {
    NamedCode("[R] Time stop", "*[R] Time stop", true),
};
constexpr BuiltinCode kJp342[] = {
    NamedCode("[R] Exp & Gold Max (Battle End)", "*[R] Exp & Gold Max (Battle End)", true),
};
// The higher offset, 0x1391, is given first and 0x1390 second.
constexpr CodeCopy kJp343c1p0[] = {{0x1391, 0x1390}};
// 0x270F, or 9999, in the two bytes that directly follow the copied pair.
constexpr CodePair kJp343c1p1[] = {{0x1392, 0x0F}, {0x1393, 0x27}};
// Together the two steps deal with four neighbouring bytes, 0x1390 to 0x1393. They write different
// ones, so the copy is not disturbed by the fixed number.
constexpr CodeStep kJp343c1[] = {
    Copies(kJp343c1p0),
    Writes(kJp343c1p1),
};
// One entry for both values, applied once. It has two steps but no Repeat, so RepeatCount is left
// at its default.
constexpr BuiltinCode kJp343[] = {
    {.Name = "Apple & Energy Point Max", .ApplyMessage = "*Apple & Energy Point Max", .Apply = kJp343c1,
     .ApplyCount = 2},
};
constexpr BuiltinCode kJp344[] = {
    NamedCode("[R] Exp & Gold Max (Battle End)", "*[R] Exp & Gold Max (Battle End)", true),
};
constexpr BuiltinCode kJp345[] = {
    NamedCode("[R] Many Exp & Many Gold (Battle End)", "*[R] Many Exp & Many Gold (Battle End)", true),
};
constexpr BuiltinCode kJp346[] = {
    NamedCode("[R] Life Full", "*[R] Life Full", true),
};
constexpr BuiltinCode kJp347[] = {
    NamedCode("[R] Many Exp (Battle End)", "*[R] Many Exp (Battle End)", true),
};
constexpr BuiltinCode kJp348[] = {
    NamedCode("[R] Life Full & Half Transparency", "*[R] Life Full & Half Transparency", true),
};
constexpr BuiltinCode kJp349[] = {
    NamedCode("[R] The invincibility", "*[R] The invincibility", true),
};
constexpr BuiltinCode kJp350[] = {
    NamedCode("[R] Life Full", "*[R] Life Full", true),
};
constexpr BuiltinCode kJp351[] = {
    NamedCode("[R] Life Full", "*[R] Life Full", true),
};
constexpr BuiltinCode kJp352[] = {
    NamedCode("[R] The invincibility (Stage Clear Code Off)", "*[R] The invincibility (Stage Clear Code Off)",
              true),
};
constexpr BuiltinCode kJp353[] = {
    NamedCode("[R] The invincibility", "*[R] The invincibility", true),
};
constexpr BuiltinCode kJp354[] = {
    NamedCode("[R] The invincibility", "*[R] The invincibility", true),
};
constexpr BuiltinCode kJp355[] = {
    NamedCode("[R] Life Full", "*[R] Life Full", true),
};
constexpr BuiltinCode kJp356[] = {
    NamedCode("[R] Life Full", "*[R] Life Full", true),
};
constexpr BuiltinCode kJp357[] = {
    NamedCode("[R] Life Full", "*[R] Life Full", true),
};
constexpr BuiltinCode kJp358[] = {
    NamedCode("[R] Half Transparency", "*[R] Half Transparency", true),
};
constexpr BuiltinCode kJp359[] = {
    NamedCode("[R] Half Transparency", "*[R] Half Transparency", true),
};
constexpr BuiltinCode kJp360[] = {
    NamedCode("[R] Life Full", "*[R] Life Full", true),
};
constexpr BuiltinCode kJp361[] = {
    NamedCode("[R] Life Full", "*[R] Life Full", true),
};
constexpr BuiltinCode kJp362[] = {
    NamedCode("[R] Life Full", "*[R] Life Full", true),
};
constexpr BuiltinCode kJp363[] = {
    NamedCode("[R] Life Full", "*[R] Life Full", true),
};
constexpr BuiltinCode kJp364[] = {
    NamedCode("[R] Time stop", "*[R] Time stop", true),
};
constexpr BuiltinCode kJp365[] = {
    NamedCode("[R] Many Exp & Gold 65535 (Battle End)", "*[R] Many Exp & Gold 65535 (Battle End)", true),
};
constexpr BuiltinCode kJp366[] = {
    NamedCode("Gold Max", "*Gold Max", false),
};
constexpr BuiltinCode kJp367[] = {
    NamedCode("Gold Max", "*Gold Max", false),
};
constexpr BuiltinCode kJp368[] = {
    NamedCode("[R] Bubble Stop", "*[R] Bubble Stop", true),
};
constexpr BuiltinCode kJp369[] = {
    NamedCode("[R] 1P Life Max", "*[R] 1P Life Max", true),
};
// Both bytes 0xFF make 65535, the number in the name and the most 16 bits can hold.
constexpr CodePair kJp370c1p0[] = {{0x1562, 0xFF}, {0x1563, 0xFF}};
constexpr CodeStep kJp370c1[] = {Writes(kJp370c1p0)};
// 0x9F, 0x86, 0x01 is 0x01869F, or 99999. The number needs a third byte, since 99999 is above
// 65535.
constexpr CodePair kJp370c2p0[] = {{0x0AA0, 0x9F}, {0x0AA1, 0x86}, {0x0AA2, 0x01}};
constexpr CodeStep kJp370c2[] = {Writes(kJp370c2p0)};
// The two codes are kept up differently: the experience is written again and again, the money only
// once.
constexpr BuiltinCode kJp370[] = {
    {.Name = "[R] Exp 65535", .ApplyMessage = "*[R] Exp 65535", .Apply = kJp370c1, .Repeat = kJp370c1,
     .ApplyCount = 1, .RepeatCount = 1, .TurnsRepeatingOn = 1, .Repeats = 1},
    {.Name = "Money Max", .ApplyMessage = "*Money Max", .Apply = kJp370c2, .ApplyCount = 1},
};
constexpr BuiltinCode kJp371[] = {
    NamedCode("[R] Half Transparency & Life Full", "*[R] Half Transparency & Life Full", true),
};
constexpr BuiltinCode kJp372[] = {
    NamedCode("[R] Half Transparency", "*[R] Half Transparency", true),
};
// 0x98967F, or 9999999, at 0x141E to 0x1420.
constexpr CodePair kJp373c1p0[] = {{0x141E, 0x7F}, {0x141F, 0x96}, {0x1420, 0x98}};
constexpr CodeStep kJp373c1[] = {Writes(kJp373c1p0)};
// One of six lists for the two-slot adapter games. Each of the six has a list of its own, even
// where the entry has the same name.
constexpr BuiltinCode kJp373[] = {
    {.Name = "Money Max", .ApplyMessage = "*Money Max", .Apply = kJp373c1, .ApplyCount = 1},
};
constexpr BuiltinCode kJp375[] = {
    NamedCode("Money Max", "*Money Max", false),
};
constexpr BuiltinCode kJp377[] = {
    NamedCode("Money Max", "*Money Max", false),
};
constexpr BuiltinCode kJp379[] = {
    NamedCode("Money Max", "*Money Max", false),
};
// The same 9999999 as in kJp373c1, but four bytes higher, from 0x1422. The games of this series
// are alike but not equal in their memory layout, so offsets cannot be copied from one to the
// other.
constexpr CodePair kJp381c1p0[] = {{0x1422, 0x7F}, {0x1423, 0x96}, {0x1424, 0x98}};
constexpr CodeStep kJp381c1[] = {Writes(kJp381c1p0)};
constexpr BuiltinCode kJp381[] = {
    {.Name = "Money Max", .ApplyMessage = "*Money Max", .Apply = kJp381c1, .ApplyCount = 1},
};
constexpr BuiltinCode kJp383[] = {
    NamedCode("Money Max", "*Money Max", false),
};
// The amount in brackets is only text. It contains a dollar sign but no percent sign, so it would
// pass unchanged even through a formatter.
constexpr BuiltinCode kJp385[] = {
    NamedCode("Money Max ($9999998)", "*Money Max ($9999998)", false),
};
constexpr BuiltinCode kJp386[] = {
    NamedCode("[R] HP & SP Max", "*[R] HP & SP Max", true),
};
constexpr BuiltinCode kJp387[] = {
    NamedCode("[R] 1P Life Max", "*[R] 1P Life Max", true),
    NamedCode("[R] COM Life 0", "*[R] COM Life 0", true),
};
constexpr BuiltinCode kJp388[] = {
    NamedCode("[R] 1Player Win", "*[R] 1Player Win", true),
};
constexpr BuiltinCode kJp389[] = {
    NamedCode("[R] 1Player Win", "*[R] 1Player Win", true),
};
constexpr BuiltinCode kJp390[] = {
    NamedCode("[R] Life Full", "*[R] Life Full", true),
};
constexpr BuiltinCode kJp391[] = {
    NamedCode("[R] 1P Life Full", "*[R] 1P Life Full", true),
    NamedCode("[R] COM Life 0", "*[R] COM Life 0", true),
};
constexpr BuiltinCode kJp392[] = {
    NamedCode("Point 14-0", "*Point 14-0", false),
};
constexpr BuiltinCode kJp393[] = {
    NamedCode("[R] Power Full", "*[R] Power Full", true),
};
constexpr BuiltinCode kJp394[] = {
    NamedCode("[R] Item Full", "*[R] Item Full", true),
};
constexpr BuiltinCode kJp395[] = {
    NamedCode("Exp Max & LP Max", "*Exp Max & LP Max", false),
    NamedCode("[R] LP & EP Max (This Code Battle Only)", "*[R] LP & EP Max (This Code Battle Only)", true),
};
// Both bytes of a 16-bit number set to 0xFF, or 65535, the high byte listed first.
constexpr CodePair kJp396c1p0[] = {{0x0001, 0xFF}, {0x0000, 0xFF}};
// Six records of 0x0400 bytes, from 0x200E to 0x200E + 5 * 0x0400 = 0x340E. Only two bytes out of
// each 1024 are changed.
constexpr CodeStep kJp396c1[] = {RecordWrites(0x200E, 0x0400, 6, kJp396c1p0)};
// A single byte outside those records, for the second entry.
constexpr CodePair kJp396c2p0[] = {{0x0208, 0x02}};
constexpr CodeStep kJp396c2[] = {Writes(kJp396c2p0)};
// The second code is meant for the start of the game only, as its name says, yet it repeats like
// the others; it is up to the player to switch it off.
constexpr BuiltinCode kJp396[] = {
    {.Name = "Exp Max", .ApplyMessage = "*Exp Max", .Apply = kJp396c1, .ApplyCount = 1},
    {.Name = "[R] Master Player Nouryoku Point (Start Only)",
     .ApplyMessage = "*[R] Master Player Nouryoku Point (Start Only)", .Apply = kJp396c2, .Repeat = kJp396c2,
     .ApplyCount = 1, .RepeatCount = 1, .TurnsRepeatingOn = 1, .Repeats = 1},
};
constexpr BuiltinCode kJp397[] = {
    NamedCode("[R] Half Transparency", "*[R] Half Transparency", true),
};
constexpr BuiltinCode kJp398[] = {
    NamedCode("Money Max", "*Money Max", false),
};
constexpr BuiltinCode kJp399[] = {
    NamedCode("Item Box Thunder", "*Item Box Thunder", false),
};
constexpr BuiltinCode kJp400[] = {
    NamedCode("[R] Many Exp & Mag & Gold (Battle End)", "*[R] Many Exp & Mag & Gold (Battle End)", true),
};
constexpr BuiltinCode kJp401[] = {
    NamedCode("[R] Many Exp & Gold (Battle End)", "*[R] Many Exp & Gold (Battle End)", true),
};
constexpr BuiltinCode kJp402[] = {
    NamedCode("Money Max", "*Money Max", false),
};
constexpr BuiltinCode kJp403[] = {
    NamedCode("Money Max", "*Money Max", false),
};
constexpr BuiltinCode kJp404[] = {
    NamedCode("[R] Life Max", "*[R] Life Max", true),
};
constexpr BuiltinCode kJp405[] = {
    NamedCode("[R] Life Max", "*[R] Life Max", true),
};
constexpr BuiltinCode kJp406[] = {
    NamedCode("[R] 1Player Win", "*[R] 1Player Win", true),
};
constexpr BuiltinCode kJp407[] = {
    NamedCode("[R] 1Player Win", "*[R] 1Player Win", true),
};
constexpr BuiltinCode kJp408[] = {
    NamedCode("[R] 1Player Win", "*[R] 1Player Win", true),
};
constexpr BuiltinCode kJp409[] = {
    NamedCode("[R] The half transparency", "*[R] The half transparency", true),
    NamedCode("[R] Life Max", "*[R] Life Max", true),
};
constexpr BuiltinCode kJp410[] = {
    NamedCode("[R] The half transparency", "*[R] The half transparency", true),
    NamedCode("[R] Life Max", "*[R] Life Max", true),
};
constexpr BuiltinCode kJp411[] = {
    NamedCode("[R] The invincibility & Bomb 5", "*[R] The invincibility & Bomb 5", true),
};
// Low bytes of two 16-bit numbers at 0xA1B6 and 0xA1B8. The high bytes follow in the next list;
// together each number is 0xEA60, or 60000.
constexpr CodePair kJp412c1p0[] = {{0xA1B8, 0x60}, {0xA1B6, 0x60}};
// The high bytes, each one offset above its low byte in the list before. 0xEA without the 0x60
// would give a different number, so the two lists belong together.
constexpr CodePair kJp412c1p1[] = {{0xA1B9, 0xEA}, {0xA1B7, 0xEA}};
// The low bytes for a second place, 0x60 above the first: 0xA1B8 becomes 0xA218 and 0xA1B6 becomes
// 0xA216.
constexpr CodePair kJp412c1p2[] = {{0xA218, 0x60}, {0xA216, 0x60}};
// The high bytes for the second place, again 0xEA, which completes 60000 at 0xA216 and 0xA218.
constexpr CodePair kJp412c1p3[] = {{0xA219, 0xEA}, {0xA217, 0xEA}};
// Six bytes of 0x63, or 99. Five of them are consecutive, 0x68FF to 0x6903; the sixth, 0x68FA,
// stands apart, and the bytes between are not written.
constexpr CodePair kJp412c1p4[] = {{0x6900, 0x63}, {0x68FF, 0x63}, {0x68FA, 0x63}, {0x6903, 0x63},
    {0x6902, 0x63}, {0x6901, 0x63}};
// Five steps that could be one, since all of them are plain writes to different offsets. What
// matters is that the count in the entry says 5: with 4 the last list, and with 3 half of the
// second pair of numbers, would be left out.
constexpr CodeStep kJp412c1[] = {
    Writes(kJp412c1p0),
    Writes(kJp412c1p1),
    Writes(kJp412c1p2),
    Writes(kJp412c1p3),
    Writes(kJp412c1p4),
};
// One entry for each side. Only the Japanese one has steps, and its offsets must not be used for
// the other side.
constexpr BuiltinCode kJp412[] = {
    {.Name = "Status Up (Japan)", .ApplyMessage = "*Status Up (Japan)", .Apply = kJp412c1, .ApplyCount = 5},
    NamedCode("Status Up (Usa)", "*Status Up (Usa)", false),
};
constexpr BuiltinCode kJp413[] = {
    NamedCode("[R] Time 90 & Turbo 3 & Life Max", "*[R] Time 90 & Turbo 3 & Life Max", true),
};
constexpr BuiltinCode kJp414[] = {
    NamedCode("[R] Player 3 & Bomb 3 & Wepon Max", "*[R] Player 3 & Bomb 3 & Wepon Max", true),
};
constexpr BuiltinCode kJp415[] = {
    NamedCode("[R] 1P Punch Point 6 & Com Punch Point 0", "*[R] 1P Punch Point 6 & Com Punch Point 0", true),
};
constexpr BuiltinCode kJp416[] = {
    NamedCode("[R] Money Max", "*[R] Money Max", true),
};
constexpr BuiltinCode kJp417[] = {
    NamedCode("[R] Money Max", "*[R] Money Max", true),
};
constexpr BuiltinCode kJp418[] = {
    NamedCode("[R] Edit Point Free", "*[R] Edit Point Free", true),
};
constexpr BuiltinCode kJp419[] = {
    NamedCode("[R] Edit Point Free", "*[R] Edit Point Free", true),
};
constexpr BuiltinCode kJp420[] = {
    NamedCode("[R] The invincibility & Bomb 05", "*[R] The invincibility & Bomb 05", true),
    NamedCode("[R] Bomb 05", "*[R] Bomb 05", true),
    NamedCode("[R] The invincibility", "*[R] The invincibility", true),
};
constexpr BuiltinCode kJp421[] = {
    NamedCode("[R] Many Exp & Mag & Gold (Battle End)", "*[R] Many Exp & Mag & Gold (Battle End)", true),
};
constexpr BuiltinCode kJp422[] = {
    NamedCode("[R] Many Exp & Mag & Gold (Battle End)", "*[R] Many Exp & Mag & Gold (Battle End)", true),
};
// Three offsets at a distance of 4, listed downward, each set to 0x68 or 104.
constexpr CodePair kJp423c3p0[] = {{0x05F1, 0x68}, {0x05ED, 0x68}, {0x05E9, 0x68}};
// Zeros 2 bytes above each of the offsets in the list before: 0x05E9 goes with 0x05EB, 0x05ED with
// 0x05EF, 0x05F1 with 0x05F3. The two lists interleave in memory.
constexpr CodePair kJp423c3p1[] = {{0x05F3, 0x00}, {0x05EF, 0x00}, {0x05EB, 0x00}};
// One step holds the life up and the other holds the zeros. Their offsets alternate, so a single
// fill over 0x05E9 to 0x05F3 could not replace them.
constexpr CodeStep kJp423c3[] = {
    Writes(kJp423c3p0),
    Writes(kJp423c3p1),
};
// Only the combined code has known writes. The first two entries are its halves by name, but its
// steps are not split up between them here.
constexpr BuiltinCode kJp423[] = {
    NamedCode("[R] 1P Life full", "*[R] 1P Life full", true),
    NamedCode("[R] Com Life 0", "*[R] Com Life 0", true),
    {.Name = "[R] 1P Life full & Com Life 0", .ApplyMessage = "*[R] 1P Life full & Com Life 0",
     .Apply = kJp423c3, .Repeat = kJp423c3, .ApplyCount = 2, .RepeatCount = 2, .TurnsRepeatingOn = 1,
     .Repeats = 1},
};
// Two pairs of neighbours, 0x0520 with 0x0521 and 0x0390 with 0x0391. The lower byte of each gets
// 0x7F, or 127, and the upper one 0x00.
constexpr CodePair kJp424c3p0[] = {{0x0520, 0x7F}, {0x0390, 0x7F}, {0x0521, 0x00}, {0x0391, 0x00}};
// Here both values are in one list and thus in one step, where the title before it uses two steps
// for the same kind of code. The counts in the entries differ accordingly.
constexpr CodeStep kJp424c3[] = {Writes(kJp424c3p0)};
// As in the list before, the combined entry is the one that writes; its counts are 1.
constexpr BuiltinCode kJp424[] = {
    NamedCode("[R] 1P Life full", "*[R] 1P Life full", true),
    NamedCode("[R] Com Life 0", "*[R] Com Life 0", true),
    {.Name = "[R] 1P Life full & Com Life 0", .ApplyMessage = "*[R] 1P Life full & Com Life 0",
     .Apply = kJp424c3, .Repeat = kJp424c3, .ApplyCount = 1, .RepeatCount = 1, .TurnsRepeatingOn = 1,
     .Repeats = 1},
};
constexpr BuiltinCode kJp425[] = {
    NamedCode("[R] State Max", "*[R] State Max", true),
};
// Holds 2 at 0x0472. The clean-up table has a row for this title that puts the same byte back to
// 0; if the offset changes here, it must change there too.
constexpr CodePair kJp426c1p0[] = {{0x0472, 0x02}};
constexpr CodeStep kJp426c1[] = {Writes(kJp426c1p0)};
// While the code is on, the byte is kept at 2. Leaving it there after switching off would keep the
// effect, which is what the clean-up row prevents.
constexpr BuiltinCode kJp426[] = {
    {.Name = "[R] 1Player Win", .ApplyMessage = "*[R] 1Player Win", .Apply = kJp426c1, .Repeat = kJp426c1,
     .ApplyCount = 1, .RepeatCount = 1, .TurnsRepeatingOn = 1, .Repeats = 1},
};
constexpr BuiltinCode kJp427[] = {
    NamedCode("[R] 1Player Win", "*[R] 1Player Win", true),
};
constexpr BuiltinCode kJp428[] = {
    NamedCode("[R] Com Life 0", "*[R] Com Life 0", true),
};
constexpr BuiltinCode kJp429[] = {
    NamedCode("[R] Com Life 0", "*[R] Com Life 0", true),
};
constexpr BuiltinCode kJp430[] = {
    NamedCode("[R] Life Max & Gun Max", "*[R] Life Max & Gun Max", true),
};
constexpr BuiltinCode kJp431[] = {
    NamedCode("[R] 1P Life Max & Com Life 0", "*[R] 1P Life Max & Com Life 0", true),
};
constexpr BuiltinCode kJp432[] = {
    NamedCode("[R] Player 3 & Star Max", "*[R] Player 3 & Star Max", true),
};
constexpr BuiltinCode kJp433[] = {
    NamedCode("[R] Player 3 & Star Max", "*[R] Player 3 & Star Max", true),
};
constexpr BuiltinCode kJp434[] = {
    NamedCode("[R] 1P Life Max", "*[R] 1P Life Max", true),
};
constexpr BuiltinCode kJp435[] = {
    NamedCode("[R] The invincibility", "*[R] The invincibility", true),
};
constexpr BuiltinCode kJp436[] = {
    NamedCode("[R] The invincibility & Flash Attack & Life Max",
              "*[R] The invincibility & Flash Attack & Life Max", true),
};
constexpr BuiltinCode kJp437[] = {
    NamedCode("[R] Many Exp & Gold (Battle End)", "*[R] Many Exp & Gold (Battle End)", true),
    NamedCode("[R] Level Up Point Lock", "*[R] Level Up Point Lock", true),
};
constexpr BuiltinCode kJp438[] = {
    NamedCode("Many Money", "*Many Money", false),
};
constexpr BuiltinCode kJp439[] = {
    NamedCode("[R] The half transparency", "*[R] The half transparency", true),
};
constexpr BuiltinCode kJp440[] = {
    NamedCode("[R] The half transparency", "*[R] The half transparency", true),
};
constexpr BuiltinCode kJp441[] = {
    NamedCode("[R] The half transparency", "*[R] The half transparency", true),
};
constexpr BuiltinCode kJp442[] = {
    NamedCode("[R] Life Max", "*[R] Life Max", true),
};
constexpr BuiltinCode kJp443[] = {
    NamedCode("[R] Ball 16", "*[R] Ball 16", true),
};
constexpr BuiltinCode kJp444[] = {
    NamedCode("[R] Tairyoku Max (1P)", "*[R] Tairyoku Max (1P)", true),
    NamedCode("[R] Tairyoku Max (2P)", "*[R] Tairyoku Max (2P)", true),
};
// The texts contain a percent sign as plain characters. The entry asks for no formatting, and it
// should stay that way unless the sign is doubled.
constexpr BuiltinCode kJp445[] = {
    NamedCode("[R] Life 100%", "*[R] Life 100%", true),
};
// One byte at its maximum of 255. The name says "Many" and not "Max", as only this part of the
// amount is raised.
constexpr CodePair kJp446c1p0[] = {{0x044B, 0xFF}};
constexpr CodeStep kJp446c1[] = {Writes(kJp446c1p0)};
// Applied once; money spent afterwards is not replaced.
constexpr BuiltinCode kJp446[] = {
    {.Name = "Many Money", .ApplyMessage = "*Many Money", .Apply = kJp446c1, .ApplyCount = 1},
};
constexpr BuiltinCode kJp447[] = {
    NamedCode("Many Money", "*Many Money", false),
};
// 0x0F423F, or 999999, with offsets into the save memory.
constexpr CodePair kJp448c1p0[] = {{0x0454, 0x3F}, {0x0455, 0x42}, {0x0456, 0x0F}};
// One of the two codes that go to the save memory and not to work memory, the other being
// kJp247c2. The offset 0x0454 would also be valid in work memory, so using the wrong step kind
// would not be noticed by the compiler.
constexpr CodeStep kJp448c1[] = {SaveRamWrites(kJp448c1p0)};
// The amount is placed in the save memory once, so the entry needs no Repeat.
constexpr BuiltinCode kJp448[] = {
    {.Name = "Many Money", .ApplyMessage = "*Many Money", .Apply = kJp448c1, .ApplyCount = 1},
};
constexpr BuiltinCode kJp449[] = {
    NamedCode("Many Money", "*Many Money", false),
};
constexpr BuiltinCode kJp450[] = {
    NamedCode("Many Money", "*Many Money", false),
};
constexpr BuiltinCode kJp451[] = {
    NamedCode("Many Money", "*Many Money", false),
};
constexpr BuiltinCode kJp452[] = {
    NamedCode("Many Money", "*Many Money", false),
};
constexpr BuiltinCode kJp453[] = {
    NamedCode("Many Money", "*Many Money", false),
};
constexpr BuiltinCode kJp454[] = {
    NamedCode("Many Money", "*Many Money", false),
};
constexpr BuiltinCode kJp455[] = {
    NamedCode("Many Money", "*Many Money", false),
    NamedCode("[R] Many Exp (Battle End)", "*[R] Many Exp (Battle End)", true),
    NamedCode("[R] Not Battle", "*[R] Not Battle", true),
};
// Lowest bytes of four 32-bit numbers that start at 0x748B, 0x758B, 0x768B and 0x778B, each 0x0100
// apart. The lists go byte position by byte position and not number by number.
constexpr CodePair kJp456c1p0[] = {{0x778B, 0xFF}, {0x768B, 0xFF}, {0x758B, 0xFF}, {0x748B, 0xFF}};
// Second byte of each of the four numbers, one offset higher than in the list before.
constexpr CodePair kJp456c1p1[] = {{0x778C, 0xE0}, {0x768C, 0xE0}, {0x758C, 0xE0}, {0x748C, 0xE0}};
// Third byte of each number.
constexpr CodePair kJp456c1p2[] = {{0x778D, 0xF5}, {0x768D, 0xF5}, {0x758D, 0xF5}, {0x748D, 0xF5}};
// Highest byte of each number. Read across the four lists, the record at 0x748B gets 0xFF, 0xE0,
// 0xF5, 0x05, which is 0x05F5E0FF or 99999999.
constexpr CodePair kJp456c1p3[] = {{0x778E, 0x05}, {0x768E, 0x05}, {0x758E, 0x05}, {0x748E, 0x05}};
// All four steps are needed before any of the numbers is right, because each step supplies only
// one byte of every number.
constexpr CodeStep kJp456c1[] = {
    Writes(kJp456c1p0),
    Writes(kJp456c1p1),
    Writes(kJp456c1p2),
    Writes(kJp456c1p3),
};
// ApplyCount = 4 counts the byte positions. That it equals the number of records is a coincidence,
// so adding a record means longer lists and not a higher count.
constexpr BuiltinCode kJp456[] = {
    {.Name = "Exp Max", .ApplyMessage = "*Exp Max", .Apply = kJp456c1, .ApplyCount = 4},
    NamedCode("Gold Max", "*Gold Max", false),
};
constexpr BuiltinCode kJp457[] = {
    NamedCode("[R] The invincibility", "*[R] The invincibility", true),
};
constexpr BuiltinCode kJp458[] = {
    NamedCode("[R] 1P & 2P Recode 999 & Life Max", "*[R] 1P & 2P Recode 999 & Life Max", true),
};
constexpr BuiltinCode kJp459[] = {
    NamedCode("[R] 1P Life Max & Gun Max", "*[R] 1P Life Max & Gun Max", true),
};
constexpr BuiltinCode kJp460[] = {
    NamedCode("[R] 1P Point 99 & Time 0:00", "*[R] 1P Point 99 & Time 0:00", true),
};
constexpr BuiltinCode kJp461[] = {
    NamedCode("[R] 1P Point 99 & 2 Out", "*[R] 1P Point 99 & 2 Out", true),
};
constexpr BuiltinCode kJp462[] = {
    NamedCode("[R] Bomb 03", "*[R] Bomb 03", true),
    NamedCode("[R] 1P Player Win", "*[R] 1P Player Win", true),
};
constexpr BuiltinCode kJp463[] = {
    NamedCode("Money Max", "*Money Max", false),
};
constexpr BuiltinCode kJp464[] = {
    NamedCode("[R] The invincibility", "*[R] The invincibility", true),
};
constexpr BuiltinCode kJp465[] = {
    NamedCode("[R] 1P Life Max", "*[R] 1P Life Max", true),
    NamedCode("[R] Com Life 0", "*[R] Com Life 0", true),
};
// 0x0C80 to 0x0C93, both included, is 20 bytes, each set to 0xFF.
constexpr CodeStep kJp466c1[] = {Fill(0x0C80, 0x0C93, 0xFF)};
// The points are held at their maximum while the code is on, so they can be spent without running
// out.
constexpr BuiltinCode kJp466[] = {
    {.Name = "[R] Edit Point Max", .ApplyMessage = "*[R] Edit Point Max", .Apply = kJp466c1,
     .Repeat = kJp466c1, .ApplyCount = 1, .RepeatCount = 1, .TurnsRepeatingOn = 1, .Repeats = 1},
};
// The same range and value as for the title before it, kept as a constant of its own.
constexpr CodeStep kJp467c1[] = {Fill(0x0C80, 0x0C93, 0xFF)};
constexpr BuiltinCode kJp467[] = {
    {.Name = "[R] Edit Point Max", .ApplyMessage = "*[R] Edit Point Max", .Apply = kJp467c1,
     .Repeat = kJp467c1, .ApplyCount = 1, .RepeatCount = 1, .TurnsRepeatingOn = 1, .Repeats = 1},
};
constexpr BuiltinCode kJp468[] = {
    NamedCode("Money Max", "*Money Max", false),
};
constexpr BuiltinCode kJp469[] = {
    NamedCode("Money Max", "*Money Max", false),
};
constexpr BuiltinCode kJp470[] = {
    NamedCode("[R] 1P Life Max", "*[R] 1P Life Max", true),
    NamedCode("[R] Com Life 0", "*[R] Com Life 0", true),
};
constexpr BuiltinCode kJp471[] = {
    NamedCode("[R] Life Max", "*[R] Life Max", true),
};
constexpr BuiltinCode kJp472[] = {
    NamedCode("Money Max", "*Money Max", false),
};
constexpr BuiltinCode kJp473[] = {
    NamedCode("[R] 1P Player Win", "*[R] 1P Player Win", true),
};
constexpr BuiltinCode kJp474[] = {
    NamedCode("[R] 1P Player Win", "*[R] 1P Player Win", true),
};
// A 16-bit copy in two halves, both 0x1C apart: 0x050C with 0x0528 and 0x050D with 0x0529.
constexpr CodeCopy kJp475c1p0[] = {{0x050C, 0x0528}, {0x050D, 0x0529}};
constexpr CodeStep kJp475c1[] = {Copies(kJp475c1p0)};
// The repeating entry comes first in this list and the one-time entries after it; no rule sorts
// them by kind.
constexpr BuiltinCode kJp475[] = {
    {.Name = "[R] 1P Life Full", .ApplyMessage = "*[R] 1P Life Full", .Apply = kJp475c1, .Repeat = kJp475c1,
     .ApplyCount = 1, .RepeatCount = 1, .TurnsRepeatingOn = 1, .Repeats = 1},
    NamedCode("Exp Max", "*Exp Max", false),
    NamedCode("Gold Max", "*Gold Max", false),
};
constexpr BuiltinCode kJp476[] = {
    NamedCode("CR - 999900", "*CR - 999900", false),
};
constexpr BuiltinCode kJp477[] = {
    NamedCode("CR - 99999900", "*CR - 99999900", false),
};
constexpr BuiltinCode kJp478[] = {
    NamedCode("CR - 500000000", "*CR - 500000000", false),
};
constexpr BuiltinCode kJp479[] = {
    NamedCode("CR - 999999900", "*CR - 999999900", false),
};
constexpr BuiltinCode kJp480[] = {
    NamedCode("[R] 1P Player Win", "*[R] 1P Player Win", true),
};
constexpr BuiltinCode kJp481[] = {
    NamedCode("[R] Time Stop", "*[R] Time Stop", true),
};
constexpr BuiltinCode kJp482[] = {
    NamedCode("[R] 1P Player Win", "*[R] 1P Player Win", true),
};
constexpr BuiltinCode kJp483[] = {
    NamedCode("[R] Stage Clear", "*[R] Stage Clear", true),
};
constexpr BuiltinCode kJp484[] = {
    NamedCode("[R] Player 5", "*[R] Player 5", true),
    NamedCode("Money Max", "*Money Max", false),
};
constexpr BuiltinCode kJp485[] = {
    NamedCode("[R] Timer Full", "*[R] Timer Full", true),
    NamedCode("[R] Remainder 9 hand", "*[R] Remainder 9 hand", true),
};
// The two jumps in time are one-time entries, which fits a date that is set and not held; only the
// first entry passes true.
constexpr BuiltinCode kJp486[] = {
    NamedCode("[R] Waza Point Max", "*[R] Waza Point Max", true),
    NamedCode("Jump 1996-3 (First Month)", "*Jump 1996-3 (First Month)", false),
    NamedCode("Jump 2001-3 (Last Month)", "*Jump 2001-3 (Last Month)", false),
};
constexpr BuiltinCode kJp487[] = {
    NamedCode("[R] Many Exp & Gold (Battle End)", "*[R] Many Exp & Gold (Battle End)", true),
};
constexpr BuiltinCode kJp488[] = {
    NamedCode("[R] Player 9", "*[R] Player 9", true),
};
constexpr BuiltinCode kJp489[] = {
    NamedCode("Money Max", "*Money Max", false),
};
constexpr BuiltinCode kJp490[] = {
    NamedCode("[R] Life Max & Player 9", "*[R] Life Max & Player 9", true),
};
constexpr BuiltinCode kJp491[] = {
    NamedCode("[R] 1Player Win", "*[R] 1Player Win", true),
};
constexpr BuiltinCode kJp492[] = {
    NamedCode("Exp Max", "*Exp Max", false),
    NamedCode("Money Max", "*Money Max", false),
};
constexpr BuiltinCode kJp493[] = {
    NamedCode("Money 9000000000", "*Money 9000000000", false),
};
constexpr BuiltinCode kJp494[] = {
    NamedCode("[R] Life Max", "*[R] Life Max", true),
};
constexpr BuiltinCode kJp495[] = {
    NamedCode("[R] Neina & dino Exp 100", "*[R] Neina & dino Exp 100", true),
};
constexpr BuiltinCode kJp496[] = {
    NamedCode("[R] 1P Life Max", "*[R] 1P Life Max", true),
    NamedCode("[R] Com Life 0", "*[R] Com Life 0", true),
};
constexpr BuiltinCode kJp497[] = {
    NamedCode("Gold 999900", "*Gold 999900", false),
};
constexpr BuiltinCode kJp498[] = {
    NamedCode("Gold 2000000", "*Gold 2000000", false),
};
constexpr BuiltinCode kJp499[] = {
    NamedCode("Gold 2000000", "*Gold 2000000", false),
};
constexpr BuiltinCode kJp500[] = {
    NamedCode("Gold 2000000", "*Gold 2000000", false),
};
constexpr BuiltinCode kJp501[] = {
    NamedCode("Gold 2000000", "*Gold 2000000", false),
};
constexpr BuiltinCode kJp502[] = {
    NamedCode("Gold 2000000", "*Gold 2000000", false),
};
constexpr BuiltinCode kJp503[] = {
    NamedCode("Money Max", "*Money Max", false),
};
constexpr BuiltinCode kJp504[] = {
    NamedCode("Money Max", "*Money Max", false),
};
constexpr BuiltinCode kJp505[] = {
    NamedCode("Money Max", "*Money Max", false),
};
constexpr BuiltinCode kJp506[] = {
    NamedCode("Many Money", "*Many Money", false),
    NamedCode("Science point 9999", "*Science point 9999", false),
};
constexpr BuiltinCode kJp507[] = {
    NamedCode("[R] Many Exp & Gold Max (Battle End)", "*[R] Many Exp & Gold Max (Battle End)", true),
};
constexpr BuiltinCode kJp508[] = {
    NamedCode("[R] Many Exp & Gold Max (Battle End)", "*[R] Many Exp & Gold Max (Battle End)", true),
};
constexpr BuiltinCode kJp509[] = {
    NamedCode("[R] The invincibility", "*[R] The invincibility", true),
};
constexpr BuiltinCode kJp510[] = {
    NamedCode("[R] 1P Life Max", "*[R] 1P Life Max", true),
    NamedCode("[R] COM Life Zero", "*[R] COM Life Zero", true),
};
// Low byte first this is 0x0999, made of decimal digits only.
constexpr CodePair kJp511c3p0[] = {{0x1C10, 0x99}, {0x1C11, 0x09}};
constexpr CodeStep kJp511c3[] = {Writes(kJp511c3p0)};
// The only one-time code of the three, and the only one with a step.
constexpr BuiltinCode kJp511[] = {
    NamedCode("[R] The invincibility", "*[R] The invincibility", true),
    NamedCode("[R] 1P Life Max", "*[R] 1P Life Max", true),
    {.Name = "Parts Point Max", .ApplyMessage = "*Parts Point Max", .Apply = kJp511c3, .ApplyCount = 1},
};
// 0x1B5F is cleared and the next byte set to 0x63, or 99. The two are neighbours with different
// values, so both pairs are needed.
constexpr CodePair kJp512c1p0[] = {{0x1B5F, 0x00}, {0x1B60, 0x63}};
constexpr CodeStep kJp512c1[] = {Writes(kJp512c1p0)};
// Both bytes are kept in place by repeating, since the game would otherwise go on counting from
// them.
constexpr BuiltinCode kJp512[] = {
    {.Name = "[R] 1P Win", .ApplyMessage = "*[R] 1P Win", .Apply = kJp512c1, .Repeat = kJp512c1,
     .ApplyCount = 1, .RepeatCount = 1, .TurnsRepeatingOn = 1, .Repeats = 1},
};
// The offset 0x10018 is just above 0xFFFF; cut down to 16 bits it would become 0x0018 and hit a
// different byte.
constexpr CodePair kJp513c1p0[] = {{0x10018, 0x03}};
constexpr CodeStep kJp513c1[] = {Writes(kJp513c1p0)};
// The name says which part of the cartridge the code is for. The number 3 is held and not just
// set, as the repeat steps show.
constexpr BuiltinCode kJp513[] = {
    {.Name = "[R] Player 3 (Flyswatter Games)", .ApplyMessage = "*[R] Player 3 (Flyswatter Games)",
     .Apply = kJp513c1, .Repeat = kJp513c1, .ApplyCount = 1, .RepeatCount = 1, .TurnsRepeatingOn = 1,
     .Repeats = 1},
};
constexpr BuiltinCode kJp514[] = {
    NamedCode("[R] Power food 3", "*[R] Power food 3", true),
};
constexpr BuiltinCode kJp515[] = {
    NamedCode("[R] 1P Win", "*[R] 1P Win", true),
};
constexpr BuiltinCode kJp516[] = {
    NamedCode("[R] 1Player 29-chains Combo", "*[R] 1Player 29-chains Combo", true),
};
// 0x0F, 0x27 is 9999 at 0x19AC4. The name promises 999900, so here too the points are kept in
// units of 100.
constexpr CodePair kJp517c1p0[] = {{0x19AC4, 0x0F}, {0x19AC5, 0x27}};
// Zeros in the six bytes that directly follow, 0x19AC6 to 0x19ACB, which is room for three more
// 16-bit numbers. The even offsets are listed first, then the odd ones.
constexpr CodePair kJp517c1p1[] = {{0x19ACA, 0x00}, {0x19AC8, 0x00}, {0x19AC6, 0x00}, {0x19ACB, 0x00},
    {0x19AC9, 0x00}, {0x19AC7, 0x00}};
// The two steps cover eight consecutive bytes, 0x19AC4 to 0x19ACB, without overlap: one number
// raised and the rest cleared.
constexpr CodeStep kJp517c1[] = {
    Writes(kJp517c1p0),
    Writes(kJp517c1p1),
};
// The name mentions only the player's points, but the second step also clears the six bytes after
// them. With a count of 1 that part would not happen.
constexpr BuiltinCode kJp517[] = {
    {.Name = "1P Point 999900", .ApplyMessage = "*1P Point 999900", .Apply = kJp517c1, .ApplyCount = 2},
};
// 0x00, 0x07 is 0x0700, or 1792, at record offsets 0 and 4. Offsets 2 and 3 between the two
// numbers are not written.
constexpr CodePair kJp518c1p0[] = {{0x0000, 0x00}, {0x0001, 0x07}, {0x0004, 0x00}, {0x0005, 0x07}};
// Ten records of 0x8A (138) bytes, from 0x0AB0 to 0x0AB0 + 9 * 0x8A = 0x0F8A.
constexpr CodeStep kJp518c1[] = {RecordWrites(0x0AB0, 0x008A, 10, kJp518c1p0)};
// The four pairs of the plain code plus one more number at offset 0x18: 0x28, 0x00, which is 40.
constexpr CodePair kJp518c2p0[] = {{0x0000, 0x00}, {0x0001, 0x07}, {0x0004, 0x00}, {0x0005, 0x07},
    {0x0018, 0x28}, {0x0019, 0x00}};
// Same base, stride and count as the plain code. The records are the same ones, so the three
// numbers must be changed in both places.
constexpr CodeStep kJp518c2[] = {RecordWrites(0x0AB0, 0x008A, 10, kJp518c2p0)};
// The special code writes all that the plain one does and 0x0018 and 0x0019 besides, so with it on
// the plain code adds nothing.
constexpr BuiltinCode kJp518[] = {
    {.Name = "[R] Bakuretsu Power Max", .ApplyMessage = "*[R] Bakuretsu Power Max", .Apply = kJp518c1,
     .Repeat = kJp518c1, .ApplyCount = 1, .RepeatCount = 1, .TurnsRepeatingOn = 1, .Repeats = 1},
    {.Name = "[R] Special Bakuretsu Power Max", .ApplyMessage = "*[R] Special Bakuretsu Power Max",
     .Apply = kJp518c2, .Repeat = kJp518c2, .ApplyCount = 1, .RepeatCount = 1, .TurnsRepeatingOn = 1,
     .Repeats = 1},
};
// 0x05F5E0FF, or 99999999, at 0x138FA to 0x138FD, which is the amount in the entry's name.
constexpr CodePair kJp519c1p0[] = {{0x138FA, 0xFF}, {0x138FB, 0xE0}, {0x138FC, 0xF5}, {0x138FD, 0x05}};
constexpr CodeStep kJp519c1[] = {Writes(kJp519c1p0)};
// The dollar amount in the text and the four bytes above are two spellings of one number and have
// to be edited together.
constexpr BuiltinCode kJp519[] = {
    {.Name = "Money Max ($99999999)", .ApplyMessage = "*Money Max ($99999999)", .Apply = kJp519c1,
     .ApplyCount = 1},
};
constexpr BuiltinCode kJp520[] = {
    NamedCode("[R] Many EXP & Many Money (Battle End)", "*[R] Many EXP & Many Money (Battle End)", true),
};
constexpr BuiltinCode kJp521[] = {
    NamedCode("[R] 1P Life Max & Power Gauge Max", "*[R] 1P Life Max & Power Gauge Max", true),
    NamedCode("[R] Com Life 0 & Power Gauge 0", "*[R] Com Life 0 & Power Gauge 0", true),
    NamedCode("[R] 1P Life Max & Power Gauge Max / Com Life 0 & Power Gauge 0",
              "*[R] 1P Life Max & Power Gauge Max / Com Life 0 & Power Gauge 0", true),
};

// Each row gives the mapping, the header offset (0x7FC0 for LoROM, 0xFFC0 for HiROM), the title
// bytes, their number and the list. The number is typed by hand and counts bytes, trailing blanks
// included; those blanks tell "T.M.N.T.    " from "T.M.N.T. MW". Some literals are split, as in
// "\xA5" "2", because a hex escape would otherwise swallow the digit or a letter A to F after it.
// Title2 rows carry two offsets, 0x0010 and 0x100010, which is 1 MB further on.
constexpr BuiltinCodeTitle JapaneseTitles[] = {
    Title(CODE_GATE_LOROM, 0x7FC0, "SUPERMARIO COLLECTION", 21, kJp001),
    Title(CODE_GATE_LOROM, 0x7FC0, "SUPER MARIOWORLD", 16, kJp002),
    Title(CODE_GATE_HIROM, 0xFFC0, "MOTHER-2", 8, kJp003),
    // DRAGONQUEST 1･2
    Title(CODE_GATE_LOROM, 0x7FC0, "DRAGONQUEST 1\xA5" "2", 15, kJp004),
    Title(CODE_GATE_HIROM, 0xFFC0, "DRAGONQUEST3", 12, kJp005),
    Title(CODE_GATE_HIROM, 0xFFC0, "FINAL FANTASY 6", 15, kJp006),
    Title(CODE_GATE_HIROM, 0xFFC0, "CHRONO TRIGGER", 14, kJp007),
    Title(CODE_GATE_HIROM, 0xFFC0, "DRAGONQUEST6", 12, kJp008),
    Title(CODE_GATE_LOROM, 0x7FC0, "DRAGONQUEST5", 12, kJp009),
    Title(CODE_GATE_LOROM, 0x7FC0, "DRACULA XX", 10, kJp010),
    Title(CODE_GATE_LOROM, 0x7FC0, "SHVC FIREEMBLEM", 15, kJp011),
    // ｽｰﾊﾟｰﾛﾎﾞｯﾄﾀｲｾﾝEX
    Title(CODE_GATE_LOROM, 0x7FC0, "\xBD\xB0\xCA\xDF\xB0\xDB\xCE\xDE\xAF\xC4\xC0\xB2\xBE\xDD" "EX", 16,
          kJp012),
    Title(CODE_GATE_HIROM, 0xFFC0, "SUPER ROBOT WARS4", 17, kJp013),
    Title(CODE_GATE_HIROM, 0xFFC0, "FINAL FANTASY 5", 15, kJp014),
    Title(CODE_GATE_LOROM, 0x7FC0, "FINAL FANTASY 4", 15, kJp015),
    Title(CODE_GATE_HIROM, 0xFFC0, "ROMANCING SAGA3", 15, kJp016),
    Title(CODE_GATE_HIROM, 0xFFC0, "ROMANCING SAGA2", 15, kJp017),
    Title(CODE_GATE_LOROM, 0x7FC0, "Super Metroid", 13, kJp018),
    Title(CODE_GATE_LOROM, 0x7FC0, "GOKUJYOU PARODIUS", 17, kJp019),
    // ﾌﾟﾘﾝｾｽﾒｰｶｰ ｱﾅｻﾞｰﾜｰﾙﾄﾞ
    Title(CODE_GATE_HIROM, 0xFFC0,
          "\xCC\xDF\xD8\xDD\xBE\xBD\xD2\xB0\xB6\xB0 \xB1\xC5\xBB\xDE\xB0\xDC\xB0\xD9\xC4\xDE", 21, kJp020),
    Title(CODE_GATE_LOROM, 0x7FC0, "ACTRAISER", 9, kJp021),
    Title(CODE_GATE_HIROM, 0xFFC0, "ActRaiser-2 JPN", 15, kJp022),
    Title(CODE_GATE_LOROM, 0x7FC0, "ALCAHEST", 8, kJp023),
    Title(CODE_GATE_LOROM, 0x7FC0, "AREA88", 6, kJp024),
    Title(CODE_GATE_HIROM, 0xFFC0, "GAIA GENSOUKI 1 JPN", 19, kJp025),
    Title(CODE_GATE_LOROM, 0x7FC0, "GRADIUS 3", 9, kJp026),
    Title(CODE_GATE_LOROM, 0x7FC0, "CONTRA SPIRITS", 14, kJp027),
    Title(CODE_GATE_LOROM, 0x7FC0, "SIMCITY", 7, kJp028),
    Title(CODE_GATE_HIROM, 0xFFC0, "Super Street Fighter2", 21, kJp029),
    Title(CODE_GATE_LOROM, 0x7FC0, "ZELDANODENSETSU", 15, kJp030),
    Title(CODE_GATE_LOROM, 0x7FC0, "SOULBLADER - 1", 14, kJp031),
    Title(CODE_GATE_LOROM, 0x7FC0, "demon's blazon", 14, kJp032),
    Title(CODE_GATE_LOROM, 0x7FC0, "TORNECONODAIBOUKEN", 18, kJp033),
    Title(CODE_GATE_LOROM, 0x7FC0, "PARODIUS", 8, kJp034),
    Title(CODE_GATE_HIROM, 0xFFC0, "Bahamut Lagoon", 14, kJp035),
    Title(CODE_GATE_HIROM, 0xFFC0, "FIREEMBLEM4", 11, kJp036),
    Title(CODE_GATE_HIROM, 0xFFC0, "YUUYUU FINAL", 12, kJp037),
    Title(CODE_GATE_LOROM, 0x7FC0, "BREATH OF FIRE", 14, kJp038),
    Title(CODE_GATE_HIROM, 0xFFC0, "BREATH OF FIRE 2", 16, kJp039),
    Title(CODE_GATE_LOROM, 0x7FC0, "VALKEN", 6, kJp040),
    // ｷｬﾌﾟﾃﾝ ﾂﾊﾞｻ 3
    Title(CODE_GATE_LOROM, 0x7FC0, "\xB7\xAC\xCC\xDF\xC3\xDD \xC2\xCA\xDE\xBB 3", 13, kJp041),
    // ｷｬﾌﾟﾃﾝ ﾂﾊﾞｻ 4
    Title(CODE_GATE_LOROM, 0x7FC0, "\xB7\xAC\xCC\xDF\xC3\xDD \xC2\xCA\xDE\xBB 4", 13, kJp042),
    Title(CODE_GATE_LOROM, 0x7FC0, "CAPTAIN TUBASA 5", 16, kJp043),
    // ﾀﾞｲ3ｼﾞｽｰﾊﾟｰﾛﾎﾞｯﾄﾀｲｾﾝ
    Title(CODE_GATE_LOROM, 0x7FC0,
          "\xC0\xDE\xB2" "3\xBC\xDE\xBD\xB0\xCA\xDF\xB0\xDB\xCE\xDE\xAF\xC4\xC0\xB2\xBE\xDD", 20, kJp044),
    Title(CODE_GATE_LOROM, 0x7FC0, "COTTON 100%", 11, kJp045),
    Title(CODE_GATE_HIROM, 0xFFC0, "SeikenDensetsu3 ", 16, kJp046),
    Title(CODE_GATE_HIROM, 0xFFC0, "SeikenDensetsu 2", 16, kJp047),
    Title(CODE_GATE_LOROM, 0x7FC0, "ROMANCING SAGA  ", 16, kJp048),
    Title(CODE_GATE_HIROM, 0xFFC0, "TALES OF PHANTASIA", 18, kJp049),
    Title(CODE_GATE_HIROM, 0xFFC0, "FURAI NO SIREN", 14, kJp050),
    Title(CODE_GATE_LOROM, 0x7FC0, "METALMAX 2", 10, kJp051),
    Title(CODE_GATE_LOROM, 0x7FC0, "METAL MAX RETURNS", 17, kJp052),
    // ﾄﾚｼﾞｬｰﾊﾝﾀｰG
    Title(CODE_GATE_LOROM, 0x7FC0, "\xC4\xDA\xBC\xDE\xAC\xB0\xCA\xDD\xC0\xB0G", 11, kJp053),
    Title(CODE_GATE_LOROM, 0x7FC0, "SUPER FAMICOM WARS", 18, kJp054),
    // ｹﾞﾝｼﾞｭｳﾘｮﾀﾞﾝ
    Title(CODE_GATE_LOROM, 0x7FC0, "\xB9\xDE\xDD\xBC\xDE\xAD\xB3\xD8\xAE\xC0\xDE\xDD", 12, kJp055),
    Title(CODE_GATE_LOROM, 0x7FC0, "SFX DBZ TOTSUGEKIHEN", 20, kJp056),
    // ｽｰﾊﾟｰｺﾞｸｳﾃﾞﾝ ｶｸｾｲﾍﾝ
    Title(CODE_GATE_LOROM, 0x7FC0,
          "\xBD\xB0\xCA\xDF\xB0\xBA\xDE\xB8\xB3\xC3\xDE\xDD \xB6\xB8\xBE\xB2\xCD\xDD", 19, kJp057),
    Title(CODE_GATE_LOROM, 0x7FC0, "AKUMAJO DRACULA", 15, kJp058),
    Title(CODE_GATE_LOROM, 0x7FC0, "AXELAY", 6, kJp059),
    Title(CODE_GATE_HIROM, 0xFFC0, "GUN HAZARD", 10, kJp060),
    // ﾌﾛﾝﾄﾐｯｼｮﾝ
    Title(CODE_GATE_HIROM, 0xFFC0, "\xCC\xDB\xDD\xC4\xD0\xAF\xBC\xAE\xDD", 9, kJp061),
    Title(CODE_GATE_LOROM, 0x7FC0, "POPN TWINBEE", 12, kJp062),
    Title(CODE_GATE_LOROM, 0x7FC0, "CHOHMAKAIMURA", 13, kJp063),
    Title(CODE_GATE_LOROM, 0x7FC0, "Super Punch-Out!!", 17, kJp064),
    Title(CODE_GATE_HIROM, 0xFFC0, "TENCHI-JPN", 10, kJp065),
    Title(CODE_GATE_HIROM, 0xFFC0, "ROCKMAN 7  ", 11, kJp066),
    Title(CODE_GATE_LOROM, 0x7FC0, "ROCKMAN X  ", 11, kJp067),
    Title(CODE_GATE_HIROM, 0xFFC0, "ROCKMAN&FORTE", 13, kJp068),
    Title(CODE_GATE_LOROM, 0x7FC0, "SFX SUPERBUTOUDEN2", 18, kJp069),
    Title(CODE_GATE_LOROM, 0x7FC0, "SFX SUPERBUTOUDEN3", 18, kJp070),
    // ｷｬﾌﾟﾃﾝﾂﾊﾞｻJ
    Title(CODE_GATE_LOROM, 0x7FC0, "\xB7\xAC\xCC\xDF\xC3\xDD\xC2\xCA\xDE\xBBJ", 11, kJp071),
    Title(CODE_GATE_HIROM, 0xFFC0, "SLAP STICK 1 JPN", 16, kJp072),
    Title(CODE_GATE_LOROM, 0x7FC0, "WANDERERS FROM YS", 17, kJp073),
    Title(CODE_GATE_LOROM, 0x7FC0, "KIKIKAIKAI ", 11, kJp074),
    Title(CODE_GATE_LOROM, 0x7FC0, "KIKIKAIKAI3", 11, kJp075),
    Title(CODE_GATE_LOROM, 0x7FC0, "COSMO GANG THE VIDEO", 20, kJp076),
    Title(CODE_GATE_LOROM, 0x7FC0, "FINAL FIGHT", 11, kJp077),
    // ﾌｧｲﾅﾙ ﾌｧｲﾄ 2
    Title(CODE_GATE_LOROM, 0x7FC0, "\xCC\xA7\xB2\xC5\xD9 \xCC\xA7\xB2\xC4 2", 12, kJp078),
    Title(CODE_GATE_HIROM, 0xFFC0, "FINAL FIGHT TOUGH", 17, kJp079),
    Title(CODE_GATE_LOROM, 0x7FC0, "YS-4 MASK OF THE SUN", 20, kJp080),
    Title(CODE_GATE_LOROM, 0x7FC0, "DRAGON SLAYER LEGEND1", 21, kJp081),
    Title(CODE_GATE_LOROM, 0x7FC0, "DRAGON BALL Z HD", 16, kJp082),
    Title(CODE_GATE_LOROM, 0x7FC0, "MASOUKISHI", 10, kJp083),
    Title(CODE_GATE_LOROM, 0x7FC0, "SUPER MARIO RPG", 15, kJp084),
    Title(CODE_GATE_LOROM, 0x7FC0, "FIREEMBLEM5", 11, kJp085),
    // ﾍﾗｸﾚｽ4 ｶﾐｶﾞﾐｶﾗﾉｵｸﾘﾓﾉ
    Title(CODE_GATE_LOROM, 0x7FC0,
          "\xCD\xD7\xB8\xDA\xBD" "4 \xB6\xD0\xB6\xDE\xD0\xB6\xD7\xC9\xB5\xB8\xD8\xD3\xC9", 20, kJp086),
    Title(CODE_GATE_LOROM, 0x7FC0, "Tactics Ogre", 12, kJp087),
    Title(CODE_GATE_LOROM, 0x7FC0, "STAR FOX  ", 10, kJp088),
    Title(CODE_GATE_LOROM, 0x7FC0, "OSHABERI PARODIUS", 17, kJp089),
    Title(CODE_GATE_LOROM, 0x7FC0, "LETHAL ENFORCERS", 16, kJp090),
    Title(CODE_GATE_LOROM, 0x7FC0, "SPARKSTER", 9, kJp091),
    Title(CODE_GATE_LOROM, 0x7FC0, "T.M.N.T.    ", 12, kJp092),
    Title(CODE_GATE_LOROM, 0x7FC0, "ESTPOLIS BIOGRAPHY I", 20, kJp093),
    Title(CODE_GATE_LOROM, 0x7FC0, "Estpolis Biography II", 21, kJp094),
    Title(CODE_GATE_HIROM, 0xFFC0, "FARLAND STORY", 13, kJp095),
    Title(CODE_GATE_HIROM, 0xFFC0, "KAIJU MONOGATARI1 SFC", 21, kJp096),
    // ﾐﾗﾝﾄﾞﾗ
    Title(CODE_GATE_LOROM, 0x7FC0, "\xD0\xD7\xDD\xC4\xDE\xD7", 6, kJp097),
    Title(CODE_GATE_LOROM, 0x7FC0, "NINJAWARRIORS AGAIN", 19, kJp098),
    Title(CODE_GATE_HIROM, 0xFFC0, "NEW MOMOTARO DENSETSU", 21, kJp099),
    Title(CODE_GATE_HIROM, 0xFFC0, "MYSTIC ARK", 10, kJp100),
    // ﾛｰﾄﾞｽﾄｳｾﾝｷ
    Title(CODE_GATE_LOROM, 0x7FC0, "\xDB\xB0\xC4\xDE\xBD\xC4\xB3\xBE\xDD\xB7", 10, kJp101),
    Title(CODE_GATE_HIROM, 0xFFC0, "RUDORA NO HIHOU", 15, kJp102),
    Title(CODE_GATE_LOROM, 0x7FC0, "TOKIMEKI MEMORIAL", 17, kJp103),
    Title(CODE_GATE_LOROM, 0x7FC0, "HANJYUKU HERO", 13, kJp104),
    Title(CODE_GATE_LOROM, 0x7FC0, "DERBY STALLION 98", 17, kJp105),
    Title(CODE_GATE_LOROM, 0x7FC0, "DERBY STALLION 96", 17, kJp106),
    Title(CODE_GATE_LOROM, 0x7FC0, "DERBY STALLION 3", 16, kJp107),
    Title(CODE_GATE_HIROM, 0xFFC0, "DOWN THE WORLD", 14, kJp108),
    // ｷｭｳﾔｸ･ﾒｶﾞﾐﾃﾝｾｲ
    Title(CODE_GATE_LOROM, 0x7FC0, "\xB7\xAD\xB3\xD4\xB8\xA5\xD2\xB6\xDE\xD0\xC3\xDD\xBE\xB2", 14, kJp109),
    Title(CODE_GATE_HIROM, 0xFFC0, "Feda", 4, kJp110),
    Title(CODE_GATE_LOROM, 0x7FC0, "GUNPLE", 6, kJp111),
    Title(CODE_GATE_LOROM, 0x7FC0, "G.O.D", 5, kJp112),
    Title(CODE_GATE_LOROM, 0x7FC0, "THE ATLAS S_FAMICOM", 19, kJp113),
    Title(CODE_GATE_LOROM, 0x7FC0, "MILITIA", 7, kJp114),
    // ﾁｮｳﾏﾎｳﾀｲﾘｸWOZZ
    Title(CODE_GATE_LOROM, 0x7FC0, "\xC1\xAE\xB3\xCF\xCE\xB3\xC0\xB2\xD8\xB8WOZZ", 14, kJp115),
    Title(CODE_GATE_HIROM, 0xFFC0, "DRAGON SLAYER LEGEND2", 21, kJp116),
    // SD ｷﾄﾞｳｾﾝｼ ｶﾞﾝﾀﾞﾑ2
    Title(CODE_GATE_LOROM, 0x7FC0, "SD \xB7\xC4\xDE\xB3\xBE\xDD\xBC \xB6\xDE\xDD\xC0\xDE\xD1" "2", 18,
          kJp117),
    // SD ｷﾄﾞｳｾﾝｼ ｶﾞﾝﾀﾞﾑ V
    Title(CODE_GATE_LOROM, 0x7FC0, "SD \xB7\xC4\xDE\xB3\xBE\xDD\xBC \xB6\xDE\xDD\xC0\xDE\xD1 V", 19, kJp118),
    Title(CODE_GATE_LOROM, 0x7FC0, "LAGOON", 6, kJp119),
    Title(CODE_GATE_LOROM, 0x7FC0, "PHALANX", 7, kJp120),
    Title(CODE_GATE_LOROM, 0x7FC0, "YOSSY'S ISLAND", 14, kJp121),
    // ｽｰﾊﾟｰ ﾌｧﾐﾘｰ ﾃﾆｽ
    Title(CODE_GATE_LOROM, 0x7FC0, "\xBD\xB0\xCA\xDF\xB0 \xCC\xA7\xD0\xD8\xB0 \xC3\xC6\xBD", 15, kJp122),
    Title(CODE_GATE_HIROM, 0xFFC0, "SUPER DONKEY KONG  ", 19, kJp123),
    Title(CODE_GATE_HIROM, 0xFFC0, "SUPER DONKEY KONG 2", 19, kJp124),
    Title(CODE_GATE_HIROM, 0xFFC0, "SUPER DONKEY KONG 3", 19, kJp125),
    Title(CODE_GATE_LOROM, 0x7FC0, "YUUYUU HAKUSHO  ", 16, kJp126),
    // ﾈｯｹﾂﾀｲﾘｸﾊﾞｰﾆﾝｸﾞﾋｰﾛｰｽﾞ
    Title(CODE_GATE_HIROM, 0xFFC0,
          "\xC8\xAF\xB9\xC2\xC0\xB2\xD8\xB8\xCA\xDE\xB0\xC6\xDD\xB8\xDE\xCB\xB0\xDB\xB0\xBD\xDE", 21, kJp127),
    Title(CODE_GATE_HIROM, 0xFFC0, "CAPTAIN COMMANDO", 16, kJp128),
    Title(CODE_GATE_HIROM, 0xFFC0, "X-MEN", 5, kJp129),
    Title(CODE_GATE_LOROM, 0x7FC0, "MAUI MALLARD", 12, kJp130),
    Title(CODE_GATE_LOROM, 0x7FC0, "NINJA RYUKENDEN TOMOE", 21, kJp131),
    Title(CODE_GATE_HIROM, 0xFFC0, "SUPER BOMBERMAN   ", 18, kJp132),
    Title(CODE_GATE_HIROM, 0xFFC0, "SUPER BOMBERMAN2", 16, kJp133),
    Title(CODE_GATE_HIROM, 0xFFC0, "SUPER BOMBER2 CARAVAN", 21, kJp134),
    Title(CODE_GATE_HIROM, 0xFFC0, "ELNARD", 6, kJp135),
    // ﾃﾞﾝｾﾂﾉｵｳｶﾞﾊﾞﾄﾙ
    Title(CODE_GATE_LOROM, 0x7FC0, "\xC3\xDE\xDD\xBE\xC2\xC9\xB5\xB3\xB6\xDE\xCA\xDE\xC4\xD9", 14, kJp136),
    // ﾃﾞｱ･ﾗﾝｸﾞﾘｯｻｰ
    Title(CODE_GATE_LOROM, 0x7FC0, "\xC3\xDE\xB1\xA5\xD7\xDD\xB8\xDE\xD8\xAF\xBB\xB0", 12, kJp137),
    Title(CODE_GATE_LOROM, 0x7FC0, "DUNQUEST", 8, kJp138),
    // ｼｮﾀﾞｲ ﾈｯｹﾂ ｺｳﾊ ｸﾆｵｸﾝ
    Title(CODE_GATE_LOROM, 0x7FC0, "\xBC\xAE\xC0\xDE\xB2 \xC8\xAF\xB9\xC2 \xBA\xB3\xCA \xB8\xC6\xB5\xB8\xDD",
          20, kJp139),
    // ｼﾝ ﾈｯｹﾂｺｳﾊ ｸﾆｵﾀﾁﾉﾊﾞﾝｶ
    Title(CODE_GATE_LOROM, 0x7FC0,
          "\xBC\xDD \xC8\xAF\xB9\xC2\xBA\xB3\xCA \xB8\xC6\xB5\xC0\xC1\xC9\xCA\xDE\xDD\xB6", 21, kJp140),
    Title(CODE_GATE_LOROM, 0x7FC0, "R-TYPE 3", 8, kJp141),
    Title(CODE_GATE_LOROM, 0x7FC0, "JOE AND MAC", 11, kJp142),
    Title(CODE_GATE_LOROM, 0x7FC0, "JOE & MAC 2", 11, kJp143),
    Title(CODE_GATE_HIROM, 0xFFC0, "FIGHTERS HISTORY  ", 18, kJp144),
    Title(CODE_GATE_HIROM, 0xFFC0, "FIGHTERS HISTORY 2", 18, kJp145),
    Title(CODE_GATE_LOROM, 0x7FC0, "RETURN OF DOUBLE DRAG", 21, kJp146),
    Title(CODE_GATE_LOROM, 0x7FC0, "COMBATRIBES", 11, kJp147),
    Title(CODE_GATE_HIROM, 0xFFC0, "RANMA1/2 CHOUGIRANBU", 20, kJp148),
    Title(CODE_GATE_LOROM, 0x7FC0, "SONIC WINGS", 11, kJp149),
    Title(CODE_GATE_HIROM, 0xFFC0, "GOUKETUJI ICHIZOKU", 18, kJp150),
    Title(CODE_GATE_LOROM, 0x7FC0, "SUPER R-TYPE", 12, kJp151),
    Title(CODE_GATE_HIROM, 0xFFC0, "LUPIN3 DENSETUNOHIHOU", 21, kJp152),
    // SFX ﾅｲﾄｶﾞﾝﾀﾞﾑﾓﾉｶﾞﾀﾘ 1
    Title(CODE_GATE_LOROM, 0x7FC0, "SFX \xC5\xB2\xC4\xB6\xDE\xDD\xC0\xDE\xD1\xD3\xC9\xB6\xDE\xC0\xD8 1", 21,
          kJp153),
    Title(CODE_GATE_LOROM, 0x7FC0, "SONIC BLAST MAN", 15, kJp154),
    Title(CODE_GATE_HIROM, 0xFFC0, "SONIC BLASTMAN2", 15, kJp155),
    Title(CODE_GATE_LOROM, 0x7FC0, "GO GO ACKMAN", 12, kJp156),
    Title(CODE_GATE_LOROM, 0x7FC0, "GOGO ACKMAN2", 12, kJp157),
    Title(CODE_GATE_LOROM, 0x7FC0, "GOGO ACKMAN3", 12, kJp158),
    Title(CODE_GATE_LOROM, 0x7FC0, "GAROU DENSETU", 13, kJp159),
    Title(CODE_GATE_HIROM, 0xFFC0, "GAROUDENSETU2", 13, kJp160),
    Title(CODE_GATE_HIROM, 0xFFC0, "GAROUDENSETU SPECIAL", 20, kJp161),
    Title(CODE_GATE_HIROM, 0xFFC0, "SAMURAI SPIRITS", 15, kJp162),
    Title(CODE_GATE_LOROM, 0x7FC0, "CAMELTRY", 8, kJp163),
    // CHAOS SEED ﾌｳｽｲｶｲﾛｳｷ
    Title(CODE_GATE_HIROM, 0xFFC0, "CHAOS SEED \xCC\xB3\xBD\xB2\xB6\xB2\xDB\xB3\xB7", 20, kJp164),
    Title(CODE_GATE_HIROM, 0xFFC0, "MUSCLE BOMBER", 13, kJp165),
    Title(CODE_GATE_LOROM, 0x7FC0, "MAGICSWORD", 10, kJp166),
    Title(CODE_GATE_HIROM, 0xFFC0, "KING OF DRAGONS", 15, kJp167),
    Title(CODE_GATE_LOROM, 0x7FC0, "KNIGHTS OF THE ROUND", 20, kJp168),
    Title(CODE_GATE_LOROM, 0x7FC0, "Street Fighter 2", 16, kJp169),
    Title(CODE_GATE_HIROM, 0xFFC0, "Street Fighter2 Turbo", 21, kJp170),
    Title(CODE_GATE_LOROM, 0x7FC0, "SFC BASTARD!!", 13, kJp171),
    Title(CODE_GATE_HIROM, 0xFFC0, "Hu SUPER BOMBERMAN 3", 20, kJp172),
    Title(CODE_GATE_HIROM, 0xFFC0, "SUPER BOMBERMAN 4", 17, kJp173),
    Title(CODE_GATE_HIROM, 0xFFC0, "Hu SUPER BOMBERMAN 5", 20, kJp174),
    // SFX ｳﾙﾄﾗﾏﾝ 1
    Title(CODE_GATE_LOROM, 0x7FC0, "SFX \xB3\xD9\xC4\xD7\xCF\xDD 1", 12, kJp175),
    Title(CODE_GATE_LOROM, 0x7FC0, "SFX URUTORASEBUN", 16, kJp176),
    Title(CODE_GATE_LOROM, 0x7FC0, "SFX DRAGONBALLZ2", 16, kJp177),
    Title(CODE_GATE_LOROM, 0x7FC0, "RANMA1/2 PART1", 14, kJp178),
    Title(CODE_GATE_HIROM, 0xFFC0, "RANMA1/2 PART2", 14, kJp179),
    Title(CODE_GATE_HIROM, 0xFFC0, "UNDERCOVERCOPS (JPN)", 20, kJp180),
    Title(CODE_GATE_LOROM, 0x7FC0, "HERAKLES 3", 10, kJp181),
    // ﾊﾞｳﾝﾃｨｿｰﾄﾞ1
    Title(CODE_GATE_HIROM, 0xFFC0, "\xCA\xDE\xB3\xDD\xC3\xA8\xBF\xB0\xC4\xDE" "1", 11, kJp182),
    Title(CODE_GATE_LOROM, 0x7FC0, "FF MYSTIC QUEST", 15, kJp183),
    Title(CODE_GATE_LOROM, 0x7FC0, "YUUYUU TOKUBETUHEN", 18, kJp184),
    Title(CODE_GATE_LOROM, 0x7FC0, "ALBERT ODYSSEY", 14, kJp185),
    Title(CODE_GATE_HIROM, 0xFFC0, "ALBERT ODYSSEY2", 15, kJp186),
    // ﾃﾞｱｴﾄﾉｻﾏ ｱｯﾊﾟﾚｲﾁﾊﾞﾝ
    Title(CODE_GATE_LOROM, 0x7FC0,
          "\xC3\xDE\xB1\xB4\xC4\xC9\xBB\xCF \xB1\xAF\xCA\xDF\xDA\xB2\xC1\xCA\xDE\xDD", 19, kJp187),
    Title(CODE_GATE_LOROM, 0x7FC0, "RUSHING BEAT  ", 14, kJp188),
    Title(CODE_GATE_LOROM, 0x7FC0, "RUSHING BEAT RAN", 16, kJp189),
    Title(CODE_GATE_HIROM, 0xFFC0, "RUSHING BEAT SYURA", 18, kJp190),
    Title(CODE_GATE_LOROM, 0x7FC0, "IKARI NO YOUSAI", 15, kJp191),
    // ﾐｯｷｰ ﾉ ﾏｼﾞｶﾙｱﾄﾞﾍﾞﾝﾁｬｰ
    Title(CODE_GATE_LOROM, 0x7FC0,
          "\xD0\xAF\xB7\xB0 \xC9 \xCF\xBC\xDE\xB6\xD9\xB1\xC4\xDE\xCD\xDE\xDD\xC1\xAC\xB0", 21, kJp192),
    // ﾏｼﾞｶﾙｱﾄﾞﾍﾞﾝﾁｬｰ2
    Title(CODE_GATE_HIROM, 0xFFC0, "\xCF\xBC\xDE\xB6\xD9\xB1\xC4\xDE\xCD\xDE\xDD\xC1\xAC\xB0" "2", 15,
          kJp193),
    // ﾏｼﾞｶﾙｱﾄﾞﾍﾞﾝﾁｬｰ3
    Title(CODE_GATE_HIROM, 0xFFC0, "\xCF\xBC\xDE\xB6\xD9\xB1\xC4\xDE\xCD\xDE\xDD\xC1\xAC\xB0" "3", 15,
          kJp194),
    Title(CODE_GATE_LOROM, 0x7FC0, "MICKEY MANIA", 12, kJp195),
    Title(CODE_GATE_LOROM, 0x7FC0, "ALADDIN", 7, kJp196),
    Title(CODE_GATE_HIROM, 0xFFC0, "Pinocchio", 9, kJp197),
    Title(CODE_GATE_HIROM, 0xFFC0, "TOY STORY", 9, kJp198),
    Title(CODE_GATE_LOROM, 0x7FC0, "GANBARE GOEMON  ", 16, kJp199),
    Title(CODE_GATE_LOROM, 0x7FC0, "ganbare goemon", 14, kJp200),
    Title(CODE_GATE_LOROM, 0x7FC0, "GANBARE GOEMON 2", 16, kJp201),
    Title(CODE_GATE_LOROM, 0x7FC0, "goemon 3", 8, kJp202),
    Title(CODE_GATE_LOROM, 0x7FC0, "goemon 4", 8, kJp203),
    Title(CODE_GATE_HIROM, 0xFFC0, "WONDERPROJECT J", 15, kJp204),
    Title(CODE_GATE_LOROM, 0x7FC0, "46OKUNEN MONOGATARI", 19, kJp205),
    Title(CODE_GATE_HIROM, 0xFFC0, "BRAIN LORD", 10, kJp206),
    Title(CODE_GATE_LOROM, 0x7FC0, "KABUKI ROCKS", 12, kJp207),
    Title(CODE_GATE_HIROM, 0xFFC0, "LADY STALKER", 12, kJp208),
    Title(CODE_GATE_HIROM, 0xFFC0, "PICROSS NP VOL.1", 16, kJp209),
    Title(CODE_GATE_HIROM, 0xFFC0, "PICROSS NP VOL.2", 16, kJp210),
    Title(CODE_GATE_HIROM, 0xFFC0, "PICROSS NP VOL.3", 16, kJp211),
    Title(CODE_GATE_HIROM, 0xFFC0, "PICROSS NP VOL.4", 16, kJp212),
    Title(CODE_GATE_HIROM, 0xFFC0, "OEKAKILOGIC_01", 14, kJp213),
    Title(CODE_GATE_HIROM, 0xFFC0, "OEKAKILOGIC_02", 14, kJp214),
    Title(CODE_GATE_HIROM, 0xFFC0, "SUPER PICROSS", 13, kJp215),
    Title(CODE_GATE_LOROM, 0x7FC0, "Kirby Bowl", 10, kJp216),
    Title(CODE_GATE_LOROM, 0x7FC0, "POWER SOUKOBAN", 14, kJp217),
    Title(CODE_GATE_LOROM, 0x7FC0, "CROSS DIMENSION 0079", 20, kJp218),
    Title(CODE_GATE_LOROM, 0x7FC0, "SUPER VALIS", 11, kJp219),
    // ﾃﾝｼﾉｳﾀ
    Title(CODE_GATE_HIROM, 0xFFC0, "\xC3\xDD\xBC\xC9\xB3\xC0", 6, kJp220),
    Title(CODE_GATE_LOROM, 0x7FC0, "THE FIREMEN     JAPAN", 21, kJp221),
    Title(CODE_GATE_HIROM, 0xFFC0, "RISE OF THE ROBOTS", 18, kJp222),
    Title(CODE_GATE_LOROM, 0x7FC0, "T.M.N.T. MW", 11, kJp223),
    Title(CODE_GATE_LOROM, 0x7FC0, "twinbee", 7, kJp224),
    Title(CODE_GATE_LOROM, 0x7FC0, "MAKERUNA MAKENDOU", 17, kJp225),
    Title(CODE_GATE_LOROM, 0x7FC0, "MAKERUNA! MAKENDO 2", 19, kJp226),
    Title(CODE_GATE_HIROM, 0xFFC0, "CRYSTAL BEANS", 13, kJp227),
    Title(CODE_GATE_LOROM, 0x7FC0, "MORTAL KOMBAT  ", 15, kJp228),
    Title(CODE_GATE_HIROM, 0xFFC0, "MORTAL KOMBAT II", 16, kJp229),
    Title(CODE_GATE_LOROM, 0x7FC0, "JUSTICE LEAGUE", 14, kJp230),
    Title(CODE_GATE_HIROM, 0xFFC0, "PICROSS NP VOL.5", 16, kJp231),
    Title(CODE_GATE_LOROM, 0x7FC0, "DRAGONS MAGIC", 13, kJp232),
    Title(CODE_GATE_HIROM, 0xFFC0, "SUPER GENJIN  ", 14, kJp233),
    Title(CODE_GATE_HIROM, 0xFFC0, "SUPER GENJIN 2", 14, kJp234),
    Title(CODE_GATE_HIROM, 0xFFC0, "HAGANE  ", 8, kJp235),
    Title(CODE_GATE_HIROM, 0xFFC0, "KISHINDOUJI ZENKI BAT", 21, kJp236),
    Title(CODE_GATE_HIROM, 0xFFC0, "ZENKI DENEIRAIBU", 16, kJp237),
    Title(CODE_GATE_LOROM, 0x7FC0, "BATMAN returns", 14, kJp238),
    // ﾘﾝｸﾞﾆｶｹﾛ
    Title(CODE_GATE_LOROM, 0x7FC0, "\xD8\xDD\xB8\xDE\xC6\xB6\xB9\xDB", 8, kJp239),
    // ｽﾌﾟﾘｶﾞﾝ･ﾊﾟﾜｰﾄﾞ
    Title(CODE_GATE_LOROM, 0x7FC0, "\xBD\xCC\xDF\xD8\xB6\xDE\xDD\xA5\xCA\xDF\xDC\xB0\xC4\xDE", 14, kJp240),
    // ｱﾗﾋﾞｱﾝﾅｲﾄ
    Title(CODE_GATE_HIROM, 0xFFC0, "\xB1\xD7\xCB\xDE\xB1\xDD\xC5\xB2\xC4", 9, kJp241),
    Title(CODE_GATE_LOROM, 0x7FC0, "WILD GUNS", 9, kJp242),
    Title(CODE_GATE_LOROM, 0x7FC0, "VORTEX", 6, kJp243),
    Title(CODE_GATE_LOROM, 0x7FC0, "YUYU NO QUIZ DE GO!GO", 21, kJp244),
    Title(CODE_GATE_LOROM, 0x7FC0, "TINYTOON adventures", 19, kJp245),
    Title(CODE_GATE_LOROM, 0x7FC0, "YUUYUU HAKUSYO 2  ", 18, kJp246),
    // SFC ﾄﾞｳｷｭｳｾｲ2
    Title(CODE_GATE_LOROM, 0x7FC0, "SFC \xC4\xDE\xB3\xB7\xAD\xB3\xBE\xB2" "2", 13, kJp247),
    // ｽｰﾊﾟｰ ﾘｱﾙ ﾏｰｼﾞｬﾝ P4
    Title(CODE_GATE_LOROM, 0x7FC0, "\xBD\xB0\xCA\xDF\xB0 \xD8\xB1\xD9 \xCF\xB0\xBC\xDE\xAC\xDD P4", 19,
          kJp248),
    // ｽｰﾊﾟｰﾘｱﾙﾏｰｼﾞｬﾝP5
    Title(CODE_GATE_LOROM, 0x7FC0, "\xBD\xB0\xCA\xDF\xB0\xD8\xB1\xD9\xCF\xB0\xBC\xDE\xAC\xDDP5", 16, kJp249),
    Title(CODE_GATE_HIROM, 0xFFC0, "ODEKAKE LESTER", 14, kJp250),
    Title(CODE_GATE_LOROM, 0x7FC0, "STRIKE GUNNER", 13, kJp251),
    Title(CODE_GATE_LOROM, 0x7FC0, "BIO METAL", 9, kJp252),
    Title(CODE_GATE_LOROM, 0x7FC0, "SFX DRAGONBALLZ1", 16, kJp253),
    Title(CODE_GATE_LOROM, 0x7FC0, "SPACE BAZOOKA", 13, kJp254),
    // ﾖｯｼｰﾉﾛｰﾄﾞﾊﾝﾃｨﾝｸﾞ
    Title(CODE_GATE_LOROM, 0x7FC0, "\xD6\xAF\xBC\xB0\xC9\xDB\xB0\xC4\xDE\xCA\xDD\xC3\xA8\xDD\xB8\xDE", 16,
          kJp255),
    Title(CODE_GATE_LOROM, 0x7FC0, "SUUCHIIPAI", 10, kJp256),
    Title(CODE_GATE_LOROM, 0x7FC0, "Kid Klown", 9, kJp257),
    // Pｰﾏﾝ
    Title(CODE_GATE_LOROM, 0x7FC0, "P\xB0\xCF\xDD", 4, kJp258),
    Title(CODE_GATE_LOROM, 0x7FC0, "GENOCIDE ", 9, kJp259),
    Title(CODE_GATE_HIROM, 0xFFC0, "NATSUKI CRISIS BATTLE", 21, kJp260),
    // ｾｰﾗｰﾑｰﾝ S ｼｭﾔｸｿｳﾀﾞﾂｾﾝ
    Title(CODE_GATE_HIROM, 0xFFC0,
          "\xBE\xB0\xD7\xB0\xD1\xB0\xDD S \xBC\xAD\xD4\xB8\xBF\xB3\xC0\xDE\xC2\xBE\xDD", 21, kJp261),
    Title(CODE_GATE_HIROM, 0xFFC0, "SailorMoonSuperS Vol2", 21, kJp262),
    Title(CODE_GATE_LOROM, 0x7FC0, "GUNDAMW ENDLESSDUEL", 19, kJp263),
    Title(CODE_GATE_HIROM, 0xFFC0, "SFC GGUNDAM", 11, kJp264),
    Title(CODE_GATE_LOROM, 0x7FC0, "SFX GEGEGENOKITARO 1", 20, kJp265),
    // SFX VｰGUNDAM
    Title(CODE_GATE_LOROM, 0x7FC0, "SFX V\xB0GUNDAM", 12, kJp266),
    Title(CODE_GATE_LOROM, 0x7FC0, "ROKUDENASI BLUES", 16, kJp267),
    Title(CODE_GATE_HIROM, 0xFFC0, "S-ONI2", 6, kJp268),
    Title(CODE_GATE_HIROM, 0xFFC0, "RYUUKO NO KEN", 13, kJp269),
    Title(CODE_GATE_HIROM, 0xFFC0, "RYUUKONOKEN2", 12, kJp270),
    Title(CODE_GATE_LOROM, 0x7FC0, "WORLD HEROES 2", 14, kJp271),
    // SFC ﾋﾞｼｮｳｼﾞｮｾﾝｼ ｾ_ﾗ_ﾑ
    Title(CODE_GATE_HIROM, 0xFFC0, "SFC \xCB\xDE\xBC\xAE\xB3\xBC\xDE\xAE\xBE\xDD\xBC \xBE_\xD7_\xD1", 21,
          kJp272),
    Title(CODE_GATE_HIROM, 0xFFC0, "SFC SAILORMOON R", 16, kJp273),
    // ｱﾆｷ･ﾊﾞｸﾚﾂ
    Title(CODE_GATE_LOROM, 0x7FC0, "\xB1\xC6\xB7\xA5\xCA\xDE\xB8\xDA\xC2", 9, kJp274),
    Title(CODE_GATE_LOROM, 0x7FC0, "Choplifter III", 14, kJp275),
    // ｽｰﾊﾟｰ ﾌｧﾐﾘｰ ｹﾞﾚﾝﾃﾞ
    Title(CODE_GATE_LOROM, 0x7FC0, "\xBD\xB0\xCA\xDF\xB0 \xCC\xA7\xD0\xD8\xB0 \xB9\xDE\xDA\xDD\xC3\xDE", 18,
          kJp276),
    Title(CODE_GATE_HIROM, 0xFFC0, "WORLD HEROES   ", 15, kJp277),
    Title(CODE_GATE_LOROM, 0x7FC0, "SHONEN NINJA SASUKE", 19, kJp278),
    Title(CODE_GATE_LOROM, 0x7FC0, "BATTLE MOBILE", 13, kJp279),
    Title(CODE_GATE_LOROM, 0x7FC0, "M A J I N T E N S E I", 21, kJp280),
    // ﾏ ｼﾞﾝ ﾃ ﾝ ｾ ｲ 2
    Title(CODE_GATE_HIROM, 0xFFC0, "\xCF \xBC\xDE\xDD \xC3 \xDD \xBE \xB2 2", 15, kJp281),
    Title(CODE_GATE_HIROM, 0xFFC0, "PRETTY FIGHTER", 14, kJp282),
    Title(CODE_GATE_LOROM, 0x7FC0, "YOUKAI BUSTER RUKA", 18, kJp283),
    Title(CODE_GATE_LOROM, 0x7FC0, "ODYSSELYA2", 10, kJp284),
    Title(CODE_GATE_LOROM, 0x7FC0, "ODYSSELYA   ", 12, kJp285),
    // ﾊﾅ ﾉ ｹｲｼﾞ ｸﾓ ﾉ ｶﾅﾀﾆ
    Title(CODE_GATE_LOROM, 0x7FC0, "\xCA\xC5 \xC9 \xB9\xB2\xBC\xDE \xB8\xD3 \xC9 \xB6\xC5\xC0\xC6", 19,
          kJp286),
    Title(CODE_GATE_HIROM, 0xFFC0, "BATTLE TYCOON", 13, kJp287),
    Title(CODE_GATE_LOROM, 0x7FC0, "SUPER ALESTE", 12, kJp288),
    Title(CODE_GATE_LOROM, 0x7FC0, "GS MIKAMI", 9, kJp289),
    Title(CODE_GATE_HIROM, 0xFFC0, "Shooting Collection", 19, kJp290),
    Title(CODE_GATE_LOROM, 0x7FC0, "SD THE GREATBATTLE", 18, kJp291),
    Title(CODE_GATE_LOROM, 0x7FC0, "LAST FIGHTER TWIN", 17, kJp292),
    Title(CODE_GATE_LOROM, 0x7FC0, "THE GREATBATTLE 3", 17, kJp293),
    Title(CODE_GATE_LOROM, 0x7FC0, "THE GREATBATTLE 4", 17, kJp294),
    Title(CODE_GATE_LOROM, 0x7FC0, "THE GREATBATTLE 5", 17, kJp295),
    // ｻﾞ･ｸﾞﾚｲﾄﾊﾞﾄﾙ ｶﾞｲﾃﾞﾝ 2
    Title(CODE_GATE_LOROM, 0x7FC0,
          "\xBB\xDE\xA5\xB8\xDE\xDA\xB2\xC4\xCA\xDE\xC4\xD9 \xB6\xDE\xB2\xC3\xDE\xDD 2", 21, kJp296),
    Title(CODE_GATE_LOROM, 0x7FC0, "POWER RANGERS 1", 15, kJp297),
    Title(CODE_GATE_LOROM, 0x7FC0, "HOKUTO NO KEN 6", 15, kJp298),
    Title(CODE_GATE_HIROM, 0xFFC0, "HOKUTO NO KEN 7", 15, kJp299),
    Title(CODE_GATE_LOROM, 0x7FC0, "SKI PARADISE", 12, kJp300),
    Title(CODE_GATE_LOROM, 0x7FC0, "UFO KAMEN YAKISOBAN", 19, kJp301),
    Title(CODE_GATE_LOROM, 0x7FC0, "Tetsuwan Atom", 13, kJp302),
    // ﾏｼﾞｶﾙﾎﾟｯﾌﾟﾝ
    Title(CODE_GATE_LOROM, 0x7FC0, "\xCF\xBC\xDE\xB6\xD9\xCE\xDF\xAF\xCC\xDF\xDD", 11, kJp303),
    // ｽｰﾊﾟｰ ﾀﾘｶﾝ
    Title(CODE_GATE_LOROM, 0x7FC0, "\xBD\xB0\xCA\xDF\xB0 \xC0\xD8\xB6\xDD", 10, kJp304),
    Title(CODE_GATE_LOROM, 0x7FC0, "SUPER E.D.F.", 12, kJp305),
    Title(CODE_GATE_LOROM, 0x7FC0, "DEAD DANCE", 10, kJp306),
    Title(CODE_GATE_LOROM, 0x7FC0, "ARKANOID DOH IT AGAIN", 21, kJp307),
    Title(CODE_GATE_LOROM, 0x7FC0, "BENKEI -SUNA-", 13, kJp308),
    Title(CODE_GATE_LOROM, 0x7FC0, "MAJYUUOU", 8, kJp309),
    Title(CODE_GATE_LOROM, 0x7FC0, "BATTLE BLAZE", 12, kJp310),
    Title(CODE_GATE_LOROM, 0x7FC0, "Power ATHLETE", 13, kJp311),
    Title(CODE_GATE_LOROM, 0x7FC0, "ASHITANO JOE", 12, kJp312),
    Title(CODE_GATE_HIROM, 0xFFC0, "MATSUMURAKUNIHIRODEN", 20, kJp313),
    Title(CODE_GATE_LOROM, 0x7FC0, "SHIEN THE BLADE CHASE", 21, kJp314),
    Title(CODE_GATE_LOROM, 0x7FC0, "KING OF THE MONSTERS ", 21, kJp315),
    Title(CODE_GATE_HIROM, 0xFFC0, "KING OF THE MONSTERS2", 21, kJp316),
    Title(CODE_GATE_LOROM, 0x7FC0, "Super V.G.", 10, kJp317),
    Title(CODE_GATE_LOROM, 0x7FC0, "THUNDER SPIRITS", 15, kJp318),
    Title(CODE_GATE_LOROM, 0x7FC0, "SYVALION", 8, kJp319),
    Title(CODE_GATE_LOROM, 0x7FC0, "BATTLE MASTER", 13, kJp320),
    Title(CODE_GATE_LOROM, 0x7FC0, "FMW       ", 10, kJp321),
    Title(CODE_GATE_HIROM, 0xFFC0, "RAYEARTH", 8, kJp322),
    Title(CODE_GATE_LOROM, 0x7FC0, "CACOMA KNIGHT", 13, kJp323),
    // SFC ｸﾚﾖﾝｼﾝﾁｬﾝ 
    Title(CODE_GATE_LOROM, 0x7FC0, "SFC \xB8\xDA\xD6\xDD\xBC\xDD\xC1\xAC\xDD ", 14, kJp324),
    // SFC ｸﾚﾖﾝｼﾝﾁｬﾝ2
    Title(CODE_GATE_LOROM, 0x7FC0, "SFC \xB8\xDA\xD6\xDD\xBC\xDD\xC1\xAC\xDD" "2", 14, kJp325),
    // SFC ｶﾒﾝﾗｲﾀﾞｰ
    Title(CODE_GATE_LOROM, 0x7FC0, "SFC \xB6\xD2\xDD\xD7\xB2\xC0\xDE\xB0", 12, kJp326),
    // SFC ﾏｼﾞﾝｶﾞｰZ
    Title(CODE_GATE_LOROM, 0x7FC0, "SFC \xCF\xBC\xDE\xDD\xB6\xDE\xB0Z", 12, kJp327),
    // SFX ｳﾞｨﾙｶﾞｽﾄ 1
    Title(CODE_GATE_LOROM, 0x7FC0, "SFX \xB3\xDE\xA8\xD9\xB6\xDE\xBD\xC4 1", 14, kJp328),
    Title(CODE_GATE_HIROM, 0xFFC0, "PICROSS NP VOL.6", 16, kJp329),
    Title(CODE_GATE_HIROM, 0xFFC0, "TRAVERSE", 8, kJp330),
    Title(CODE_GATE_LOROM, 0x7FC0, "F-ZERO  ", 8, kJp331),
    Title(CODE_GATE_LOROM, 0x7FC0, "LENNUS  ", 8, kJp332),
    Title(CODE_GATE_HIROM, 0xFFC0, "Lennus 2", 8, kJp333),
    Title(CODE_GATE_LOROM, 0x7FC0, "MUSYA   ", 8, kJp334),
    Title(CODE_GATE_HIROM, 0xFFC0, "ELFARIA2", 8, kJp335),
    Title(CODE_GATE_HIROM, 0xFFC0, "CLOCK TOWER SFX", 15, kJp336),
    Title(CODE_GATE_LOROM, 0x7FC0, "Ys5   ", 6, kJp337),
    Title(CODE_GATE_LOROM, 0x7FC0, "Ys5EXPERT", 9, kJp338),
    Title(CODE_GATE_LOROM, 0x7FC0, "DION    ", 8, kJp339),
    Title(CODE_GATE_LOROM, 0x7FC0, "SPACE INVADERS", 14, kJp340),
    Title(CODE_GATE_HIROM, 0xFFC0, "PICROSS NP VOL.7", 16, kJp341),
    Title(CODE_GATE_HIROM, 0xFFC0, "FARLANDSTORY2", 13, kJp342),
    // ﾊﾞﾄﾙﾛﾎﾞｯﾄ ﾚﾂﾃﾞﾝ
    Title(CODE_GATE_HIROM, 0xFFC0, "\xCA\xDE\xC4\xD9\xDB\xCE\xDE\xAF\xC4 \xDA\xC2\xC3\xDE\xDD", 15, kJp343),
    Title(CODE_GATE_LOROM, 0x7FC0, "DUAL ORB     ", 13, kJp344),
    Title(CODE_GATE_HIROM, 0xFFC0, "DUAL ORB II", 11, kJp345),
    Title(CODE_GATE_LOROM, 0x7FC0, "DEATH BRADE ", 12, kJp346),
    Title(CODE_GATE_LOROM, 0x7FC0, "MAGNA BRABAN", 12, kJp347),
    Title(CODE_GATE_LOROM, 0x7FC0, "DINOSAURS (J)", 13, kJp348),
    Title(CODE_GATE_LOROM, 0x7FC0, "NITROPUNKS (JAPAN)", 18, kJp349),
    Title(CODE_GATE_HIROM, 0xFFC0, "HAMMERIN' HARRY (JPN)", 21, kJp350),
    Title(CODE_GATE_LOROM, 0x7FC0, "PLOK    ", 8, kJp351),
    Title(CODE_GATE_HIROM, 0xFFC0, "DARIUS FORCE", 12, kJp352),
    Title(CODE_GATE_LOROM, 0x7FC0, "DARIUS TWIN", 11, kJp353),
    Title(CODE_GATE_LOROM, 0x7FC0, "BLAZEON   ", 10, kJp354),
    Title(CODE_GATE_LOROM, 0x7FC0, "METAL JACK  ", 12, kJp355),
    Title(CODE_GATE_LOROM, 0x7FC0, "BARAYAROU   ", 12, kJp356),
    Title(CODE_GATE_LOROM, 0x7FC0, "RENDERING RANGER R2", 19, kJp357),
    // ｶﾙﾗｵｳ     
    Title(CODE_GATE_LOROM, 0x7FC0, "\xB6\xD9\xD7\xB5\xB3     ", 10, kJp358),
    Title(CODE_GATE_LOROM, 0x7FC0, "JERRY BOY   ", 12, kJp359),
    Title(CODE_GATE_LOROM, 0x7FC0, "GOLDEN FIGHTER", 14, kJp360),
    Title(CODE_GATE_LOROM, 0x7FC0, "HIRYU NO KEN HYPER", 18, kJp361),
    Title(CODE_GATE_LOROM, 0x7FC0, "SD HIRYU NO KEN", 15, kJp362),
    Title(CODE_GATE_HIROM, 0xFFC0, "GHOST CHASER DENSEI", 19, kJp363),
    Title(CODE_GATE_HIROM, 0xFFC0, "PICROSS NP VOL.8", 16, kJp364),
    Title(CODE_GATE_LOROM, 0x7FC0, "MORYO SENKI MADARA 2", 20, kJp365),
    Title(CODE_GATE_HIROM, 0xFFC0, "ASCII DARK LAW", 14, kJp366),
    // ｿﾘｯﾄﾞﾗﾝﾅｰ
    Title(CODE_GATE_LOROM, 0x7FC0, "\xBF\xD8\xAF\xC4\xDE\xD7\xDD\xC5\xB0", 9, kJp367),
    Title(CODE_GATE_LOROM, 0x7FC0, "SUPER PANG", 10, kJp368),
    Title(CODE_GATE_LOROM, 0x7FC0, "OSSU!! KARATEBU", 15, kJp369),
    Title(CODE_GATE_LOROM, 0x7FC0, "Sansa 2   ", 10, kJp370),
    Title(CODE_GATE_LOROM, 0x7FC0, "INDIANA JONES GREAT", 19, kJp371),
    Title(CODE_GATE_LOROM, 0x7FC0, "Time Cop Japan", 14, kJp372),
    // SD ｶﾞﾝﾀﾞﾑ GN-A
    Title2(CODE_GATE_LOROM, 0x0010, 0x100010, "SD \xB6\xDE\xDD\xC0\xDE\xD1 GN-A", 14, kJp373),
    // SD ｶﾞﾝﾀﾞﾑ GN-B
    Title2(CODE_GATE_LOROM, 0x0010, 0x100010, "SD \xB6\xDE\xDD\xC0\xDE\xD1 GN-B", 14, kJp375),
    // SD ｶﾞﾝﾀﾞﾑ GN-C
    Title2(CODE_GATE_LOROM, 0x0010, 0x100010, "SD \xB6\xDE\xDD\xC0\xDE\xD1 GN-C", 14, kJp377),
    // SD ｶﾞﾝﾀﾞﾑ GN-D
    Title2(CODE_GATE_LOROM, 0x0010, 0x100010, "SD \xB6\xDE\xDD\xC0\xDE\xD1 GN-D", 14, kJp379),
    // SD ｶﾞﾝﾀﾞﾑ GN-E
    Title2(CODE_GATE_LOROM, 0x0010, 0x100010, "SD \xB6\xDE\xDD\xC0\xDE\xD1 GN-E", 14, kJp381),
    // SD ｶﾞﾝﾀﾞﾑ GN-F
    Title2(CODE_GATE_LOROM, 0x0010, 0x100010, "SD \xB6\xDE\xDD\xC0\xDE\xD1 GN-F", 14, kJp383),
    Title(CODE_GATE_LOROM, 0x7FC0, "LAS VEGAS DREAM", 15, kJp385),
    Title(CODE_GATE_LOROM, 0x7FC0, "CYBORG 009", 10, kJp386),
    Title(CODE_GATE_LOROM, 0x7FC0, "SUPER BIKKURIMAN", 16, kJp387),
    Title(CODE_GATE_LOROM, 0x7FC0, "SUPER PUYOPUYO  ", 16, kJp388),
    // ｽｰﾊﾟｰﾌﾟﾖﾌﾟﾖﾂｳ
    Title(CODE_GATE_LOROM, 0x7FC0, "\xBD\xB0\xCA\xDF\xB0\xCC\xDF\xD6\xCC\xDF\xD6\xC2\xB3", 13, kJp389),
    Title(CODE_GATE_LOROM, 0x7FC0, "FIRST SAMURAI", 13, kJp390),
    // SFX ｷﾝﾆｸﾏﾝ 1
    Title(CODE_GATE_LOROM, 0x7FC0, "SFX \xB7\xDD\xC6\xB8\xCF\xDD 1", 12, kJp391),
    // ｽｰﾊﾟｰﾊﾞﾚｰ2
    Title(CODE_GATE_LOROM, 0x7FC0, "\xBD\xB0\xCA\xDF\xB0\xCA\xDE\xDA\xB0" "2", 10, kJp392),
    Title(CODE_GATE_LOROM, 0x7FC0, "HYPER ZONE", 10, kJp393),
    Title(CODE_GATE_LOROM, 0x7FC0, "DRAGON KNIGHT 4", 15, kJp394),
    Title(CODE_GATE_LOROM, 0x7FC0, "CYBER KNIGHT 2", 14, kJp395),
    Title(CODE_GATE_LOROM, 0x7FC0, "CYBER KNIGHT  ", 14, kJp396),
    Title(CODE_GATE_LOROM, 0x7FC0, "SUPER NINJA KUN", 15, kJp397),
    Title(CODE_GATE_LOROM, 0x7FC0, "EXHAUST HEAT  ", 14, kJp398),
    Title(CODE_GATE_HIROM, 0xFFC0, "SUPER MARIO KART", 16, kJp399),
    Title(CODE_GATE_LOROM, 0x7FC0, "DIGITAL DEVIL STORY  ", 21, kJp400),
    Title(CODE_GATE_HIROM, 0xFFC0, "DAIKAIJYUMONOGATARI2", 20, kJp401),
    // ｴｱｰﾏﾈｼﾞﾒﾝﾄ･ｵｵｿﾞﾗﾆｶｹﾙ
    Title(CODE_GATE_LOROM, 0x7FC0,
          "\xB4\xB1\xB0\xCF\xC8\xBC\xDE\xD2\xDD\xC4\xA5\xB5\xB5\xBF\xDE\xD7\xC6\xB6\xB9\xD9", 20, kJp402),
    // ｴｱｰﾏﾈｼﾒﾝﾄ2･ｴｳｸｳｵｳｦﾒｻｾ
    Title(CODE_GATE_LOROM, 0x7FC0,
          "\xB4\xB1\xB0\xCF\xC8\xBC\xD2\xDD\xC4" "2\xA5\xB4\xB3\xB8\xB3\xB5\xB3\xA6\xD2\xBB\xBE", 21, kJp403),
    Title(CODE_GATE_LOROM, 0x7FC0, "NANGOKUSYONEN PAPUWA", 20, kJp404),
    Title(CODE_GATE_LOROM, 0x7FC0, "HARMELUNNOBAIOLINHIKI", 21, kJp405),
    Title(CODE_GATE_LOROM, 0x7FC0, "tsuyoshi pazurudama", 19, kJp406),
    Title(CODE_GATE_HIROM, 0xFFC0, "COLUMNS  ", 9, kJp407),
    Title(CODE_GATE_HIROM, 0xFFC0, "MAGICAL DROP 2", 14, kJp408),
    Title(CODE_GATE_LOROM, 0x7FC0, "ROCKMAN X2", 10, kJp409),
    Title(CODE_GATE_LOROM, 0x7FC0, "ROCKMAN X3", 10, kJp410),
    Title(CODE_GATE_LOROM, 0x7FC0, "DEZAEMON", 8, kJp411),
    Title(CODE_GATE_HIROM, 0xFFC0, "TEITOKU NO KETSUDAN 2", 21, kJp412),
    Title(CODE_GATE_LOROM, 0x7FC0, "SUPER H.Q.  ", 12, kJp413),
    Title(CODE_GATE_LOROM, 0x7FC0, "RAIDEN DENSETSU", 15, kJp414),
    Title(CODE_GATE_LOROM, 0x7FC0, "KENTOUOU WORLDCHAMPIO", 21, kJp415),
    Title(CODE_GATE_LOROM, 0x7FC0, "ROCK N  ROLL RACING", 19, kJp416),
    Title(CODE_GATE_LOROM, 0x7FC0, "RPM RACING  ", 12, kJp417),
    Title(CODE_GATE_HIROM, 0xFFC0, "FIRE PROWRESTLING X", 19, kJp418),
    Title(CODE_GATE_HIROM, 0xFFC0, "SFPX PREMIUM version", 20, kJp419),
    Title(CODE_GATE_LOROM, 0x7FC0, "FLYING HERO BUGYURU", 19, kJp420),
    Title(CODE_GATE_LOROM, 0x7FC0, "DIGITAL DEVIL STORY 2", 21, kJp421),
    Title(CODE_GATE_LOROM, 0x7FC0, "DIGITAL DEVIL STORY X", 21, kJp422),
    // ｺﾞｼﾞﾗ ｶｲｼﾞｭｳﾀﾞｲｹｯｾﾝ
    Title(CODE_GATE_HIROM, 0xFFC0,
          "\xBA\xDE\xBC\xDE\xD7 \xB6\xB2\xBC\xDE\xAD\xB3\xC0\xDE\xB2\xB9\xAF\xBE\xDD", 19, kJp423),
    Title(CODE_GATE_LOROM, 0x7FC0, "SUPER VIRTUAL BOXING", 20, kJp424),
    Title(CODE_GATE_LOROM, 0x7FC0, "JANJYU GAKUEN 2", 15, kJp425),
    Title(CODE_GATE_HIROM, 0xFFC0, "GK-WRECKING CREW", 16, kJp426),
    Title(CODE_GATE_LOROM, 0x7FC0, "TETRIS BATTLE GAIDEN", 20, kJp427),
    // ﾄﾞｯｽﾝ ｶﾞﾝｾｷ ﾊﾞﾄﾙ
    Title(CODE_GATE_LOROM, 0x7FC0, "\xC4\xDE\xAF\xBD\xDD \xB6\xDE\xDD\xBE\xB7 \xCA\xDE\xC4\xD9", 16, kJp428),
    Title(CODE_GATE_HIROM, 0xFFC0, "WRESTLEMANIA  ", 14, kJp429),
    Title(CODE_GATE_LOROM, 0x7FC0, "T2 ARCADE  ", 11, kJp430),
    // ﾂｯﾊﾟﾘ ｵｵｽﾞﾓｳ ﾘｯｼﾝｼｭｯｾ
    Title(CODE_GATE_LOROM, 0x7FC0,
          "\xC2\xAF\xCA\xDF\xD8 \xB5\xB5\xBD\xDE\xD3\xB3 \xD8\xAF\xBC\xDD\xBC\xAD\xAF\xBE", 21, kJp431),
    // ｽﾊﾟﾎﾟｰﾝ   
    Title(CODE_GATE_HIROM, 0xFFC0, "\xBD\xCA\xDF\xCE\xDF\xB0\xDD   ", 10, kJp432),
    // ｽﾊﾟﾎﾟｰﾝ DX
    Title(CODE_GATE_HIROM, 0xFFC0, "\xBD\xCA\xDF\xCE\xDF\xB0\xDD DX", 10, kJp433),
    Title(CODE_GATE_HIROM, 0xFFC0, "shooting macross", 16, kJp434),
    Title(CODE_GATE_LOROM, 0x7FC0, "Mr.Do!  ", 8, kJp435),
    Title(CODE_GATE_HIROM, 0xFFC0, "Psycho dream", 12, kJp436),
    Title(CODE_GATE_HIROM, 0xFFC0, "LAST BIBLE 3", 12, kJp437),
    // SUPER ｹｲﾘﾝ
    Title(CODE_GATE_LOROM, 0x7FC0, "SUPER \xB9\xB2\xD8\xDD", 10, kJp438),
    Title(CODE_GATE_LOROM, 0x7FC0, "INCRED. CRASH DUMMIES", 21, kJp439),
    Title(CODE_GATE_LOROM, 0x7FC0, "VIRTUAL BART", 12, kJp440),
    Title(CODE_GATE_LOROM, 0x7FC0, "STARGATE", 8, kJp441),
    Title(CODE_GATE_LOROM, 0x7FC0, "SENGOKU DENSYO", 14, kJp442),
    Title(CODE_GATE_LOROM, 0x7FC0, "SIDE POCKET", 11, kJp443),
    Title(CODE_GATE_LOROM, 0x7FC0, "OZUMOU SPIRIT", 13, kJp444),
    Title(CODE_GATE_HIROM, 0xFFC0, "WOLFENSTEIN 3D", 14, kJp445),
    // ｸﾆｵｸﾝﾉ ﾄﾞｯｼﾞﾎﾞ-ﾙ
    Title(CODE_GATE_LOROM, 0x7FC0, "\xB8\xC6\xB5\xB8\xDD\xC9 \xC4\xDE\xAF\xBC\xDE\xCE\xDE-\xD9", 16, kJp446),
    // ｾﾞﾛﾖﾝﾁｬﾝﾌﾟ ﾀﾞﾌﾞﾙｱｰﾙ
    Title(CODE_GATE_LOROM, 0x7FC0,
          "\xBE\xDE\xDB\xD6\xDD\xC1\xAC\xDD\xCC\xDF \xC0\xDE\xCC\xDE\xD9\xB1\xB0\xD9", 19, kJp447),
    // ｾﾞﾛﾖﾝﾁｬﾝﾌﾟRRZ
    Title(CODE_GATE_HIROM, 0xFFC0, "\xBE\xDE\xDB\xD6\xDD\xC1\xAC\xDD\xCC\xDFRRZ", 13, kJp448),
    Title(CODE_GATE_HIROM, 0xFFC0, "Winning Post  ", 14, kJp449),
    Title(CODE_GATE_HIROM, 0xFFC0, "Winning Post 2", 14, kJp450),
    // WinningPost2ﾌﾟﾛｸﾞﾗﾑ96
    Title(CODE_GATE_HIROM, 0xFFC0, "WinningPost2\xCC\xDF\xDB\xB8\xDE\xD7\xD1" "96", 21, kJp451),
    Title(CODE_GATE_LOROM, 0x7FC0, "CLASSIC ROAD  ", 14, kJp452),
    Title(CODE_GATE_LOROM, 0x7FC0, "CLASSIC ROAD 2", 14, kJp453),
    Title(CODE_GATE_LOROM, 0x7FC0, "SUPER FAMICOM JOJO", 18, kJp454),
    Title(CODE_GATE_HIROM, 0xFFC0, "EMERALD DRAGON", 14, kJp455),
    Title(CODE_GATE_LOROM, 0x7FC0, "Star Ocean", 10, kJp456),
    Title(CODE_GATE_LOROM, 0x7FC0, "SMASH T.V.", 10, kJp457),
    Title(CODE_GATE_LOROM, 0x7FC0, "REVOLUTION X", 12, kJp458),
    Title(CODE_GATE_LOROM, 0x7FC0, "ALIEN-3", 7, kJp459),
    Title(CODE_GATE_LOROM, 0x7FC0, "A LEAGUE SOCCER", 15, kJp460),
    Title(CODE_GATE_LOROM, 0x7FC0, "DORAKEY NO KUSAYAKIU", 20, kJp461),
    Title(CODE_GATE_LOROM, 0x7FC0, "DOLUCKY PUZZLE TOUR", 19, kJp462),
    Title(CODE_GATE_LOROM, 0x7FC0, "AFTER SCHOOL", 12, kJp463),
    // ｵﾄﾎﾞｹﾆﾝｼﾞｬｺﾛｼｱﾑ
    Title(CODE_GATE_LOROM, 0x7FC0, "\xB5\xC4\xCE\xDE\xB9\xC6\xDD\xBC\xDE\xAC\xBA\xDB\xBC\xB1\xD1", 15,
          kJp464),
    Title(CODE_GATE_LOROM, 0x7FC0, "SUPER KICK BOXING", 17, kJp465),
    Title(CODE_GATE_LOROM, 0x7FC0, "SUPER ULTRA BASEBALL", 20, kJp466),
    Title(CODE_GATE_LOROM, 0x7FC0, "ULTRA BASEBALL2  ", 17, kJp467),
    Title(CODE_GATE_LOROM, 0x7FC0, "KAZENOSYLPHID", 13, kJp468),
    Title(CODE_GATE_LOROM, 0x7FC0, "YOKOZUNAMONOGATARI", 18, kJp469),
    Title(CODE_GATE_LOROM, 0x7FC0, "BRUTAL    ", 10, kJp470),
    Title(CODE_GATE_LOROM, 0x7FC0, "STONE PROTECTORS", 16, kJp471),
    Title(CODE_GATE_LOROM, 0x7FC0, "KEIRINOH    ", 12, kJp472),
    Title(CODE_GATE_LOROM, 0x7FC0, "PUZZLE STADIUM", 14, kJp473),
    // ﾄﾞｯｼﾞﾀﾞﾝﾍﾟｲ
    Title(CODE_GATE_LOROM, 0x7FC0, "\xC4\xDE\xAF\xBC\xDE\xC0\xDE\xDD\xCD\xDF\xB2", 11, kJp474),
    Title(CODE_GATE_LOROM, 0x7FC0, "XAK 1  ", 7, kJp475),
    // ﾋｯｻﾂﾊﾟﾁﾝｺｺﾚｸｼｮﾝ 1 ﾌｼﾞ
    Title(CODE_GATE_LOROM, 0x7FC0,
          "\xCB\xAF\xBB\xC2\xCA\xDF\xC1\xDD\xBA\xBA\xDA\xB8\xBC\xAE\xDD 1 \xCC\xBC\xDE", 21, kJp476),
    // ﾋｯｻﾂﾊﾟﾁﾝｺｺﾚｸｼｮﾝ 2 ﾌｼﾞ
    Title(CODE_GATE_LOROM, 0x7FC0,
          "\xCB\xAF\xBB\xC2\xCA\xDF\xC1\xDD\xBA\xBA\xDA\xB8\xBC\xAE\xDD 2 \xCC\xBC\xDE", 21, kJp477),
    // ﾋｯｻﾂﾊﾟﾁﾝｺｺﾚｸｼｮﾝ3ﾀﾞｲｲﾁ
    Title(CODE_GATE_LOROM, 0x7FC0,
          "\xCB\xAF\xBB\xC2\xCA\xDF\xC1\xDD\xBA\xBA\xDA\xB8\xBC\xAE\xDD" "3\xC0\xDE\xB2\xB2\xC1", 21, kJp478),
    // ﾋｯｻﾂﾊﾟﾁﾝｺｺﾚｸｼｮﾝ4ｷｮｳﾗｸ
    Title(CODE_GATE_LOROM, 0x7FC0,
          "\xCB\xAF\xBB\xC2\xCA\xDF\xC1\xDD\xBA\xBA\xDA\xB8\xBC\xAE\xDD" "4\xB7\xAE\xB3\xD7\xB8", 21, kJp479),
    // ﾎﾟﾎﾟｲｯﾄ ﾍﾍﾞﾚｹ
    Title(CODE_GATE_LOROM, 0x7FC0, "\xCE\xDF\xCE\xDF\xB2\xAF\xC4 \xCD\xCD\xDE\xDA\xB9", 13, kJp480),
    Title(CODE_GATE_LOROM, 0x7FC0, "HEBEREKE NO PUZZLE", 18, kJp481),
    Title(CODE_GATE_LOROM, 0x7FC0, "HEBEREKE NO POPUN", 17, kJp482),
    Title(CODE_GATE_LOROM, 0x7FC0, "Cu-On-Pa SFC", 12, kJp483),
    Title(CODE_GATE_HIROM, 0xFFC0, "ZIG ZAG CAT", 11, kJp484),
    // ﾀﾞﾙﾏﾄﾞｳｼﾞｮｳ
    Title(CODE_GATE_LOROM, 0x7FC0, "\xC0\xDE\xD9\xCF\xC4\xDE\xB3\xBC\xDE\xAE\xB3", 11, kJp485),
    Title(CODE_GATE_LOROM, 0x7FC0, "JIKKYOU-PROWRESTLING", 20, kJp486),
    Title(CODE_GATE_LOROM, 0x7FC0, "IDEA NO HI", 10, kJp487),
    Title(CODE_GATE_LOROM, 0x7FC0, "ACROBAT MISSION", 15, kJp488),
    Title(CODE_GATE_LOROM, 0x7FC0, "TURF HERO", 9, kJp489),
    Title(CODE_GATE_LOROM, 0x7FC0, "SWORD MANIAC", 12, kJp490),
    Title(CODE_GATE_LOROM, 0x7FC0, "RANMA1/2 OUGIJAANKEN", 20, kJp491),
    Title(CODE_GATE_LOROM, 0x7FC0, "LOVE QUEST", 10, kJp492),
    // ﾀｹﾕﾀｶ G1ﾒﾓﾘｰ
    Title(CODE_GATE_HIROM, 0xFFC0, "\xC0\xB9\xD5\xC0\xB6 G1\xD2\xD3\xD8\xB0", 12, kJp493),
    Title(CODE_GATE_LOROM, 0x7FC0, "BT IN BATTLEMANIACS", 19, kJp494),
    Title(CODE_GATE_LOROM, 0x7FC0, "Power of the Hired", 18, kJp495),
    Title(CODE_GATE_LOROM, 0x7FC0, "BRASS NUMBERS", 13, kJp496),
    // SANKYO Fever! ﾌｨｰﾊﾞｰ!
    Title(CODE_GATE_HIROM, 0xFFC0, "SANKYO Fever! \xCC\xA8\xB0\xCA\xDE\xB0!", 21, kJp497),
    // Parlor!ﾊﾟ-ﾗ-!  
    Title(CODE_GATE_HIROM, 0xFFC0, "Parlor!\xCA\xDF-\xD7-!  ", 15, kJp498),
    // Parlor!ﾊﾟ-ﾗ-!2 
    Title(CODE_GATE_HIROM, 0xFFC0, "Parlor!\xCA\xDF-\xD7-!2 ", 15, kJp499),
    // Parlor!ﾊﾟ-ﾗ-!IV CR
    Title(CODE_GATE_HIROM, 0xFFC0, "Parlor!\xCA\xDF-\xD7-!IV CR", 18, kJp500),
    // Parlor!ﾊﾟ-ﾗ-!3 
    Title(CODE_GATE_HIROM, 0xFFC0, "Parlor!\xCA\xDF-\xD7-!3 ", 15, kJp501),
    // Parlor!ﾊﾟ-ﾗ-!5 
    Title(CODE_GATE_HIROM, 0xFFC0, "Parlor!\xCA\xDF-\xD7-!5 ", 15, kJp502),
    // ｻﾗﾌﾞﾚｯﾄﾞ ﾌﾞﾘｰﾀﾞｰ  
    Title(CODE_GATE_LOROM, 0x7FC0, "\xBB\xD7\xCC\xDE\xDA\xAF\xC4\xDE \xCC\xDE\xD8\xB0\xC0\xDE\xB0  ", 18,
          kJp503),
    // ｻﾗﾌﾞﾚｯﾄﾞ ﾌﾞﾘｰﾀﾞｰ2
    Title(CODE_GATE_LOROM, 0x7FC0, "\xBB\xD7\xCC\xDE\xDA\xAF\xC4\xDE \xCC\xDE\xD8\xB0\xC0\xDE\xB0" "2", 17,
          kJp504),
    Title(CODE_GATE_LOROM, 0x7FC0, "THOROUGHBRED BREEDER3", 21, kJp505),
    Title(CODE_GATE_HIROM, 0xFFC0, "CIVILIZATION", 12, kJp506),
    Title(CODE_GATE_HIROM, 0xFFC0, "HU TENGAI MAKYO ZERO ", 21, kJp507),
    Title(CODE_GATE_HIROM, 0xFFC0, "JUMP TENGAIMAKYO ZERO", 21, kJp508),
    Title(CODE_GATE_LOROM, 0x7FC0, "GUNFORCE", 8, kJp509),
    Title(CODE_GATE_HIROM, 0xFFC0, "Ballz ", 6, kJp510),
    Title(CODE_GATE_LOROM, 0x0010, " CAR RANGEA", 11, kJp511),
    // ｾｰﾗｰｽﾀｰｽﾞﾌﾜﾌﾜ2
    Title(CODE_GATE_LOROM, 0x0010, "\xBE\xB0\xD7\xB0\xBD\xC0\xB0\xBD\xDE\xCC\xDC\xCC\xDC" "2", 14, kJp512),
    Title(CODE_GATE_LOROM, 0x7FC0, "MARIOPAINT", 10, kJp513),
    // ﾊﾛｰ!ﾊﾟｯｸﾏﾝ
    Title(CODE_GATE_LOROM, 0x7FC0, "\xCA\xDB\xB0!\xCA\xDF\xAF\xB8\xCF\xDD", 10, kJp514),
    // ﾈｯｾﾝｵｵｲﾁﾊﾞﾝ
    Title(CODE_GATE_LOROM, 0x7FC0, "\xC8\xAF\xBE\xDD\xB5\xB5\xB2\xC1\xCA\xDE\xDD", 11, kJp515),
    Title(CODE_GATE_LOROM, 0x7FC0, "KIRBY NO KIRA KIZZU", 19, kJp516),
    Title(CODE_GATE_HIROM, 0xFFC0, "ZOO TTO MAHJONG!", 16, kJp517),
    Title(CODE_GATE_HIROM, 0xFFC0, "MINI4KU LETS&GO WGP2", 20, kJp518),
    Title(CODE_GATE_HIROM, 0xFFC0, "SIM CITY 2000", 13, kJp519),
    Title(CODE_GATE_LOROM, 0x7FC0, "MAKAMAKA", 8, kJp520),
    Title(CODE_GATE_LOROM, 0x7FC0, "STREET FIGHTER ZERO2", 20, kJp521),
};

// Switching a repeating code off puts back what it kept set. The LoROM rows
// are compared at $7FC0 and the HiROM rows at $FFC0, in this order.
constexpr CodePair kJpCleanChoh[] = {{0x0276, 0x00}};
// For the row "ROCKMAN X  " with its two trailing blanks. The two sequels use another offset and
// have their own constant.
constexpr CodePair kJpCleanRockman[] = {{0x0BD8, 0x00}};
// Shared by the rows for "ROCKMAN X2" and "ROCKMAN X3", so a change here affects both games.
constexpr CodePair kJpCleanRockman23[] = {{0x0A08, 0x00}};
// The one plain clean-up value here that is not zero: the byte goes back to 0xFF. Treating the
// list as "clear everything" would be wrong for this title.
constexpr CodePair kJpCleanRType[] = {{0x15BD, 0xFF}};
// A single byte at 0x00C9, used by the row "SUPER PANG".
constexpr CodePair kJpCleanPang[] = {{0x00C9, 0x00}};
// Belongs to the row "POPN TWINBEE". The title list also has a separate game named "twinbee",
// which has no clean-up row.
constexpr CodePair kJpCleanTwinbee[] = {{0x0086, 0x00}};
// For "PARODIUS". The other two games of the series use 0x008C and 0x009C, so the three constants
// are not interchangeable.
constexpr CodePair kJpCleanParodius[] = {{0x0096, 0x00}};
// For "GOKUJYOU PARODIUS", 0x0A below the offset of "PARODIUS".
constexpr CodePair kJpCleanGokujyou[] = {{0x008C, 0x00}};
// For "OSHABERI PARODIUS", 6 above the offset of "PARODIUS".
constexpr CodePair kJpCleanOshaberi[] = {{0x009C, 0x00}};
// A single byte at 0x00D5, used by the row "GRADIUS 3".
constexpr CodePair kJpCleanGradius[] = {{0x00D5, 0x00}};
// Used by the row "SUPER NINJA KUN" and by no other ninja title in the list.
constexpr CodePair kJpCleanNinja[] = {{0x007A, 0x00}};
// Undoes kJp426c1, which holds 2 at this same offset 0x0472.
constexpr CodePair kJpCleanWrecking[] = {{0x0472, 0x00}};
// One case: if the byte holds 0x01, the value the code keeps there, it becomes 0x00. A case always
// has room for two bytes, but the step that uses it writes only one, so the second zero is
// padding.
constexpr CodeCase kJpCleanShootingCases[] = {{0x01, {0x00, 0x00}}};
// The monster table the acquisition codes clear, as the cartridge holds it.
constexpr CodePair kJpCleanDq5[] = {
    {0x138166, 0x40}, {0x138168, 0x20}, {0x13816A, 0x10}, {0x13816C, 0x04}, {0x13816E, 0x02},
    {0x138170, 0x02}, {0x138175, 0x04}, {0x138176, 0x80}, {0x138178, 0x40}, {0x13817A, 0x40},
    {0x13817C, 0x40}, {0x13817E, 0x40}, {0x138180, 0x20}, {0x138185, 0x04}, {0x138187, 0x01},
    {0x138188, 0x80}, {0x13818A, 0x40}, {0x13818C, 0x40}, {0x13818E, 0x40}, {0x138190, 0x10},
};
// The steps wrap the pairs above, one array for each row that needs one, in the same form as the
// Apply steps of the codes.
constexpr CodeStep kJpCleanChohSteps[] = {Writes(kJpCleanChoh)};
// A one-step array; the 1 in the row that uses it is this length.
constexpr CodeStep kJpCleanRockmanSteps[] = {Writes(kJpCleanRockman)};
// Used twice in the table below, by two rows with different titles.
constexpr CodeStep kJpCleanRockman23Steps[] = {Writes(kJpCleanRockman23)};
// Writes the 0xFF from above as an ordinary step; the clean-up does not need to know that it is
// not zero.
constexpr CodeStep kJpCleanRTypeSteps[] = {Writes(kJpCleanRType)};
// Unconditional, like the other plain writes here: the byte is set to 0 whatever it held when the
// code went off.
constexpr CodeStep kJpCleanPangSteps[] = {Writes(kJpCleanPang)};
// Writes to the lowest page of memory, offset 0x0086.
constexpr CodeStep kJpCleanTwinbeeSteps[] = {Writes(kJpCleanTwinbee)};
// One write for this title only; the other games of its series follow below with their own steps.
constexpr CodeStep kJpCleanParodiusSteps[] = {Writes(kJpCleanParodius)};
// Has its own array, though it differs from the step before it in a single offset.
constexpr CodeStep kJpCleanGokujyouSteps[] = {Writes(kJpCleanGokujyou)};
// The third of the series. Three arrays are needed since a row points to exactly the steps of its
// own game.
constexpr CodeStep kJpCleanOshaberiSteps[] = {Writes(kJpCleanOshaberi)};
// One write, offset 0x00D5.
constexpr CodeStep kJpCleanGradiusSteps[] = {Writes(kJpCleanGradius)};
// One write, offset 0x007A.
constexpr CodeStep kJpCleanNinjaSteps[] = {Writes(kJpCleanNinja)};
// Resets the byte once. A repeated reset is not wanted, because afterwards the game itself must be
// able to use it.
constexpr CodeStep kJpCleanWreckingSteps[] = {Writes(kJpCleanWrecking)};
// Tests and writes the same offset, 0x09CA, with a length of 1. The test matters on a cartridge
// with several games: if the byte holds something other than 1, it does not come from the code and
// is left alone. The other byte of that code, 0x099E, is not part of the clean-up.
constexpr CodeStep kJpCleanShootingSteps[] = {Conditional(0x09CA, 0x09CA, 1, kJpCleanShootingCases)};
// The counterpart of the clearing steps kJp009c5 and kJp009c6: the same byte 0x138165, with the
// two values exchanged to 0x00 and 0x01, and the twenty table bytes with their own contents. One
// step serves both codes, as the shorter list is contained in the longer one.
constexpr CodeStep kJpCleanDq5Steps[] = {ImageWrites(0x138165, 0x00, 0x01, kJpCleanDq5)};

// The order of the members is not that of a title row: mapping, title length, number of steps,
// header offset, title, steps. Length and count stand next to each other as plain numbers, so they
// are easily swapped. The titles must be spelled byte for byte as in JapaneseTitles, blanks
// included. A title without a row gets nothing put back, and a second step for a game would need
// the 1 raised to 2.
constexpr CodeCleanUpRow JapaneseCleanUp[] = {
    {CODE_GATE_LOROM, 13, 1, 0x7FC0, "CHOHMAKAIMURA", kJpCleanChohSteps},
    {CODE_GATE_LOROM, 11, 1, 0x7FC0, "ROCKMAN X  ", kJpCleanRockmanSteps},
    {CODE_GATE_LOROM, 10, 1, 0x7FC0, "ROCKMAN X2", kJpCleanRockman23Steps},
    {CODE_GATE_LOROM, 10, 1, 0x7FC0, "ROCKMAN X3", kJpCleanRockman23Steps},
    {CODE_GATE_LOROM, 12, 1, 0x7FC0, "SUPER R-TYPE", kJpCleanRTypeSteps},
    {CODE_GATE_LOROM, 10, 1, 0x7FC0, "SUPER PANG", kJpCleanPangSteps},
    {CODE_GATE_LOROM, 12, 1, 0x7FC0, "POPN TWINBEE", kJpCleanTwinbeeSteps},
    {CODE_GATE_LOROM, 8, 1, 0x7FC0, "PARODIUS", kJpCleanParodiusSteps},
    {CODE_GATE_LOROM, 17, 1, 0x7FC0, "GOKUJYOU PARODIUS", kJpCleanGokujyouSteps},
    {CODE_GATE_LOROM, 17, 1, 0x7FC0, "OSHABERI PARODIUS", kJpCleanOshaberiSteps},
    {CODE_GATE_LOROM, 9, 1, 0x7FC0, "GRADIUS 3", kJpCleanGradiusSteps},
    {CODE_GATE_LOROM, 15, 1, 0x7FC0, "SUPER NINJA KUN", kJpCleanNinjaSteps},
    {CODE_GATE_HIROM, 16, 1, 0xFFC0, "GK-WRECKING CREW", kJpCleanWreckingSteps},
    {CODE_GATE_HIROM, 19, 1, 0xFFC0, "Shooting Collection", kJpCleanShootingSteps},
    {CODE_GATE_LOROM, 12, 1, 0x7FC0, "DRAGONQUEST5", kJpCleanDq5Steps},
};

}  // namespace

// Hands both tables to the rest of the program. The sizes come from std::size, so rows can be
// added or removed without touching this line, unlike the hand-typed counts inside the rows. A
// const object at namespace scope is visible to other source files only if an extern declaration
// comes before it, so the include at the top has to stay. The arrays it refers to are private to
// this source file but last for the whole run.
const CodeList JapaneseCodeList = {JapaneseTitles, (uint32)std::size(JapaneseTitles), JapaneseCleanUp,
                                   (uint32)std::size(JapaneseCleanUp), 0};
