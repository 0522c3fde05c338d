// The per-title fix table: memory-map patches, timing, fill bytes, behaviour
// bits and code patches chosen by exact title, header title, or image CRC-32.
//
// Keys are Shift-JIS byte strings written as escapes (the readable form is in
// the comment beside them); a header key's length counts its trailing blanks.
// Steps run in a fixed order and within a step a later match overwrites an
// earlier one, so each table below is applied from top to bottom.
#include "gamefix.h"

#include "apu.h"
#include "cpu.h"
#include "memmap.h"
#include "settings.h"

// ApplyTitleFixes sets this and MaxVIrqLine back to 0 before it applies their rules, so nothing
// chosen for the previous cartridge survives a new identification.
uint32 GameFixWord;
uint16 MaxVIrqLine;

namespace {

// The header kinds depend on the layout flags at the moment a rule is tested. ApplyTitleFixes can
// switch one image to HiROM partway through, so the same header key may give different answers
// before and after that step.
enum KeyKind : uint8 {
    KEY_TITLE,          // RomName equals the text
    KEY_LOROM_HEADER,   // with the LoROM layout, image bytes at $7FC0 begin with the text
    KEY_HIROM_HEADER,   // with the HiROM layout, image bytes at $FFC0 begin with the text
    KEY_CRC,            // ImageCrc32 equals Crc
};

// One row shape serves all the tables. What Value means depends on the table: a cycle count, a
// line number, a fill byte, a flag or a bit. Tables tested with AnyMatches ignore it.
struct FixRule {
    uint8 Kind;
    // Must be non-zero in a header row and no longer than Text: comparing 0 bytes would match any
    // image of that layout. "X-MEN   " has length 8 because its three blanks are compared too.
    // Title and CRC rows leave it 0.
    uint8 Length;       // header keys: bytes compared
    // Null in CRC rows, which is why RuleMatches must look at Kind before it touches the text.
    const char *Text;
    uint32 Crc;
    // Signed, and cast by each store function to the type of its target. A new value must fit that
    // target, for example 0 to 255 for the fill bytes.
    int32 Value;
};

// Sound CPU cycle unit by title, after the maker rules.
const FixRule kCycleUnitRules[] = {
    {KEY_TITLE, 0, "SEPTENTRION", 0, 20},
    {KEY_TITLE, 0, "SUPER FORMATION SOCCE", 0, 20},
    {KEY_TITLE, 0, "SUPER SOCCER", 0, 21},
    {KEY_TITLE, 0, "F1 POLE POSITION", 0, 21},
    {KEY_TITLE, 0, "HOOK", 0, 21},
    {KEY_TITLE, 0, "SF\xCC\xDF\xDB\xDA\xBD\xD8\xDD\xB8\xDE", 0, 21},  // SFﾌﾟﾛﾚｽﾘﾝｸﾞ
    {KEY_TITLE, 0, "SUPER EMPIRE STRIKES", 0, 21},
    {KEY_TITLE, 0, "EARTHWORM JIM 2", 0, 30},
    {KEY_TITLE, 0, "MEY Fun with Numbers", 0, 30},
    {KEY_TITLE, 0, "ULTIMATE KOMBAT 3", 0, 30},
    {KEY_HIROM_HEADER, 15, "MORTAL KOMBAT 3", 0, 30},
    {KEY_TITLE, 0, "CHRONO TRIGGER", 0, 13},
    {KEY_TITLE, 0, "RENDERING RANGER R2", 0, 15},
    {KEY_TITLE, 0, "MORTAL KOMBAT", 0, 15},
    {KEY_TITLE, 0, "DRAGON KNIGHT 4", 0, 20},
    {KEY_TITLE, 0, "LITTLE MAGIC", 0, 20},
    {KEY_TITLE, 0, "NHL STANLEY CUP", 0, 20},
    {KEY_TITLE, 0, "SUPER HOCKEY", 0, 20},
    {KEY_TITLE, 0, "CYBER KNIGHT 2", 0, 20},
    {KEY_TITLE, 0, "\xBC\xDE\xAC\xDD\xB8\xDE\xD9\xC9\xB5\xB3\xBC\xDE\xAC \xC0\xB0\xC1\xAC\xDD 1", 0, 20},  // ｼﾞｬﾝｸﾞﾙﾉｵｳｼﾞｬ ﾀｰﾁｬﾝ 1
    {KEY_TITLE, 0, "\xC3\xDD\xBC\xC9\xB3\xC0", 0, 20},  // ﾃﾝｼﾉｳﾀ
    {KEY_LOROM_HEADER, 8, "X-MEN   ", 0, 20},
};

// Instructions between V-blank and the NMI entry.
const FixRule kNmiTriggerRules[] = {
    {KEY_TITLE, 0, "CACOMA KNIGHT", 0, 45},
    {KEY_TITLE, 0, "POWER RANGERS FIGHT", 0, 45},
    {KEY_CRC, 0, nullptr, 0xD49090EEu, 40},
    {KEY_CRC, 0, nullptr, 0x8A31F646u, 40},
};

// Behaviour bits; each match adds its bit.
const FixRule kGameFixWordRules[] = {
    {KEY_TITLE, 0, "FURAI NO SIREN", 0, FIX_STOP_VOICE_AT_ONCE},
    {KEY_TITLE, 0, "ULTIMATE KOMBAT 3", 0, FIX_STOP_VOICE_AT_ONCE},
    {KEY_TITLE, 0, "MORTAL KOMBAT 3 R2.1", 0, FIX_STOP_VOICE_AT_ONCE},
    {KEY_TITLE, 0, "OUTER WORLD", 0, FIX_STOP_VOICE_AT_ONCE},
    {KEY_TITLE, 0, "OUT OF THIS WORLD", 0, FIX_STOP_VOICE_AT_ONCE},
    {KEY_TITLE, 0, "ANOTHER WORLD", 0, FIX_STOP_VOICE_AT_ONCE},
    {KEY_TITLE, 0, "PRIME GOAL 2", 0, FIX_STOP_VOICE_AT_ONCE},
    {KEY_LOROM_HEADER, 11, "\xCA\xDF\xC8\xD9 \xC3\xDE \xCE\xDF\xDD", 0, FIX_STOP_VOICE_AT_ONCE},  // ﾊﾟﾈﾙ ﾃﾞ ﾎﾟﾝ
    {KEY_LOROM_HEADER, 12, "\xCA\xDF\xC8\xD9\x82\xC5\xCE\xDF\xDD'98", 0, FIX_STOP_VOICE_AT_ONCE},  // ﾊﾟﾈﾙでﾎﾟﾝ'98
    {KEY_LOROM_HEADER, 16, "\xD6\xAF\xBC\xB0\x82\xCC\xCA\xDF\xC8\xCE\xDF\xDD" "BS\x94\xC5", 0, FIX_STOP_VOICE_AT_ONCE},  // ﾖｯｼｰのﾊﾟﾈﾎﾟﾝBS版
    {KEY_LOROM_HEADER, 13, "TETRIS ATTACK", 0, FIX_STOP_VOICE_AT_ONCE},
    {KEY_TITLE, 0, "WeaponLord", 0, FIX_ENVELOPE_READBACK},
    {KEY_TITLE, 0, "FIGHTING BASEBALL", 0, FIX_ENVELOPE_READBACK},
    {KEY_TITLE, 0, "MLBPA Baseball", 0, FIX_ENVELOPE_READBACK},
    {KEY_TITLE, 0, "CLAY FIGHTER", 0, FIX_ENVELOPE_READBACK},
    {KEY_TITLE, 0, "CLAYFIGHTER", 0, FIX_ENVELOPE_READBACK},
    {KEY_TITLE, 0, "ClayFighter 2", 0, FIX_ENVELOPE_READBACK},
    {KEY_TITLE, 0, "CLAYFIGHTER TE", 0, FIX_ENVELOPE_READBACK},
    {KEY_TITLE, 0, "NHL '96", 0, FIX_ENVELOPE_READBACK},
    {KEY_TITLE, 0, "NHL 97", 0, FIX_ENVELOPE_READBACK},
    {KEY_TITLE, 0, "NHL HOCKEY 1998", 0, FIX_ENVELOPE_READBACK},
    {KEY_TITLE, 0, "Madden NFL '95", 0, FIX_ENVELOPE_READBACK},
    {KEY_TITLE, 0, "Madden NFL 97", 0, FIX_ENVELOPE_READBACK},
    {KEY_TITLE, 0, "MADDEN NFL 98", 0, FIX_ENVELOPE_READBACK},
    {KEY_TITLE, 0, "Bill Walsh College FB", 0, FIX_ENVELOPE_READBACK},
    {KEY_TITLE, 0, "ELFARIA", 0, FIX_TSET_FLAGS_BY_SUBTRACTION},
    {KEY_LOROM_HEADER, 21, "SP MOMOTAROU DENTETSU", 0, FIX_TSET_FLAGS_BY_SUBTRACTION},
    {KEY_LOROM_HEADER, 12, "\x93\x8D\x91\xBE\x98Y\x93" "d\x93SII", 0, FIX_TSET_FLAGS_BY_SUBTRACTION},  // 桃太郎電鉄II
    {KEY_HIROM_HEADER, 21, "S-MOMOTAROU DENTETSU3", 0, FIX_TSET_FLAGS_BY_SUBTRACTION},
    {KEY_LOROM_HEADER, 20, "SUPER  GUSSUN  OYOYO", 0, FIX_TSET_FLAGS_BY_SUBTRACTION},
    {KEY_TITLE, 0, "Cu-On-Pa SFC", 0, FIX_EARLY_VBLANK_FLAG},
    {KEY_LOROM_HEADER, 14, "\x83N\x83I\x83\x93\x83p\x82" "a\x82r\x94\xC5", 0, FIX_EARLY_VBLANK_FLAG},  // クオンパＢＳ版
    {KEY_TITLE, 0, "\xC1\xAE\xB3\xBE\xDD\xBCin\xC4\xB3\xB7\xAE\xB3\xC4\xDE\xB0\xD1", 0, FIX_SHORT_64K_DMA},  // ﾁｮｳｾﾝｼinﾄｳｷｮｳﾄﾞｰﾑ
    {KEY_HIROM_HEADER, 13, "LETs PACHINKO", 0, FIX_DROP_64K_DMA},
    {KEY_LOROM_HEADER, 12, "SFC \xB6\xDE\xB2\xC3\xDE\xDD 2", 0, FIX_DMA_SIZE_853},  // SFC ｶﾞｲﾃﾞﾝ 2
    {KEY_LOROM_HEADER, 17, "NBA \xCC\xDF\xDB\xCA\xDE\xBD\xB9\xAF\xC4\xCE\xDE\xB0\xD9", 0, FIX_DMA_SIZE_210},  // NBA ﾌﾟﾛﾊﾞｽｹｯﾄﾎﾞｰﾙ
    {KEY_HIROM_HEADER, 18, "ALL JAPANPROWRSTLE", 0, FIX_DMA_SIZE_2000},
    {KEY_LOROM_HEADER, 15, "IKARI NO YOUSAI", 0, FIX_DMA_SIZE_800},
    {KEY_LOROM_HEADER, 10, "\x93{\x82\xE8\x82\xCC\x97v\x8D\xC7", 0, FIX_DMA_SIZE_800},  // 怒りの要塞
    {KEY_LOROM_HEADER, 12, "SFC \xCF\xBC\xDE\xDD\xB6\xDE\xB0Z", 0, FIX_DMA_SIZE_DF00},  // SFC ﾏｼﾞﾝｶﾞｰZ
    {KEY_TITLE, 0, "ALIENS vs. PREDATOR", 0, FIX_LATE_NMI_WINDOW},
    {KEY_TITLE, 0, "ALIEN vs. PREDATOR", 0, FIX_LATE_NMI_WINDOW},
    {KEY_TITLE, 0, "VS.\xBA\xDA\xB8\xBC\xAE\xDD", 0, FIX_PAD_HIGH_BITS},  // VS.ｺﾚｸｼｮﾝ
    {KEY_TITLE, 0, "\xBB\xDE \xCF\xB0\xBC\xDE\xAC\xDD \xC4\xB3\xCA\xB2\xC3\xDE\xDD", 0, FIX_PAD_HIGH_BITS},  // ｻﾞ ﾏｰｼﾞｬﾝ ﾄｳﾊｲﾃﾞﾝ
    {KEY_TITLE, 0, "SUUCHIIPAI", 0, FIX_PAD_HIGH_BITS},
    {KEY_HIROM_HEADER, 9, "EMIT Vol.", 0, AUDIO_TRACK_FIX_BIT},
    {KEY_HIROM_HEADER, 21, "\xB1\xDD\xBC\xDE\xAA\xD8\xB0\xB8 \xB3\xDE\xAB\xB2\xBD\xCC\xA7\xDD\xC0\xBC\xDE\xB0", 0, AUDIO_TRACK_FIX_BIT},  // ｱﾝｼﾞｪﾘｰｸ ｳﾞｫｲｽﾌｧﾝﾀｼﾞｰ
    {KEY_TITLE, 0, "UNIRACERS", 0, FIX_HDMA_OAM_ADDRESS},
    {KEY_LOROM_HEADER, 20, "SUPER MAHJONG TAIKAI", 0, FIX_DROP_OAM_HIGH_REPEATS},
    {KEY_LOROM_HEADER, 16, "MAHJONG TAIKAI 2", 0, FIX_DROP_OAM_HIGH_REPEATS},
    {KEY_LOROM_HEADER, 14, " \xBD\xB0\xCA\xDF\xB0\x96\x83\x90\x9D\x91\xE5\x89\xEF", 0, FIX_DROP_OAM_HIGH_REPEATS},  //  ｽｰﾊﾟｰ麻雀大会
    {KEY_LOROM_HEADER, 10, "ROCKMAN X3", 0, FIX_SUB_SCREEN_DEPTH},
    {KEY_LOROM_HEADER, 10, "MEGAMAN X3", 0, FIX_SUB_SCREEN_DEPTH},
};

// IRQs taken with no instruction delay.
const FixRule kDisableIrqDelayRules[] = {
    {KEY_HIROM_HEADER, 8, "TRAVERSE", 0, 0},
    {KEY_LOROM_HEADER, 14, "Choplifter III", 0, 0},
    {KEY_LOROM_HEADER, 16, "SD F1 GRAND PRIX", 0, 1},
    {KEY_LOROM_HEADER, 10, "BS F-ZERO ", 0, 1},
    {KEY_TITLE, 0, "BSF-ZERO2\xCC\xDF\xD7\xB8\xC3\xA8\xBD", 0, 1},  // BSF-ZERO2ﾌﾟﾗｸﾃｨｽ
    {KEY_TITLE, 0, "YOSSY'S ISLAND", 0, 1},
    {KEY_TITLE, 0, "YOSHI'S ISLAND", 0, 1},
    {KEY_TITLE, 0, "CLOCK TOWER SFX", 0, 1},
    {KEY_TITLE, 0, "ELFARIA2", 0, 1},
    {KEY_TITLE, 0, "F-ZERO", 0, 1},
    {KEY_TITLE, 0, "SOLSTICE 2", 0, 1},
    {KEY_TITLE, 0, "EQUINOX", 0, 1},
    {KEY_TITLE, 0, "Street Fighter 2", 0, 1},
};

// The portable SuperFX core.
const FixRule kSuperFXCoreRules[] = {
    {KEY_LOROM_HEADER, 12, "DIRT TRAX FX", 0, 1},
    {KEY_LOROM_HEADER, 10, "DIRT RACER", 0, 1},
};

// Highest V-IRQ line a game may set.
const FixRule kMaxVIrqLineRules[] = {
    {KEY_LOROM_HEADER, 14, "DERBY STALLION", 0, 224},
    {KEY_LOROM_HEADER, 16, "HOME IMPROVEMENT", 0, 224},
};

// Save-RAM fill byte when no battery file is read.
const FixRule kSramFillRules[] = {
    {KEY_TITLE, 0, "SFX \xC5\xB2\xC4\xB6\xDE\xDD\xC0\xDE\xD1\xD3\xC9\xB6\xDE\xC0\xD8 1", 0, 0x6B},  // SFX ﾅｲﾄｶﾞﾝﾀﾞﾑﾓﾉｶﾞﾀﾘ 1
    {KEY_TITLE, 0, "ACCELEBRID", 0, 0x60},
    {KEY_TITLE, 0, "HOME ALONE", 0, 0x60},
    {KEY_TITLE, 0, "GOGO ACKMAN2", 0, 0x60},
    {KEY_TITLE, 0, "GOGO ACKMAN3", 0, 0x60},
    {KEY_TITLE, 0, "\xBF\xC2\xB7\xDE\xAE\xB3\xCA\xDE\xDD\xB6\xDE\xB2\xCD\xDD \xCF\xB1\xBC\xDE\xAC\xDD", 0, 0x60},  // ｿﾂｷﾞｮｳﾊﾞﾝｶﾞｲﾍﾝ ﾏｱｼﾞｬﾝ
    {KEY_TITLE, 0, "FURI-FURI GIRLS", 0, 0x60},
    {KEY_TITLE, 0, "SUPER DRIFT OUT", 0, 0x00},
    {KEY_TITLE, 0, "SATAN IS OUR FATHER!", 0, 0x00},
    {KEY_TITLE, 0, "goemon 4", 0, 0x00},
    {KEY_TITLE, 0, "SUPER LIFE GAME", 0, 0x4C},
};

// Work-RAM fill byte at power-on.
const FixRule kRamFillRules[] = {
    {KEY_HIROM_HEADER, 14, "Bahamut Lagoon", 0, 0xAA},
    {KEY_HIROM_HEADER, 19, "\xC6\xC1\xCC\xDE\xC2\xA5\xB1\xB0\xB9\xB0\xC4\xDE\xA5\xB8\xD7\xBC\xAF\xB8\xBD", 0, 0x00},  // ﾆﾁﾌﾞﾂ･ｱｰｹｰﾄﾞ･ｸﾗｼｯｸｽ
    {KEY_LOROM_HEADER, 8, "STAR FOX", 0, 0x00},
    {KEY_LOROM_HEADER, 13, "LITTLE MASTER", 0, 0x00},
    {KEY_LOROM_HEADER, 17, "HUMAN GRANDPRIX 3", 0, 0x00},
    {KEY_LOROM_HEADER, 19, "MUHAMMAD ALI BOXING", 0, 0x00},
    {KEY_TITLE, 0, "SUPER PINBALL", 0, 0x00},
};

// Sound-RAM fill byte at the sound reset.
const FixRule kApuRamFillRules[] = {
    {KEY_TITLE, 0, "\xB7\xAD\xB3\xD4\xB8\xA5\xD2\xB6\xDE\xD0\xC3\xDD\xBE\xB2", 0, 0x00},  // ｷｭｳﾔｸ･ﾒｶﾞﾐﾃﾝｾｲ
    {KEY_TITLE, 0, "KENTOUOU WORLDCHAMPIO", 0, 0x00},
    {KEY_TITLE, 0, "TKO SUPERCHAMPIONSHIP", 0, 0x00},
    {KEY_TITLE, 0, "TKO SUPER CHAMPIONSHI", 0, 0x00},
    {KEY_TITLE, 0, "GANBA LEAGUE", 0, 0x00},
    {KEY_TITLE, 0, "ASCII DARK LAW", 0, 0x00},
    {KEY_TITLE, 0, "HORAI-GAKUEN", 0, 0x00},
    {KEY_TITLE, 0, "BOMBUZAL", 0, 0x00},
    {KEY_TITLE, 0, "UFO KAMEN YAKISOBAN", 0, 0x00},
    {KEY_TITLE, 0, "\xCA\xB5\xB3\xC0\xB2\xB9\xB2 \xD8\xAD\xB0\xC5\xB2\xC4 LOP 1", 0, 0x00},  // ﾊｵｳﾀｲｹｲ ﾘｭｰﾅｲﾄ LOP 1
    {KEY_TITLE, 0, "SUPER PINBALL2", 0, 0x00},
    {KEY_TITLE, 0, "\xCF\xB0\xB3\xDE\xAA\xD7\xBD", 0, 0x00},  // ﾏｰｳﾞｪﾗｽ
    {KEY_TITLE, 0, "PANIC BOMBER WORLD", 0, 0x00},
    {KEY_TITLE, 0, "IHATOVO STORY", 0, 0x00},
    {KEY_TITLE, 0, "WANDERERS FROM YS", 0, 0x00},
    {KEY_TITLE, 0, "\xBB\xD7\xCC\xDE\xDA\xAF\xC4\xDE \xCC\xDE\xD8\xB0\xC0\xDE\xB0", 0, 0x00},  // ｻﾗﾌﾞﾚｯﾄﾞ ﾌﾞﾘｰﾀﾞｰ
    {KEY_TITLE, 0, "\xBB\xD7\xCC\xDE\xDA\xAF\xC4\xDE \xCC\xDE\xD8\xB0\xC0\xDE\xB0" "2", 0, 0x00},  // ｻﾗﾌﾞﾚｯﾄﾞ ﾌﾞﾘｰﾀﾞｰ2
    {KEY_TITLE, 0, "THOROUGHBRED BREEDER3", 0, 0x00},
    {KEY_LOROM_HEADER, 20, "SUPER  GUSSUN  OYOYO", 0, 0x00},
    {KEY_TITLE, 0, "TEITOKU NO KETSUDAN", 0, 0x00},
    {KEY_TITLE, 0, "SUPER ROYAL BLOOD", 0, 0x00},
    {KEY_TITLE, 0, "SHVC NOBU4", 0, 0x00},
    {KEY_TITLE, 0, "SUPER SANGOKUSHI 2", 0, 0x00},
    {KEY_TITLE, 0, "SUPER ZENKOKUBAN", 0, 0x00},
    {KEY_TITLE, 0, "SANGOKUSHI 3", 0, 0x00},
    {KEY_CRC, 0, nullptr, 0x78BCD558u, 0x00},
    {KEY_TITLE, 0, "SUPER GENTYOUHISHI", 0, 0x00},
};

// No de-interleaved retry after a BRK ("YOSHI'S ISLAND" is tested in code).
const FixRule kNoInterleaveRetryRules[] = {
    {KEY_LOROM_HEADER, 9, "WILD TRAX", 0, 1},
    {KEY_LOROM_HEADER, 13, "Stunt Race FX", 0, 1},
    {KEY_LOROM_HEADER, 14, "YOSSY'S ISLAND", 0, 1},
    {KEY_LOROM_HEADER, 10, "STAR FOX  ", 0, 1},
    {KEY_LOROM_HEADER, 10, "STAR FOX 2", 0, 1},
    {KEY_LOROM_HEADER, 10, "STAR WING ", 0, 1},
};

// Snapshot loads also restore the save RAM.
const FixRule kNormalSnapRules[] = {
    {KEY_TITLE, 0, "IHATOVO STORY", 0, 1},
    {KEY_TITLE, 0, "SFX \xCF\xBC\xDE\xB6\xD9\xC0\xD9\xD9\xB0\xC4\xB8\xDD" "1", 0, 1},  // SFX ﾏｼﾞｶﾙﾀﾙﾙｰﾄｸﾝ1
};

// Five-player adapter available.
const FixRule kMultiPlayer5Rules[] = {
    {KEY_TITLE, 0, "WAYNE GRETZKY AND THE", 0, 1},
};

// Interlace widening mode.
const FixRule kLatchedInterlaceRules[] = {
    {KEY_TITLE, 0, "FIRE PROWREST SPECIAL", 0, 1},
    {KEY_TITLE, 0, "S FORMATION SOCCER FD", 0, 1},
    {KEY_TITLE, 0, "S FORMATION SOCCER 94", 0, 1},
    {KEY_TITLE, 0, "\xCB\xDE\xBC\xAE\xB3\xBC\xDE\xAE\xDA\xBD\xD7\xB0\xDA\xC2\xC3\xDE\xDD", 0, 1},  // ﾋﾞｼｮｳｼﾞｮﾚｽﾗｰﾚﾂﾃﾞﾝ
    {KEY_TITLE, 0, "OLIVIA'S MYSTERY", 0, 2},
    {KEY_TITLE, 0, "ARYOL", 0, 2},
    {KEY_TITLE, 0, "SUUCHIIPAI", 0, 2},
};

// Master cycles per scan line, first part ("STAR FOX" with "DKSZ" is tested in code).
const FixRule kCyclesPerLineRules[] = {
    {KEY_TITLE, 0, "ZELDANODENSETSU", 0, 1290},
    {KEY_TITLE, 0, "THE LEGEND OF ZELDA", 0, 1290},
    {KEY_TITLE, 0, "LA LEGENDE DE ZELDA", 0, 1290},
    {KEY_TITLE, 0, "FINAL FIGHT", 0, 1290},
    {KEY_TITLE, 0, "FINAL FIGHT GUY", 0, 1290},
    {KEY_TITLE, 0, "CHRONO TRIGGER", 0, 1290},
    {KEY_TITLE, 0, "OEKAKILOGIC_01", 0, 1290},
    {KEY_TITLE, 0, "ACCELEBRID", 0, 1290},
    {KEY_TITLE, 0, "SHINING SCORPION", 0, 1436},
    {KEY_TITLE, 0, "SUPER PINBALL", 0, 1436},
    {KEY_TITLE, 0, "HOKUTO NO KEN 7", 0, 1436},
    {KEY_TITLE, 0, "SFX SUPERBUTOUDEN2", 0, 1778},
    {KEY_TITLE, 0, "DRAGONBALL Z 2", 0, 1778},
    {KEY_TITLE, 0, "ALIEN vs. PREDATOR", 0, 1778},
    {KEY_TITLE, 0, "ALIENS vs. PREDATOR", 0, 1778},
    {KEY_TITLE, 0, "STONE PROTECTORS", 0, 1778},
    {KEY_TITLE, 0, "SUPER BATTLETANK 2", 0, 1778},
    {KEY_TITLE, 0, "HOME IMPROVEMENT", 0, 2736},
    {KEY_LOROM_HEADER, 14, "DERBY STALLION", 0, 2667},
    {KEY_LOROM_HEADER, 16, "SUPER BIKKURIMAN", 0, 2667},
    {KEY_HIROM_HEADER, 12, "\xC0\xB9\xD5\xC0\xB6 G1\xD2\xD3\xD8\xB0", 0, 2667},  // ﾀｹﾕﾀｶ G1ﾒﾓﾘｰ
    {KEY_LOROM_HEADER, 17, "SFC SDGUNDAMGNEXT", 0, 2667},
    {KEY_LOROM_HEADER, 17, "Bass Fishing No.1", 0, 2667},
    {KEY_LOROM_HEADER, 20, "JIKKYOU-PROWRESTLING", 0, 2667},
    {KEY_LOROM_HEADER, 6, "Ys5   ", 0, 2667},
    {KEY_LOROM_HEADER, 9, "Ys5EXPERT", 0, 2667},
    {KEY_TITLE, 0, "F-ZERO", 0, 2052},
    {KEY_TITLE, 0, "Tactics Ogre", 0, 2052},
    {KEY_TITLE, 0, "\xB9\xDE\xDD\xBC\xDE\xAD\xB3\xD8\xAE\xC0\xDE\xDD", 0, 2052},  // ｹﾞﾝｼﾞｭｳﾘｮﾀﾞﾝ
    {KEY_TITLE, 0, "\xC2\xB7\xBA\xD3\xD8", 0, 2052},  // ﾂｷｺﾓﾘ
    {KEY_TITLE, 0, "BISHIN DENSETSU ZOKU", 0, 2052},
    {KEY_TITLE, 0, "K A T ' S R U N", 0, 2052},
};

// Master cycles per scan line, after the "STAR FOX" test.
const FixRule kCyclesPerLineLateRules[] = {
    {KEY_TITLE, 0, "Super Metroid", 0, 1573},
    {KEY_TITLE, 0, "\xCF\xB0\xB3\xDE\xAA\xD7\xBD", 0, 1504},  // ﾏｰｳﾞｪﾗｽ
    {KEY_TITLE, 0, "SD \xB7\xC4\xDE\xB3\xBE\xDD\xBC \xB6\xDE\xDD\xC0\xDE\xD1" "2", 0, 1504},  // SD ｷﾄﾞｳｾﾝｼ ｶﾞﾝﾀﾞﾑ2
    {KEY_TITLE, 0, "OSHABERI PARODIUS", 0, 1477},
    {KEY_TITLE, 0, "YOSSY'S ISLAND", 0, 1477},
    {KEY_TITLE, 0, "YOSHI'S ISLAND", 0, 1477},
    {KEY_TITLE, 0, "SFX URUTORASEBUN", 0, 1395},
    {KEY_TITLE, 0, "BATTLETOADS D.D.", 0, 1302},
    {KEY_TITLE, 0, "MASOUKISHIN", 0, 1395},
    {KEY_TITLE, 0, "\xBD\xDA\xB2\xD4\xB0\xBD\xDE", 0, 1381},  // ｽﾚｲﾔｰｽﾞ
    {KEY_TITLE, 0, "KRUSTYS SUPER FUNHOUS", 0, 1381},
    {KEY_TITLE, 0, "KRUSTYS SUPERFUNHOUSE", 0, 1381},
};

// Lines per NTSC frame.
const FixRule kNtscLinesRules[] = {
    {KEY_TITLE, 0, "DRAGON KNIGHT 4", 0, 261},
    {KEY_TITLE, 0, "UMIHARAKAWASE", 0, 261},
    {KEY_TITLE, 0, "RETURN OF DOUBLE DRAG", 0, 265},
    {KEY_TITLE, 0, "SUPER DOUBLE DRAGON", 0, 265},
    {KEY_TITLE, 0, "UFO KAMEN YAKISOBAN", 0, 265},
    {KEY_TITLE, 0, "TRAVERSE", 0, 265},
    {KEY_TITLE, 0, "EXCITE STAGE 95", 0, 265},
    {KEY_TITLE, 0, "LORD MONARCH", 0, 265},
    {KEY_TITLE, 0, "\x83\x8D\x81[\x83h\x83\x82\x83i\x81[\x83N", 0, 265},  // ロードモナーク
    {KEY_TITLE, 0, "TOKIMEKI MEMORIAL", 0, 265},
    {KEY_TITLE, 0, "DIGITAL DEVIL STORY", 0, 275},
    {KEY_TITLE, 0, "OTHELLO WORLD", 0, 275},
};

// Bank $7D reads the save RAM.
const FixRule kBank7DSaveRamTitles[] = {
    {KEY_TITLE, 0, "DRAGON KNIGHT 4", 0, 0},
};

// Banks $F0-$F7 are LoROM save RAM.
const FixRule kBanksF0F7SaveRamTitles[] = {
    {KEY_TITLE, 0, "TAIKYOKU-IGO Goliath", 0, 0},
    {KEY_TITLE, 0, "Big Sky Trooper", 0, 0},
    {KEY_TITLE, 0, "DANTE SFC", 0, 0},
};

// $6000-$7FFF of the system banks is save RAM.
const FixRule kWindow6000SaveRamTitles[] = {
    {KEY_TITLE, 0, "GOGO ACKMAN2", 0, 0},
    {KEY_TITLE, 0, "GOGO ACKMAN3", 0, 0},
    {KEY_TITLE, 0, "HOME ALONE", 0, 0},
    {KEY_TITLE, 0, "\xCB\xDE\xB0\xBD\xC4 \xB1\xDD\xC4\xDE\xCC\xDE\xDA\xB2\xC4\xDE", 0, 0},  // ﾋﾞｰｽﾄ ｱﾝﾄﾞﾌﾞﾚｲﾄﾞ
    {KEY_TITLE, 0, "FURI-FURI GIRLS", 0, 0},
    {KEY_TITLE, 0, "GALAXY ROBO", 0, 0},
    {KEY_TITLE, 0, "SFX \xC5\xB2\xC4\xB6\xDE\xDD\xC0\xDE\xD1\xD3\xC9\xB6\xDE\xC0\xD8 1", 0, 0},  // SFX ﾅｲﾄｶﾞﾝﾀﾞﾑﾓﾉｶﾞﾀﾘ 1
    {KEY_TITLE, 0, "\xBF\xC2\xB7\xDE\xAE\xB3\xCA\xDE\xDD\xB6\xDE\xB2\xCD\xDD \xCF\xB1\xBC\xDE\xAC\xDD", 0, 0},  // ｿﾂｷﾞｮｳﾊﾞﾝｶﾞｲﾍﾝ ﾏｱｼﾞｬﾝ
    {KEY_TITLE, 0, "ACCELEBRID", 0, 0},
};

// Title keys need the whole name to be equal, while header keys compare only a prefix. The header
// key "STAR FOX" with length 8 therefore also matches "STAR FOX 2", but the title key "MORTAL
// KOMBAT" does not match "MORTAL KOMBAT 3".
bool RuleMatches(const FixRule &rule) {
    switch (rule.Kind) {
    case KEY_TITLE:
        // Compares RomName as it stands now. ChooseDspVariant runs earlier and may have replaced
        // it, so a rule for that game must use the replacement title.
        return strcmp(Memory.RomName, rule.Text) == 0;
    case KEY_LOROM_HEADER:
        // The layout is tested first, so an image mapped as HiROM never matches on bytes that
        // happen to lie at 0x7FC0. The comparison uses the raw image and not RomName.
        return Memory.IsLoRom && memcmp(Memory.Rom + 0x7FC0, rule.Text, rule.Length) == 0;
    case KEY_HIROM_HEADER:
        return Memory.IsHiRom && memcmp(Memory.Rom + 0xFFC0, rule.Text, rule.Length) == 0;
    case KEY_CRC:
        return Memory.ImageCrc32 == rule.Crc;
    }
    return false;
}

// For tables that are plain lists of titles: the first match decides, and the order of the rows
// has no effect.
template <size_t N>
bool AnyMatches(const FixRule (&rules)[N]) {
    for (const FixRule &rule : rules)
        if (RuleMatches(rule))
            return true;
    return false;
}

// Stores the value of every matching rule in order, so the last match wins.
template <size_t N, typename Store>
void ApplyRules(const FixRule (&rules)[N], Store store) {
    // There is no early exit, because later rows must be able to override earlier ones and the
    // behaviour bits have to add up. Without a match, store is never called, so the target keeps
    // the value it had before.
    for (const FixRule &rule : rules)
        if (RuleMatches(rule))
            store(rule.Value);
}

// The header of the chosen layout.
const uint8 *ChosenHeader() {
    // IsHiRom alone decides; any other layout is read as LoROM. The result is an offset into the
    // image, not a bus address.
    return Memory.Rom + (Memory.IsHiRom ? 0xFFC0 : 0x7FC0);
}

// A block is 4 KiB, numbered by the bus address shifted right by 12: $7D6000 is block 0x7D6. The
// map entry and both flags change together, so a redirected block is no longer marked as ROM. Only
// ReadMap is written here, and callers run WriteProtectRom once their blocks are set.
void PointBlock(uint32 block, uint8 *entry) {
    Memory.ReadMap[block] = entry;
    Memory.BlockIsWorkRam[block] = 1;
    Memory.BlockIsRom[block] = 0;
}

// The three lists are independent, and a title may be in more than one. A title in none of them
// leaves the map exactly as the mapper built it, since WriteProtectRom too is called only after a
// match.
void PatchMemoryMap() {
    if (AnyMatches(kBank7DSaveRamTitles)) {
        // Blocks 0x7D0 to 0x7DF are the sixteen blocks of bank $7D, 64 KiB in all. Each receives
        // the same pointer, with no offset added per block.
        for (uint32 block = 0x7D0; block < 0x7E0; block++)
            PointBlock(block, Memory.SaveRam);
        Memory.WriteProtectRom();
    }
    if (AnyMatches(kBanksF0F7SaveRamTitles)) {
        // Eight banks of sixteen blocks, 128 entries. The value stored is a constant cast to a
        // pointer and not the address of a buffer, so code that reads the map must tell such
        // entries from real pointers before using them.
        for (uint32 block = 0xF00; block < 0xF80; block++)
            PointBlock(block, (uint8 *)(uintptr_t)BLOCK_LOROM_SAVE_RAM);
        Memory.WriteProtectRom();
    }
    if (AnyMatches(kWindow6000SaveRamTitles)) {
        // Banks $00-$3F and their mirrors $80-$BF.
        for (uint32 bank = 0; bank < 0x40; bank++) {
            // Bit 7 of the bank number selects the mirror. Bank 0x12 gives 0x12 and 0x92, and the
            // two calls below then set blocks 0x126, 0x127, 0x926 and 0x927.
            const uint32 mirrors[2] = {bank, bank | 0x80};
            for (uint32 mirror : mirrors) {
                // The low digit of the block number is the top digit of the address within the
                // bank, so 6 covers $6000-$6FFF and 7 covers $7000-$7FFF.
                PointBlock((mirror << 4) | 6, Memory.SaveRam);
                PointBlock((mirror << 4) | 7, Memory.SaveRam);
            }
        }
        Memory.WriteProtectRom();
    }
}

// Maker rules come first and title rules last, so a title can correct what its maker's rule chose:
// "CHRONO TRIGGER" ends at 13 whatever the maker. If neither kind matches, the unit set before
// this call stays, including the 30 that ChooseLineLength stores for some game codes.
void ChooseSoundCycleUnit() {
    const uint8 *header = ChosenHeader();
    // Offset 0x1A of the header is the byte at $7FDA or $FFDA, depending on the layout.
    uint8 maker = header[0x1A];
    const uint8 *makerText = header - 0x10;  // $7FB0 / $FFB0
    auto makerIs = [&](uint8 code, const char *text) {
        // A maker is recognised by the one-byte code or by the two characters in front of the
        // header; either is enough. The casts make both sides unsigned, so the comparison does not
        // depend on whether plain char is signed.
        return maker == code || (makerText[0] == (uint8)text[0] && makerText[1] == (uint8)text[1]);
    };
    if (makerIs(0x18, "18"))
        SoundCpuState.CycleUnit = 13;
    if (makerIs(0xDE, "DE"))
        SoundCpuState.CycleUnit = 20;
    // The maker tests are not exclusive. If the byte says 0x18 but the text says "DE", both rules
    // fire and the later value, 20, remains.
    if (makerIs(0x16, "16"))
        SoundCpuState.CycleUnit = 20;
    ApplyRules(kCycleUnitRules, [](int32 v) { SoundCpuState.CycleUnit = (uint32)v; });
}

// Checks against the capacity MAX_ROM_SIZE, not the size of the loaded image. Callers pass small
// constants, so the sum cannot wrap: 0x17BB7 + 4 is 0x17BBB.
bool InRom(uint32 offset, uint32 length) {
    return offset + length <= MAX_ROM_SIZE;
}

// Code patches; a patch that tests a byte leaves it alone when it differs.
void PatchImage() {
    uint8 *rom = Memory.Rom;
    const char *title = Memory.RomName;
    // The four bytes checked run from 0x17BB7 to 0x17BBA. The one at 0x17BB9 is left as it is.
    // 0xEA is the 65816 NOP, used by most patches here to remove instructions without moving the
    // code after them.
    if (strcmp(title, "GET IN THE HOLE") == 0 && InRom(0x17BB7, 4)) {
        rom[0x17BB7] = 0xEA;
        rom[0x17BB8] = 0xEA;
        rom[0x17BBA] = 0x00;
    }
    // Twelve bytes from 0xC5B6 reach 0xC5C1, the end of the second run. The four bytes between the
    // runs, 0xC5BA to 0xC5BD, stay unchanged. The third patch at 0x7227 needs no check of its own
    // because it lies below the range already tested.
    if (strcmp(title, "GALAXY ROBO") == 0 && InRom(0xC5B6, 12)) {
        memset(rom + 0xC5B6, 0xEA, 4);
        memset(rom + 0xC5BE, 0xEA, 4);
        memset(rom + 0x7227, 0xEA, 2);
    }
    // Replaces the byte with 0x6B, the 65816 RTL. Because the old value is tested, applying the
    // patch again to the same image changes nothing.
    if (strcmp(title, "NANGOKUSYONEN PAPUWA") == 0 && InRom(0x1F0D1, 1) && rom[0x1F0D1] == 0xA0)
        rom[0x1F0D1] = 0x6B;
    // The two bytes are tested and replaced separately. Where both match, 0x90 0xF3, a BCC with
    // its branch offset, becomes two NOPs and the branch is never taken.
    if (strcmp(title, "Tetsuwan Atom") == 0 && InRom(0xE24C5, 2)) {
        if (rom[0xE24C5] == 0x90)
            rom[0xE24C5] = 0xEA;
        if (rom[0xE24C6] == 0xF3)
            rom[0xE24C6] = 0xEA;
    }
}

}  // namespace

