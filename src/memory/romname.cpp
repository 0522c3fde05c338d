// ROM name database: default texts, the satellite-broadcast titles recognised
// by header checksum and title, and the CRC-32 table of known images.
//
// Texts are Shift-JIS (code page 932) byte strings, written as escapes so the
// compiler never re-encodes them; the readable form is in the comment above.
#include "romname.h"

#include "memmap.h"
#include "settings.h"

RomNameInfoRecord RomNameInfo;

namespace {

// Unregistration Rom Image (ｺﾉ ﾃﾞｰﾀﾍﾞｰｽ ﾆ ﾄｳﾛｸｻﾚﾃｲﾅｲ ﾛﾑｲﾒｰｼﾞ)
const char kUnregisteredEnglish[] = "Unregistration Rom Image (\xBA\xC9 \xC3\xDE\xB0\xC0\xCD\xDE\xB0\xBD \xC6 \xC4\xB3\xDB\xB8\xBB\xDA\xC3\xB2\xC5\xB2 \xDB\xD1\xB2\xD2\xB0\xBC\xDE)";
// このデータベースに登録されていないロムイメージ
const char kUnregisteredJapanese[] = "\x82\xB1\x82\xCC\x83" "f\x81[\x83^\x83x\x81[\x83X\x82\xC9\x93o\x98^\x82\xB3\x82\xEA\x82\xC4\x82\xA2\x82\xC8\x82\xA2\x83\x8D\x83\x80\x83" "C\x83\x81\x81[\x83W";
// Check Sum NG Rom Image (ﾁｪｯｸｻﾑ ｶﾞ ｾｲｼﾞｮｳｼﾞｬﾅｲ ﾛﾑｲﾒｰｼﾞ)
const char kChecksumNgEnglish[] = "Check Sum NG Rom Image (\xC1\xAA\xAF\xB8\xBB\xD1 \xB6\xDE \xBE\xB2\xBC\xDE\xAE\xB3\xBC\xDE\xAC\xC5\xB2 \xDB\xD1\xB2\xD2\xB0\xBC\xDE)";
// チェックサムが正常じゃないロムイメージ
const char kChecksumNgJapanese[] = "\x83`\x83" "F\x83" "b\x83N\x83T\x83\x80\x82\xAA\x90\xB3\x8F\xED\x82\xB6\x82\xE1\x82\xC8\x82\xA2\x83\x8D\x83\x80\x83" "C\x83\x81\x81[\x83W";
// Bsx Rom Image (ｻﾃﾗﾋﾞｭｰ ﾖｳ ﾛﾑｲﾒｰｼﾞ)
const char kSatelliteEnglish[] = "Bsx Rom Image (\xBB\xC3\xD7\xCB\xDE\xAD\xB0 \xD6\xB3 \xDB\xD1\xB2\xD2\xB0\xBC\xDE)";
// サテラビュー用ロムイメージ
const char kSatelliteJapanese[] = "\x83T\x83" "e\x83\x89\x83r\x83\x85\x81[\x97p\x83\x8D\x83\x80\x83" "C\x83\x81\x81[\x83W";

// Copies text and its terminator only: bytes behind it keep what a longer
// earlier text left, as readers stop at the first NUL.
void StoreText(char (&field)[256], const char *text) {
    size_t n = strlen(text);
    if (n > sizeof(field) - 1)
        n = sizeof(field) - 1;
    memcpy(field, text, n);
    field[n] = 0;
}

}  // namespace


