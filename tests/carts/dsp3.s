; Drives a DSP-3 (chosen by its title) through its data register at
; $30:8000 (status at $30:C000). Results in work RAM (bank $7E):
;   $0100  byte  status register after the reset ($84)
;   $0102  word  commands $06 (window 10 x 8), $03: cell of column 3, row 2 (23)
;   $0104  4     command $07: one step in direction 2 from column 3, row 2
;                ($0304), then its cell (34)
;   $0108  8     command $18: the bit-planes of one 8 x 8 bitmap
;   $0110  byte  status register after them ($84)
;   $1000  2050  command $1F: the command word, then the 1024 data-ROM words
;   $0112  byte  status register after the dump ($84)
;   $0180  byte  $01 when done
.feature string_escapes
.include "header.inc"
.include "dsp_macros.inc"

.p816
.smart

DATA   = $308000
STATUS = $30C000

.segment "CODE"

    DSP_PROGRAM_START

    lda STATUS
    sta $7E0100

    DSP_BYTE DATA, $06
    DSP_WORD DATA, $080A
    DSP_BYTE DATA, $03
    DSP_WORD DATA, $0203
    DSP_READ DATA, $0102, 2

    DSP_BYTE DATA, $07
    DSP_BYTE DATA, 2
    DSP_WORD DATA, $0203
    DSP_READ DATA, $0104, 4

    DSP_BYTE DATA, $18
    DSP_WORD DATA, 1
    DSP_WORD DATA, $4281
    DSP_WORD DATA, $1824
    DSP_WORD DATA, $00FF
    DSP_WORD DATA, $0FF0
    DSP_READ DATA, $0108, 8
    lda STATUS
    sta $7E0110

    DSP_BYTE DATA, $1F
    DSP_READ DATA, $1000, 2050
    lda STATUS
    sta $7E0112

    FINISH_TEST $7E0180

; The title the per-game rules know the DSP-3 game by.
CART_HEADER "SD\xB6\xDE\xDD\xC0\xDE\xD1GX", reset, nmi, irq, , , $03
