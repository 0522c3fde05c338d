; Drives a DSP-4 (chosen by its title) through its data register at
; $00:6000 (status at $00:7000). Results in work RAM (bank $7E):
;   $0100  4     command $0000: -32768 x -32768, doubled and halved ($0000, $C000)
;   $0104  8     command $000A with $1234: 96, 48, 192, 144
;   $010C  word  command $000B at y = 240: not drawn (0)
;   $010E  byte  status register ($80)
;   $010F  byte  data register with nothing pending ($FF)
;   $0110  16    command $0001: a road segment of one line, then the end word
;   $0120  4     command $0000 after it: 3 x 5 (15, 0)
;   $0180  byte  $01 when done
.include "header.inc"
.include "dsp_macros.inc"

.p816
.smart

DATA   = $006000
STATUS = $007000

.segment "CODE"

    DSP_PROGRAM_START

    DSP_WORD DATA, $0000
    DSP_WORD DATA, $8000
    DSP_WORD DATA, $8000
    DSP_READ DATA, $0100, 4

    DSP_WORD DATA, $000A
    DSP_WORD DATA, $1234
    DSP_WORD DATA, 0
    DSP_WORD DATA, 0
    DSP_READ DATA, $0104, 8

    DSP_WORD DATA, $000B
    DSP_WORD DATA, 10
    DSP_WORD DATA, 240
    DSP_WORD DATA, $3000
    DSP_READ DATA, $010C, 2

    lda STATUS
    sta $7E010E
    lda DATA
    sta $7E010F

    ; Road Y 0, bottom 1, top 0, centre Y 50, viewport bottom 20, road X
    ; 5.0, centre X 128, pointer $1000, Y offset 10, no steps, distance
    ; $4000, no envelope or acceleration, Y-offset envelope 3.
    ldx #0
send:
    lda road, x
    sta DATA
    inx
    cpx #road_end - road
    bne send
    DSP_READ DATA, $0110, 16
    DSP_WORD DATA, $8000

    DSP_WORD DATA, $0000
    DSP_WORD DATA, 3
    DSP_WORD DATA, 5
    DSP_READ DATA, $0120, 4

    FINISH_TEST $7E0180

.segment "RODATA"
road:
    .word $0001, 0, 0, 1, 0, 50, 20, 0, 5, 128, $1000, 10, 0, 0, 0, 0, $4000, 0, 0, 0, 0, 0, 3
road_end:

CART_HEADER "TOP GEAR 3000", reset, nmi, irq, , , $03