const SatelliteNameRow SatelliteNameTable[] = {
    // 再BS探偵倶楽部前 / ＢＳ 探偵倶楽部 雪に消えた過去 前編
    {0x9C87, 1, 16, "\x8D\xC4" "BS\x92T\x92\xE3\x8B\xE4\x8Ay\x95\x94\x91O",
     "BS \xC0\xDD\xC3\xB2\xB8\xD7\xCC\xDE \xD5\xB7\xC6\xB7\xB4\xC0\xB6\xBA \xBE\xDE\xDD\xCD\xDF\xDD",
     "\x82" "a\x82r \x92T\x92\xE3\x8B\xE4\x8Ay\x95\x94 \x90\xE1\x82\xC9\x8F\xC1\x82\xA6\x82\xBD\x89\xDF\x8B\x8E \x91O\x95\xD2"},
    // BS F-ZERO KNIGHT / ＢＳ Ｆ－ＺＥＲＯ ＧＲＡＮＤ　ＰＲＩＸ　ＫＮＩＧＨＴ　ＬＥＡＧＵＥ
    {0x07BC, 0, 16, "BS F-ZERO KNIGHT",
     "BS F-ZERO GRAND PRIX KNIGHT LEAGUE",
     "\x82" "a\x82r \x82" "e\x81|\x82y\x82" "d\x82q\x82n \x82" "f\x82q\x82`\x82m\x82" "c\x81@\x82o\x82q\x82h\x82w\x81@\x82j\x82m\x82h\x82" "f\x82g\x82s\x81@\x82k\x82" "d\x82`\x82" "f\x82t\x82" "d"},
    // BS ｾﾞﾙﾀﾞ / ＢＳゼルダの伝説 古代の石盤 第１週
    {0x49B2, 0, 8, "BS \xBE\xDE\xD9\xC0\xDE",
     "BS \xBE\xDE\xD9\xC0\xDE \xC9 \xC3\xDE\xDD\xBE\xC2 \xB2\xC6\xBC\xB4 \xC9 \xBE\xB7\xCA\xDE\xDD \xC0\xDE\xB2" "1\xBC\xAD\xB3",
     "\x82" "a\x82r\x83[\x83\x8B\x83_\x82\xCC\x93`\x90\xE0 \x8C\xC3\x91\xE3\x82\xCC\x90\xCE\x94\xD5 \x91\xE6\x82P\x8FT"},
    // BS ｾﾞﾙﾀﾞ / ＢＳゼルダの伝説 古代の石盤 第２週
    {0x98DA, 0, 8, "BS \xBE\xDE\xD9\xC0\xDE",
     "BS \xBE\xDE\xD9\xC0\xDE \xC9 \xC3\xDE\xDD\xBE\xC2 \xB2\xC6\xBC\xB4 \xC9 \xBE\xB7\xCA\xDE\xDD \xC0\xDE\xB2" "2\xBC\xAD\xB3",
     "\x82" "a\x82r\x83[\x83\x8B\x83_\x82\xCC\x93`\x90\xE0 \x8C\xC3\x91\xE3\x82\xCC\x90\xCE\x94\xD5 \x91\xE6\x82Q\x8FT"},
    // BS ｾﾞﾙﾀﾞ / ＢＳゼルダの伝説 古代の石盤 第３週
    {0xC56D, 0, 8, "BS \xBE\xDE\xD9\xC0\xDE",
     "BS \xBE\xDE\xD9\xC0\xDE \xC9 \xC3\xDE\xDD\xBE\xC2 \xB2\xC6\xBC\xB4 \xC9 \xBE\xB7\xCA\xDE\xDD \xC0\xDE\xB2" "3\xBC\xAD\xB3",
     "\x82" "a\x82r\x83[\x83\x8B\x83_\x82\xCC\x93`\x90\xE0 \x8C\xC3\x91\xE3\x82\xCC\x90\xCE\x94\xD5 \x91\xE6\x82R\x8FT"},
    // BS ｾﾞﾙﾀﾞ / ＢＳゼルダの伝説 古代の石盤 第４週
    {0xA4E1, 0, 8, "BS \xBE\xDE\xD9\xC0\xDE",
     "BS \xBE\xDE\xD9\xC0\xDE \xC9 \xC3\xDE\xDD\xBE\xC2 \xB2\xC6\xBC\xB4 \xC9 \xBE\xB7\xCA\xDE\xDD \xC0\xDE\xB2" "4\xBC\xAD\xB3",
     "\x82" "a\x82r\x83[\x83\x8B\x83_\x82\xCC\x93`\x90\xE0 \x8C\xC3\x91\xE3\x82\xCC\x90\xCE\x94\xD5 \x91\xE6\x82S\x8FT"},
    // ﾏﾘｵﾍﾟｲﾝﾄBS版 / ＢＳ マリオペイント
    {0x7E89, 0, 12, "\xCF\xD8\xB5\xCD\xDF\xB2\xDD\xC4" "BS\x94\xC5",
     "BS \xCF\xD8\xB5\xCD\xDF\xB2\xDD\xC4",
     "\x82" "a\x82r \x83}\x83\x8A\x83I\x83y\x83" "C\x83\x93\x83g"},
    // ﾏﾘｵﾍﾟｲﾝﾄ優勝内蔵 / ＢＳ マリオペイント 優勝内蔵
    {0x7E89, 0, 16, "\xCF\xD8\xB5\xCD\xDF\xB2\xDD\xC4\x97" "D\x8F\x9F\x93\xE0\x91\xA0",
     "BS \xCF\xD8\xB5\xCD\xDF\xB2\xDD\xC4 \xD5\xB3\xBC\xAE\xB3\xC5\xB2\xBF\xDE\xB3",
     "\x82" "a\x82r \x83}\x83\x8A\x83I\x83y\x83" "C\x83\x93\x83g \x97" "D\x8F\x9F\x93\xE0\x91\xA0"},
    // BUSTERS BS 4/12 / Digital Magazine BUSTERS BS - 4/12
    {0x1030, 1, 15, "BUSTERS BS 4/12",
     "Digital Magazine BUSTERS BS - 4/12",
     "Digital Magazine BUSTERS BS - 4/12"},
};

