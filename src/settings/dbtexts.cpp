// The database window's texts. Every header byte is read through one bounded
// reader and every piece is appended through one bounded writer, so neither
// a short image nor long database texts can run past a buffer.
#include "dbtexts.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "databases.h"
#include "gamefix.h"
#include "memmap.h"
#include "romname.h"
#include "settings.h"

// Builds the database window's text from the loaded image's header, the computed checksums and the
// game's database entry. BuildDatabaseWindowTexts is the entry point: it has CartridgeInfoText
// describe the cartridge, loads the database entry if that has not been done, and joins both in
// DatabaseWindowTexts. Pieces go through TextOut, which cuts what does not fit, and header bytes
// come through ImageByte, which gives 0 outside the image. Japanese texts are CP932 bytes, written
// as escapes. The results live in static storage, so a later call overwrites them.
DatabaseWindowTextsRecord DatabaseWindowTexts;

namespace {

struct MakerRow {
    // Two characters and the terminator, compared as text by MakerName. Hexadecimal letters must
    // be upper case to match what it formats.
    char Code[3];
    const char *English;   // "" shows nothing, null "Unknown Company "
    const char *Japanese;  // null: the English name in both interfaces
};

// Searched from the top, so the first row with a code wins and the order is otherwise free. Codes
// with a letter beyond F can only come from the two-character maker code, because a single header
// byte always formats as two hexadecimal digits.
constexpr MakerRow kMakers[] = {
    {"00", "", nullptr},
    {"01", "Nintendo", "\x94\x43\x93\x56\x93\xB0"},  // 任天堂
    {"02", "Ajinomoto", nullptr},
    {"03", "Imagineer-Zoom", nullptr},
    {"04", "Chris Gray Enterprises Inc.", nullptr},
    {"05", "Zamuse", nullptr},
    {"06", "Falcom", nullptr},
    {"07", "", nullptr},
    {"08", "Capcom", nullptr},
    {"09", "HOT-B", nullptr},
    {"0A", "Jaleco", nullptr},
    {"0B", "Coconuts", nullptr},
    {"0C", "Rage Software", nullptr},
    {"0D", "Micronet", nullptr},
    {"0E", "Technos", nullptr},
    {"0F", "Mebio Software", nullptr},
    {"0G", "Shouei System", nullptr},
    {"0H", "STARFISH", nullptr},
    {"0J", "Mitsui Fudosan/Dentsu", nullptr},
    {"10", "Banarex", nullptr},
    {"11", "", nullptr},
    {"12", "Gremlin Graphics", nullptr},
    {"13", "Electronic Arts", "\x82\x64\x82\x60\x82\x75"},  // ＥＡＶ
    {"14", "NCS / Masaya", nullptr},
    {"15", "COBRA Team", nullptr},
    {"16", "Human/Field", nullptr},
    {"17", "KOEI", nullptr},
    {"18", "Hudson Soft", nullptr},
    {"19", "B-AI", nullptr},
    {"1A", "Yanoman", nullptr},
    {"1B", "", nullptr},
    {"1C", "Tecmo", nullptr},
    {"1D", "", nullptr},
    {"1E", "Open System", nullptr},
    {"1F", "Virgin Games", nullptr},
    {"1G", "Shogakukan Pro/Toho", nullptr},
    {"1H", "Yojigen", nullptr},
    {"1J", "Daikoku denki", nullptr},
    {"20", "KSS", nullptr},
    {"21", "Sunsoft", nullptr},
    {"22", "POW", nullptr},
    {"23", "Micro World", nullptr},
    {"24", "", nullptr},
    {"25", "", nullptr},
    {"26", "Enix / GAMEPLAN 21", nullptr},
    {"27", "Loriciel/Electro Brain", nullptr},
    {"28", "Kemco", nullptr},
    {"29", "Seta Co.,Ltd.", nullptr},
    {"2A", "Culture Brain", nullptr},
    {"2B", "Irem Japan", nullptr},
    {"2C", "Pal Soft", nullptr},
    {"2D", "Visit Co.,Ltd.", nullptr},
    {"2E", "INTEC Inc.", nullptr},
    {"2F", "System Sacom Corp.", nullptr},
    {"2G", "Poppo", nullptr},
    {"2H", "UBI Soft", nullptr},
    {"2J", "MediaWorks", nullptr},
    {"30", "Viacom New Media", nullptr},
    {"31", "Carrozzeria", nullptr},
    {"32", "Dynamic", nullptr},
    {"33", nullptr, "\x8C\xE3\x8A\xFA\x83\x5C\x83\x74\x83\x67\x82\xCC\x49\x44"},  // 後期ソフトのID
    {"34", "Magifact", nullptr},
    {"35", "Hect", nullptr},
    {"36", "", nullptr},
    {"37", "", nullptr},
    {"38", "Capcom", nullptr},
    {"39", "Accolade Europe", nullptr},
    {"3A", "", nullptr},
    {"3B", "Arcade Zone", nullptr},
    {"3C", "Empire Software", nullptr},
    {"3D", "Loriciel", nullptr},
    {"3E", "Gremlin Graphics", nullptr},
    {"3F", "", nullptr},
    {"40", "Seika Corp.", nullptr},
    {"41", "UBI Soft", nullptr},
    {"42", "", nullptr},
    {"43", "", nullptr},
    {"44", "LifeFitness Exertainment", nullptr},
    {"45", "", nullptr},
    {"46", "System 3", nullptr},
    {"47", "Spectrum Holobyte", nullptr},
    {"48", "", nullptr},
    {"49", "Irem", nullptr},
    {"4A", "", nullptr},
    {"4B", "Raya Systems/Sculptured Software", nullptr},
    {"4C", "Renovation Products", nullptr},
    {"4D", "Malibu Games/Black Pearl", nullptr},
    {"4E", "", nullptr},
    {"4F", "U.S. Gold", nullptr},
    {"4G", "Playmates Eurocom", nullptr},
    {"4J", "FOX Interactive", nullptr},
    {"4K", "Time Warner Interactive", nullptr},
    {"4M", "Gte Entertainment", nullptr},
    {"4Q", "Disney Inter Active", nullptr},
    {"4S", "Electronic Arts Sports", nullptr},
    {"4U", "Advanced Productions Inc", nullptr},
    {"50", "Absolute Entertainment", nullptr},
    {"51", "Acclaim", nullptr},
    {"52", "Activision", nullptr},
    {"53", "American Sammy", nullptr},
    {"54", "GameTek", nullptr},
    {"55", "Hi Tech Expressions", nullptr},
    {"56", "LJN Toys", nullptr},
    {"57", "", nullptr},
    {"58", "", nullptr},
    {"59", "", nullptr},
    {"5A", "Mindscape", nullptr},
    {"5B", "Romstar, Inc.", nullptr},
    {"5C", "", nullptr},
    {"5D", "Tradewest", nullptr},
    {"5E", "", nullptr},
    {"5F", "American Softworks Corp.", nullptr},
    {"5G", "Majesco", nullptr},
    {"60", "Titus", nullptr},
    {"61", "Virgin Interactive Entertainment", nullptr},
    {"62", "Maxis", nullptr},
    {"63", "Origin/FCI/Pony Canyon", "\x83\x7C\x83\x6A\x81\x5B\x83\x4C\x83\x83\x83\x6A\x83\x49\x83\x93"},  // ポニーキャニオン
    {"64", "", nullptr},
    {"65", "", nullptr},
    {"66", "", nullptr},
    {"67", "Ocean", nullptr},
    {"68", "", nullptr},
    {"69", "Electronic Arts", nullptr},
    {"6A", "", nullptr},
    {"6B", "Laser Beam", nullptr},
    {"6C", "", nullptr},
    {"6D", "", nullptr},
    {"6E", "Elite", nullptr},
    {"6F", "Electro Brain", nullptr},
    {"70", "Infogrames", nullptr},
    {"71", "Interplay", nullptr},
    {"72", "LucasArts", nullptr},
    {"73", "Parker Brothers", nullptr},
    {"74", "Konami", nullptr},
    {"75", "STORM", nullptr},
    {"76", "", nullptr},
    {"77", "", nullptr},
    {"78", "THQ Software", nullptr},
    {"79", "Accolade Inc.", nullptr},
    {"7A", "Triffix Entertainment", nullptr},
    {"7B", "", nullptr},
    {"7C", "Microprose", nullptr},
    {"7D", "", nullptr},
    {"7E", "", nullptr},
    {"7F", "Kemco", nullptr},
    {"80", "Misawa", nullptr},
    {"81", "Teichiku", nullptr},
    {"82", "Namco Ltd.", nullptr},
    {"83", "Lozc", nullptr},
    {"84", "Koei", nullptr},
    {"85", "", nullptr},
    {"86", "Tokuma Shoten Intermedia", nullptr},
    {"87", "Tsukuda Original", nullptr},
    {"88", "DATAM-Polystar", nullptr},
    {"89", "", nullptr},
    {"8A", "", nullptr},
    {"8B", "Bullet-Proof Software", "\x82\x61\x82\x6F\x82\x72"},  // ＢＰＳ
    {"8C", "Vic Tokai", nullptr},
    {"8D", "", nullptr},
    {"8E", "Character Soft", nullptr},
    {"8F", "I''Max", nullptr},
    {"8G", "Saurus", nullptr},
    {"8H", "TNN", nullptr},
    {"8J", "Kadokawa", nullptr},
    {"90", "Takara", nullptr},
    {"91", "CHUN Soft", nullptr},
    {"92", "Video System Co., Ltd.", nullptr},
    {"93", "BEC", nullptr},
    {"94", "", nullptr},
    {"95", "Varie", nullptr},
    {"96", "Yonezawa / S'Pal Corp.", nullptr},
    {"97", "Kaneco", nullptr},
    {"98", "", nullptr},
    {"99", "Pack in Video", "\x83\x70\x83\x62\x83\x4E\x81\x45\x83\x43\x83\x93\x81\x45\x83\x5C\x83\x74\x83\x67\x81\x5E\x83\x70\x83\x62\x83\x4E\x81\x45\x83\x43\x83\x93\x81\x45\x83\x72\x83\x66\x83\x49\x81\x5E\x83\x72\x83\x4E\x83\x5E\x81\x5B\x83\x43\x83\x93\x83\x5E\x83\x89\x83\x4E\x83\x65\x83\x42\x83\x75\x83\x5C\x83\x74\x83\x67\x83\x45\x83\x46\x83\x41\x20"},  // パック・イン・ソフト／パック・イン・ビデオ／ビクターインタラクティブソフトウェア 
    {"9A", "Nichibutsu", nullptr},
    {"9B", "TECMO", nullptr},
    {"9C", "Imagineer Co.", nullptr},
    {"9D", "", nullptr},
    {"9E", "", nullptr},
    {"9F", "", nullptr},
    {"9G", "Den'z", nullptr},
    {"9H", "BottomUp", nullptr},
    {"9J", "TGL", nullptr},
    {"9K", "Nihon Syscom", nullptr},
    {"A0", "Telenet", "\x93\xFA\x96\x7B\x83\x65\x83\x8C\x83\x6C\x83\x62\x83\x67\x81\x5E\x82\x71\x82\x68\x82\x6E\x82\x73\x81\x5E\x83\x8C\x81\x5B\x83\x55\x81\x5B\x83\x5C\x83\x74\x83\x67"},  // 日本テレネット／ＲＩＯＴ／レーザーソフト
    {"A1", "Hori", nullptr},
    {"A2", "", nullptr},
    {"A3", "", nullptr},
    {"A4", "Konami", nullptr},
    {"A5", "K.Amusement Leasing Co.", nullptr},
    {"A6", "", nullptr},
    {"A7", "Takara", nullptr},
    {"A8", "", nullptr},
    {"A9", "Technos Jap.", nullptr},
    {"AA", "JVC", nullptr},
    {"AB", "", nullptr},
    {"AC", "Toei Animation", nullptr},
    {"AD", "Toho", nullptr},
    {"AE", "", nullptr},
    {"AF", "Namco Ltd.", nullptr},
    {"AG", "Media Rings", nullptr},
    {"AH", "J-Wing", nullptr},
    {"AJ", "Pioneer", nullptr},
    {"AL", "Media Factory", nullptr},
    {"B0", "Acclaim", nullptr},
    {"B1", "ASCII", nullptr},
    {"B2", "Bandai", nullptr},
    {"B3", "", nullptr},
    {"B4", "Enix", nullptr},
    {"B5", "", nullptr},
    {"B6", "Halken", nullptr},
    {"B7", "", nullptr},
    {"B8", "", nullptr},
    {"B9", "", nullptr},
    {"BA", "Culture Brain", nullptr},
    {"BB", "Sunsoft", nullptr},
    {"BC", "Toshiba EMI", nullptr},
    {"BD", "Sony Imagesoft", nullptr},
    {"BE", "", nullptr},
    {"BF", "Sammy", nullptr},
    {"BG", "Magical Company", "\x96\x82\x96\x40"},  // 魔法
    {"BH", "Visco", nullptr},
    {"BJ", "Compile", nullptr},
    {"C0", "Taito", nullptr},
    {"C1", "", nullptr},
    {"C2", "Kemco", nullptr},
    {"C3", "Square", nullptr},
    {"C4", "Tokuma Soft", nullptr},
    {"C5", "Data East", nullptr},
    {"C6", "Tonkin House", nullptr},
    {"C7", "", nullptr},
    {"C8", "KOEI", nullptr},
    {"C9", "", nullptr},
    {"CA", "Konami USA", nullptr},
    {"CB", "NTVIC", nullptr},
    {"CC", "", nullptr},
    {"CD", "Meldac", nullptr},
    {"CE", "Pony Canyon", nullptr},
    {"CF", "Sotsu Agency/Sunrise", ""},
    {"CG", "Yumedia", nullptr},
    {"CH", "Outrigger", nullptr},
    {"CJ", "Boss Communications", nullptr},
    {"CK", "Axela", nullptr},
    {"CL", "SEKAIBUNKA-SHA", nullptr},
    {"D0", "Disco/Taito", nullptr},
    {"D1", "Sofel", nullptr},
    {"D2", "Quest Corp.", nullptr},
    {"D3", "Sigma", nullptr},
    {"D4", "Ask Kodansha Co., Ltd.", nullptr},
    {"D5", "", nullptr},
    {"D6", "Naxat", nullptr},
    {"D7", "", nullptr},
    {"D8", "Capcom Co., Ltd.", nullptr},
    {"D9", "Banpresto", nullptr},
    {"DA", "Tomy", nullptr},
    {"DB", "Acclaim", nullptr},
    {"DC", "", nullptr},
    {"DD", "NCS", nullptr},
    {"DE", "Human Entertainment", nullptr},
    {"DF", "Altron", nullptr},
    {"DG", "RICHO", nullptr},
    {"DH", "Gaps", nullptr},
    {"E0", "Jaleco", nullptr},
    {"E1", "", nullptr},
    {"E2", "Yutaka", nullptr},
    {"E3", "", nullptr},
    {"E4", "T&ESoft", nullptr},
    {"E5", "EPOCH Co.,Ltd.", nullptr},
    {"E6", "", nullptr},
    {"E7", "Athena", nullptr},
    {"E8", "Asmik", nullptr},
    {"E9", "Natsume", nullptr},
    {"EA", "King Records", nullptr},
    {"EB", "Atlus", nullptr},
    {"EC", "Sony Music Entertainment", "\x83\x47\x83\x73\x83\x62\x83\x4E\x81\x45\x83\x5C\x83\x6A\x81\x5B\x83\x8C\x83\x52\x81\x5B\x83\x68"},  // エピック・ソニーレコード
    {"ED", "", nullptr},
    {"EE", "IGS", nullptr},
    {"EF", "", nullptr},
    {"EG", "Chatnoir", nullptr},
    {"EH", "Right Stuff", nullptr},
    {"EJ", "NTT Data", nullptr},
    {"F0", "", nullptr},
    {"F1", "Motown Software", nullptr},
    {"F2", "Left Field Entertainment", nullptr},
    {"F3", "Beam Software", nullptr},
    {"F4", "Tec Magik", nullptr},
    {"F5", "", nullptr},
    {"F6", "", nullptr},
    {"F7", "", nullptr},
    {"F8", "", nullptr},
    {"F9", "Cybersoft", nullptr},
    {"FA", "", nullptr},
    {"FB", "Psygnosis", nullptr},
    {"FC", "", nullptr},
    {"FD", "", nullptr},
    {"FE", "Davidson", nullptr},
    {"FF", "", nullptr},
};

// Indexed by the header's region number. The array has exactly 16 entries, so callers must check
// for less than 16 first.
constexpr const char *kRegions[16] = {
    "Japan (NTSC)", "USA/Canada (NTSC)", "Oceania, Europe, and Asia (PAL)", "Sweden (PAL)", "Finland (PAL)",
    "Denmark (PAL)", "France (PAL)", "Holland (PAL)", "Spain (PAL)", "Germany, Austria, and Switzerland (PAL)",
    "Italy (PAL)", "Hong Kong and China (PAL)", "Indonesia (PAL)", "South Korea (PAL)", "Unknown region 14",
    "Unknown region 15",
};
// Takes the place of entry 0 of kRegions when the interface is Japanese.
constexpr const char *kJapanRegionJapanese = "\x93\xFA\x96\x7B\x20\x28\x4E\x54\x53\x43\x29";  // 日本 (NTSC)

// "[ ゲームタイトル ] %s ... [ 動作情報 ] %s" and a blank line.
constexpr const char *kJapaneseEntryHead = "\x5B\x20\x83\x51\x81\x5B\x83\x80\x83\x5E\x83\x43\x83\x67\x83\x8B\x20\x5D\x20\x25\x73\x0D\x0A\x5B\x20\x83\x81\x81\x5B\x83\x4A\x81\x5B\x20\x5D\x20\x25\x73\x0D\x0A\x5B\x20\x83\x51\x81\x5B\x83\x80\x82\x68\x82\x63\x20\x5D\x20\x25\x73\x0D\x0A\x5B\x20\x83\x8A\x83\x8A\x81\x5B\x83\x58\x93\xFA\x20\x5D\x20\x25\x73\x0D\x0A\x5B\x20\x94\xCC\x94\x84\x89\xBF\x8A\x69\x20\x5D\x20\x25\x73\x0D\x0A\x5B\x20\x93\xAE\x8D\xEC\x8F\xEE\x95\xF1\x20\x5D\x20\x25\x73\x0D\x0A\x0D\x0A";
// Both heads take the same six strings in the same order: title, maker, code, date, price, work.
// BuildDatabaseWindowTexts passes one argument list to whichever is chosen, so a field added to
// one must be added to the other. The second byte of a CP932 character is never below 0x40, so
// none in the Japanese head can be read as a percent sign.
constexpr const char *kEnglishEntryHead =
    "[Game Title] %s\r\n[Maker] %s\r\n[Game Id] %s\r\n[Release Date] %s\r\n[Price] %s\r\n[Work] %s\r\n\r\n";

// Appends to a fixed buffer, keeping what fits and the terminator.
struct TextOut {
    char *Text;
    // Size counts the terminator, Length does not. Length therefore stays at most Size - 1.
    uint32 Size, Length;