// Relies on ApplyGameFixes having stored the defaults for the NMI trigger point and the line
// length, since neither is set here before its rules run. Fields that are given a default in this
// function get it just before their own rules; moving a default below its rules would undo every
// match.
void ApplyTitleFixes() {
    PatchMemoryMap();
    ChooseSoundCycleUnit();
    ApplyRules(kNmiTriggerRules, [](int32 v) { CpuState.NMITriggerPoint = v; });

    // This image is recognised by its CRC and forced to HiROM. Both flags are set before MapHiRom
    // and must stay opposite, because RuleMatches tests them separately. The header rules below
    // then read $FFC0, whereas the memory-map and sound-cycle steps above still saw the layout
    // chosen at identification.
    if (Memory.ImageCrc32 == 0xE86CFE8Fu) {
        Memory.IsHiRom = 1;
        Memory.IsLoRom = 0;
        Memory.MapHiRom();
    }

    // Needed because the rules only add bits: without it the bits of the previous cartridge would
    // remain set.
    GameFixWord = 0;
    ApplyRules(kGameFixWordRules, [](int32 bit) { GameFixWord |= (uint32)bit; });

    // The user's setting, reduced to 0 or 1, is just the starting point. The title rules override
    // it in both directions: "TRAVERSE" stores 0 even if the user asked for 1, and "F-ZERO" stores
    // 1 even if the user did not.
    CpuState.DisableIRQCycleCount = ExtraSettings.DisableIRQCycleCount ? 1 : 0;
    ApplyRules(kDisableIrqDelayRules, [](int32 v) { CpuState.DisableIRQCycleCount = (uint8)v; });

    Settings.SuperFXCoreChoice = 0;
    ApplyRules(kSuperFXCoreRules, [](int32 v) { Settings.SuperFXCoreChoice = (uint8)v; });
    // Here, unlike the IRQ delay above, the user's choice beats the table. Override 1 selects core
    // 0 and override 2 selects core 1; any other value leaves the choice made by the rules.
    if (Settings.SuperFXCoreOverride == 1 || Settings.SuperFXCoreOverride == 2)
        Settings.SuperFXCoreChoice = (uint8)(Settings.SuperFXCoreOverride - 1);

    MaxVIrqLine = 0;
    ApplyRules(kMaxVIrqLineRules, [](int32 v) { MaxVIrqLine = (uint16)v; });

    // No default is stored for the three fill bytes here. A title without a rule keeps the values
    // they already hold, so they have to be set before this function is called.
    ApplyRules(kSramFillRules, [](int32 v) { SRAMInitialValue = (uint8)v; });
    ApplyRules(kRamFillRules, [](int32 v) { RAMInitialValue = (uint8)v; });
    ApplyRules(kApuRamFillRules, [](int32 v) { APURAMInitialValue = (uint8)v; });

    // Storing 1 marks the retry as already used up. The table only ever sets the flag and never
    // clears it, so for other titles it keeps its current state.
    ApplyRules(kNoInterleaveRetryRules, [](int32 v) { CpuState.TriedInterleavedMode2 = (uint8)v; });
    // Only the Japanese release (country byte 1) of this title needs it.
    if (Memory.IsLoRom && memcmp(Memory.Rom + 0x7FC0, "YOSHI'S ISLAND", 14) == 0 && Memory.Rom[0x7FD9] == 1)
        CpuState.TriedInterleavedMode2 = 1;

    // This setting and the next are only switched on by their tables; a title that is not listed
    // leaves them as they were.
    ApplyRules(kNormalSnapRules, [](int32 v) { Settings.NormalSnap = (uint8)v; });
    ApplyRules(kMultiPlayer5Rules, [](int32 v) { Settings.MultiPlayer5Allowed = (uint8)v; });
    // Cleared first because the rules store one of two modes, 1 or 2, and an unlisted title must
    // end with 0.
    Settings.LatchedInterlace_Fix = 0;
    ApplyRules(kLatchedInterlaceRules, [](int32 v) { Settings.LatchedInterlace_Fix = (uint8)v; });

    // Shared by both line-length tables, so a match in the second simply replaces one from the
    // first or from the "STAR FOX" test between them.
    auto storeCycles = [](int32 v) { Settings.CyclesPerLine = v; };
    // These are absolute lengths that replace the result of ChooseLineLength without scaling by
    // CyclesPercentage. At 50 percent an unlisted title gets 1368 * 50 / 100 = 684 cycles, but
    // "FINAL FIGHT" still gets 1290.
    ApplyRules(kCyclesPerLineRules, storeCycles);
    // One release of this title needs the longer line: it carries "DKSZ" in its code.
    if (Memory.IsLoRom && memcmp(Memory.Rom + 0x7FC0, "STAR FOX", 8) == 0 &&
        (memcmp(Memory.Rom + 0xD2, "DKSZ", 4) == 0 || memcmp(Memory.Rom + 0xCD, "DKSZ", 4) == 0))
        Settings.CyclesPerLine = 1641;
    ApplyRules(kCyclesPerLineLateRules, storeCycles);

    // Both frame heights are reset for every cartridge, but only the NTSC one has title rules.
    // "DRAGON KNIGHT 4" gets 261 lines in place of 262, while its PAL value stays at the default.
    CpuState.LinesPerFrameNtsc = DEFAULT_LINES_PER_FRAME_NTSC;
    CpuState.LinesPerFramePal = DEFAULT_LINES_PER_FRAME_PAL;
    ApplyRules(kNtscLinesRules, [](int32 v) { CpuState.LinesPerFrameNtsc = (uint32)v; });

    // Runs after all the rules, so header keys have been compared with the image as loaded. None
    // of the patched offsets lies in the header or maker text of either layout; a new patch there
    // would also affect whatever reads the header later.
    PatchImage();
}