const RomNameRow RomNameTable[] = {
    // スーパーボンバーマン３ (CRC32:002FA245)
    {0x002FA245, "\xBD\xB0\xCA\xDF\xB0\xCE\xDE\xDD\xCA\xDE\xB0\xCF\xDD" "3 (CRC32:002FA245)",
     "\x83X\x81[\x83p\x81[\x83{\x83\x93\x83o\x81[\x83}\x83\x93\x82R (CRC32:002FA245)", "(Japan)"},
    {0x0BAE0941, "Star Fox (Ver1.00)", "Star Fox (Ver1.00)", "(USA)"},
    // マリオペイント / Mario Paint
    {0x38C9626C, "\xCF\xD8\xB5\xCD\xDF\xB2\xDD\xC4 / Mario Paint",
     "\x83}\x83\x8A\x83I\x83y\x83" "C\x83\x93\x83g / Mario Paint", "(Japan/USA)"},
    {0x5D40CB37, "Super Castlevania IV", "Super Castlevania IV", "(PAL)"},
    {0x6FB8A4DF, "Terranigma (Ver1.01)", "Terranigma (Ver1.01)", "(GER/PAL)"},
    // Ｔ．Ｍ．Ｎ．Ｔ． ミュータントウォーリアーズ
    {0x7E97E194, "T.M.N.T. \xD0\xAD\xB0\xC0\xDD\xC4\xB3\xAB\xB0\xD8\xB1\xB0\xBD\xDE",
     "\x82s\x81" "D\x82l\x81" "D\x82m\x81" "D\x82s\x81" "D \x83~\x83\x85\x81[\x83^\x83\x93\x83g\x83" "E\x83H\x81[\x83\x8A\x83" "A\x81[\x83Y", "(Japan)"},
    // スーパーボンバーマン３ (CRC32:9ECB0FE6)
    {0x9ECB0FE6, "\xBD\xB0\xCA\xDF\xB0\xCE\xDE\xDD\xCA\xDE\xB0\xCF\xDD" "3 (CRC32:9ECB0FE6)",
     "\x83X\x81[\x83p\x81[\x83{\x83\x93\x83o\x81[\x83}\x83\x93\x82R (CRC32:9ECB0FE6)", "(Japan)"},
};

const uint32 SatelliteNameTableSize = TAMRIKOV_ARRAY_SIZE(SatelliteNameTable);
const uint32 RomNameTableSize = TAMRIKOV_ARRAY_SIZE(RomNameTable);

const RomNameRow *FindRomNameRow(uint32 crc32) {
    uint32 lo = 0, hi = RomNameTableSize;
    while (lo < hi) {
        uint32 mid = lo + (hi - lo) / 2;
        uint32 key = RomNameTable[mid].Crc32;
        if (key == crc32)
            return &RomNameTable[mid];
        if (key < crc32)
            lo = mid + 1;
        else
            hi = mid;
    }
    return nullptr;
}

void LookupRomNameIn(const RomHeaderView &header, uint32 crc32) {
    RomNameInfo.Found = 0;
    StoreText(RomNameInfo.EnglishName, kUnregisteredEnglish);
    StoreText(RomNameInfo.JapaneseName, kUnregisteredJapanese);
    StoreText(RomNameInfo.Tag, "(UNK)");
    if (!RomNameInfo.ChecksumValid) {
        StoreText(RomNameInfo.EnglishName, kChecksumNgEnglish);
        StoreText(RomNameInfo.JapaneseName, kChecksumNgJapanese);
    }
    if (header.SatelliteImage) {
        StoreText(RomNameInfo.EnglishName, kSatelliteEnglish);
        StoreText(RomNameInfo.JapaneseName, kSatelliteJapanese);
        // No early exit: a later matching row would win, as the table's order says.
        for (uint32 i = 0; i < SatelliteNameTableSize; i++) {
            const SatelliteNameRow &row = SatelliteNameTable[i];
            if (row.HeaderChecksum != header.HeaderChecksum)
                continue;
            const uint8 *title = row.IsHiRom ? (header.IsHiRom ? header.HiRomTitle : nullptr)
                                             : (header.IsLoRom ? header.LoRomTitle : nullptr);
            if (!title || memcmp(title, row.Title, row.TitleLength) != 0)
                continue;
            StoreText(RomNameInfo.EnglishName, row.EnglishName);
            StoreText(RomNameInfo.JapaneseName, row.JapaneseName);
            StoreText(RomNameInfo.Tag, "(BSX)");
            RomNameInfo.Found = 1;
        }
    }
    if (const RomNameRow *row = FindRomNameRow(crc32)) {
        StoreText(RomNameInfo.EnglishName, row->EnglishName);
        StoreText(RomNameInfo.JapaneseName, row->JapaneseName);
        StoreText(RomNameInfo.Tag, row->Tag);
        RomNameInfo.Found = 1;
    }
}

void LookupRomName(uint32 crc32) {
    RomHeaderView header{};
    if (Memory.Rom) {
        header.HiRomTitle = Memory.Rom + 0xFFC0;
        header.LoRomTitle = Memory.Rom + 0x7FC0;
    }
    header.HeaderChecksum = (uint16)Memory.RomChecksum;
    header.IsHiRom = Memory.IsHiRom;
    header.IsLoRom = Memory.IsLoRom;
    header.SatelliteImage = ExtraSettings.SatelliteTitle || ExtraSettings.SatelliteBiosTitle;
    LookupRomNameIn(header, crc32);
}