    // The format is argument 2 for the compiler's check because the hidden object pointer is
    // argument 1.
    void Add(const char *format, ...) __attribute__((format(printf, 2, 3))) {
        // Only the terminator still fits, so the buffer is full and later pieces are dropped
        // whole.
        if (Length + 1 >= Size)
            return;
        va_list args;
        va_start(args, format);
        int n = vsnprintf(Text + Length, Size - Length, format, args);
        va_end(args);
        // vsnprintf returns the length the whole piece would have had, even if it was cut. With
        // Size 10 and Length 6 there are 4 bytes left: a piece of 3 gives Length 9, and a piece of
        // 8 is cut and also gives 9. Adding the 8 as it is would put the next write beyond the
        // buffer. A negative result is a formatting error and leaves Length as it was.
        if (n > 0)
            Length = (uint32)n < Size - Length ? Length + (uint32)n : Size - 1;
    }
};

// A byte of the loaded image; 0 outside it.
uint8 ImageByte(uint32 offset) {
    // The null test comes first because there may be no image. Callers can pass computed offsets
    // without checking them, but cannot tell a stored 0 from a missing byte.
    return Memory.Rom && offset < Memory.CalculatedSize ? Memory.Rom[offset] : 0;
}

// The header page's offset in the image, to which callers add the low byte of a field's address.
// The title is at 0xC0, so it is read from 0xFFC0 in a HiROM image and from 0x7FC0 otherwise.
uint32 HeaderBase() { return Memory.IsHiRom ? 0xFF00u : 0x7F00u; }

// Upper case only, as in the maker table.
bool IsHexDigit(char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'); }

// The maker's name for the header, or "" for none.
const char *MakerName(bool japanese) {
    char code[3];
    // No add-on offset is added, so with a game behind a BIOS this is the maker of the image at
    // the start, the BIOS.
    const uint8 byte = ImageByte(HeaderBase() + 0xDA);
    // 0x33 says that the maker is given by the two-character code instead. Another value is itself
    // the code: 0xA4 becomes "A4", which the table lists as Konami.
    if (byte != 0x33) {
        snprintf(code, sizeof code, "%02X", byte);
    } else {
        // The first character must be a hexadecimal digit, while the second may also be a letter
        // from G to U, as in "4Q". The check also keeps stray bytes from ending up as "Unknown
        // Company ".
        const char hi = Memory.MakerCode[0], lo = Memory.MakerCode[1];
        // A code outside the table's two-character form names no maker.
        if (!IsHexDigit(hi) || !(IsHexDigit(lo) || (lo >= 'G' && lo <= 'U')))
            return "";
        code[0] = hi;
        code[1] = lo;
        code[2] = 0;
    }
    for (const MakerRow &row : kMakers) {
        if (strcmp(row.Code, code) != 0)
            continue;
        // The Japanese name needs three things: the Japanese interface, region 0 and a name in the
        // row. Otherwise the row's English name is used.
        if (japanese && Memory.RomRegion == 0 && row.Japanese)
            return row.Japanese;
        return row.English ? row.English : "Unknown Company ";
    }
    // A well-formed code that has no row, unlike one listed with an empty name, which shows
    // nothing.
    return "Unknown Company ";
}

// The game's name and code behind a BIOS image, or the loaded ones.
struct CartName {
    // Room for the 21 bytes of a header title and the terminator.
    char Name[23];
    // Four characters and the terminator. "----" stands for no code.
    char Code[5];
};

void CopyName(char (&out)[23], uint32 offset) {
    uint32 n = 0;
    for (; n < 21; n++) {
        // Ends at a zero byte, which is also what ImageByte gives past the end of the image, so a
        // title cut off by a short image stays short.
        const uint8 c = ImageByte(offset + n);
        if (!c)
            break;
        out[n] = (char)c;
    }
    // Header titles are padded with spaces. "GAME" and 17 spaces leave n at 4, and a title of
    // nothing but spaces becomes empty.
    while (n && out[n - 1] == ' ')
        n--;
    out[n] = 0;
}

CartName GameCartName() {
    CartName cart{};
    const uint32 offset = Memory.AddOnImageOffset;
    // 0 means there is no second image behind the loaded one, so the name and code already read
    // from the header are used.
    if (offset == 0) {
        snprintf(cart.Name, sizeof cart.Name, "%s", Memory.RomName);
        snprintf(cart.Code, sizeof cart.Code, "%s", Memory.GameCode);
        return cart;
    }
    // In this mode the name is taken from 0x10 in the second image instead of the usual header
    // place, and no code is read.
    if (TwoSlotState.TwoSlotLoadMode == TWO_SLOT_LOAD_ACTIVE) {
        CopyName(cart.Name, offset + 0x10);
        strcpy(cart.Code, "----");
        return cart;
    }
    // The second image is read with the same header base as the first, because HeaderBase goes by
    // the mapping of the whole.
    CopyName(cart.Name, offset + HeaderBase() + 0xC0);
    for (uint32 i = 0; i < 4; i++)
        cart.Code[i] = (char)ImageByte(offset + HeaderBase() + 0xB2 + i);
    cart.Code[4] = 0;
    // The four code bytes count only if the maker byte is 0x33. With another value they are not a
    // game code, so the bytes just copied are replaced.
    if (ImageByte(offset + HeaderBase() + 0xDA) != 0x33)
        strcpy(cart.Code, "----");
    return cart;
}

// The lines of one list: the first slot, then each other non-empty slot on
// a line of its own.
void ListText(TextOut out, const char (*slots)[GAME_INFO_SLOT_SIZE], uint32 count) {
    // The first slot is written even if it is empty, so the line breaks below always come between
    // lines. TextOut is passed by value: the text lands in the caller's buffer, but the caller's
    // Length does not move.
    out.Add("%s", slots[0]);
    for (uint32 i = 1; i < count; i++)
        if (slots[i][0])
            out.Add("\r\n%s", slots[i]);
}

}  // namespace

const char *SaveRamSizeKbitText() {
    // One buffer shared by all calls, so the text must be used or copied before the next call.
    static char text[16];
    // The mask is the size in bytes less one. 0x1FFF gives 8192 bytes, times 8 is 65536 bits, and
    // shifted by 10 that is 64: " (64Kbit)". A mask of 0 comes out as 0.
    snprintf(text, sizeof text, " (%uKbit)", (uint32)((Memory.SaveRamMask + 1u) * 8u) >> 10);
    return text;
}

uint32 CartridgeInfoText(char *text, uint32 size, bool japanese) {
    // Without room for even the terminator nothing can be written. In other cases the text is
    // terminated, also when it was cut.
    if (!text || !size)
        return 0;
    text[0] = 0;
    TextOut out{text, size, 0};
    out.Add("[Company] %s", MakerName(japanese));
    // The Japanese wording is tried first, then the table. The test against 16 guards the array,
    // and a larger region number shows as empty.
    out.Add(" [Region] %s", Memory.RomRegion == 0 && japanese ? kJapanRegionJapanese
                            : Memory.RomRegion < 16         ? kRegions[Memory.RomRegion]
                                                            : "");
    // A second image means that the loaded name, code and header belong to the BIOS, so they get a
    // line of their own. The game's own name comes from GameCartName.
    if (Memory.AddOnImageOffset) {
        out.Add("\r\n[Cart Name Bios] \"%s\" [RomID] %s [Ver] 1.%02X [Bios-Crc32] %08X", Memory.RomName,
                Memory.GameCode, ImageByte(HeaderBase() + 0xDB), Memory.ImageCrc32);
    }
    const char *map = Memory.IsHiRom ? "HiROM" : "LoROM";
    // 0xFFD4 or 0x7FD4 is the last of the title's 21 bytes. If it is zero and no Seta chip is set,
    // the speed and type are left out. With a Seta chip they are shown whatever the byte holds.
    if (Settings.SetaChip == 0 && ((Memory.IsHiRom && ImageByte(0xFFD4) == 0) ||
                                   (Memory.IsLoRom && ImageByte(0x7FD4) == 0)))
        out.Add("\r\n[Map] %s ", map);
    else
        out.Add("\r\n[Map] %s [Speed] %02X/%s [Type] %02x", map, Memory.MapMode,
                (Memory.MapMode & 0x10) ? "FastROM" : "SlowROM", Memory.RomType);
    out.Add(" [Kart contents] %s", Memory.ChipText());
    // Shifting by 17 turns bytes into megabits, as 131072 bytes are one megabit: 0x100000 bytes
    // give 8. A smaller remainder is dropped.
    out.Add("\r\n[HeaderROM] %s [CalculatedROM] %uMbits", Memory.RomSizeText(), Memory.CalculatedSize >> 17);
    out.Add(" [SRAM] %s%s", Memory.SaveRamSizeText(), SaveRamSizeKbitText());
    out.Add("\r\n[Sum] %s", RomNameInfo.ChecksumValid ? "OK" : "NG");
    // A header checksum and its complement add up to FFFF, for example 1234 and EDCB, so the last
    // figure shows at a glance whether the pair agrees. It says nothing about the actual sum,
    // which is printed first for comparison.
    out.Add(" [Actual Sum A] %04X [Header Sum A] %04X [Header Sum B] %04X [Header Sum A+B] %04X",
            Memory.CalculatedChecksum, Memory.RomChecksum, Memory.RomComplementChecksum,
            Memory.RomChecksum + Memory.RomComplementChecksum);
    // The length of what was kept, not of what would have been written to a larger buffer.
    return out.Length;
}

void BuildDatabaseWindowTexts(bool japanese) {
    // Filled before anything else and appended last, so the cartridge lines close the window's
    // text.
    static char info[CART_INFO_TEXT_SIZE];
    CartridgeInfoText(info, sizeof info, japanese);
    // The entry is read once and then reused. The flag is set even if there was no file, so
    // opening the window again does not look for it until the flag is cleared.
    if (!GameInfoLoaded)
        LoadGameInfoDatabase();
    GameInfoLoaded = 1;

    DatabaseWindowTextsRecord &t = DatabaseWindowTexts;
    t.Info[0] = 0;
    TextOut out{t.Info, sizeof t.Info, 0};
    const CartName cart = GameCartName();
    // With no second image the offset is 0 and this is the loaded header's version. Otherwise it
    // is the game's, while the BIOS version is printed by CartridgeInfoText.
    const uint8 version = ImageByte(Memory.AddOnImageOffset + HeaderBase() + 0xDB);
    // Tells the reader of the record whether Messages and Tips belong to this game. They are not
    // touched when it is false, so they may still hold earlier text.
    t.Lists = GameInfoFilePresent != 0;
    if (t.Lists)
        out.Add(japanese ? kJapaneseEntryHead : kEnglishEntryHead, GameInfo.Title, GameInfo.Maker,
                GameInfo.GameCode, GameInfo.ReleaseDate, GameInfo.Price, GameInfo.Work);
    // The name follows the interface language, while the cartridge name comes from the header.
    // Both are printed with or without a database entry.
    out.Add("[Game Name] %s\r\n[Cart Name] \"%s\" [RomID] %s [Ver] 1.%02X [Cart-Crc32] %08X\r\n%s",
            japanese ? RomNameInfo.JapaneseName : RomNameInfo.EnglishName, cart.Name, cart.Code, version,
            RomNameInfo.Crc32, info);
    if (t.Lists) {
        // Each list has its own buffer and its own TextOut starting at 0, so a long list of
        // messages cannot take room from the tips.
        t.Messages[0] = t.Tips[0] = 0;
        ListText({t.Messages, sizeof t.Messages, 0}, GameInfo.Messages, GAME_INFO_MESSAGES_READ);
        ListText({t.Tips, sizeof t.Tips, 0}, GameInfo.Tips, GAME_INFO_TIPS);
    }
}
