; Drives a DSP-2 (chosen by its title) through its data register at
; $00:6000 (status at $00:7000). Results in work RAM (bank $7E):
;   $0100  4     command $09: $FFFF x $FFFF ($01 $00 $FE $FF)
;   $0104  3     command $06: the row $12 $34 $56 mirrored ($65 $43 $21)
;   $0108  2     commands $03 (colour 0), $05: $12 $34 under $05 $60 ($15 $64)
;   $010C  byte  status register ($80)
;   $010D  byte  data register with nothing pending ($FF)
;   $0120  32    command $01: the tile of the 32 pixel bytes (i x 37 + 11)
;   $0180  byte  $01 when done
.include "header.inc"
.include "dsp_macros.inc"

.p816
.smart

DATA   = $006000
STATUS = $007000

.segment "CODE"

    DSP_PROGRAM_START

    DSP_BYTE DATA, $09
    DSP_WORD DATA, $FFFF
    DSP_WORD DATA, $FFFF
    DSP_READ DATA, $0100, 4

    DSP_BYTE DATA, $06
    DSP_BYTE DATA, 3
    DSP_BYTE DATA, $12
    DSP_BYTE DATA, $34
    DSP_BYTE DATA, $56
    DSP_READ DATA, $0104, 3

    DSP_BYTE DATA, $03
    DSP_BYTE DATA, $00
    DSP_BYTE DATA, $05
    DSP_BYTE DATA, 2
    DSP_BYTE DATA, $12
    DSP_BYTE DATA, $34
    DSP_BYTE DATA, $05
    DSP_BYTE DATA, $60
    DSP_READ DATA, $0108, 2

    lda STATUS
    sta $7E010C
    lda DATA
    sta $7E010D

    DSP_BYTE DATA, $01
    ldx #0
send:
    lda pixels, x
    sta DATA
    inx
    cpx #32
    bne send
    DSP_READ DATA, $0120, 32

    FINISH_TEST $7E0180

.segment "RODATA"
pixels:
.repeat 32, I
    .byte <(I * 37 + 11)
.endrep

CART_HEADER "DUNGEON MASTER", reset, nmi, irq, , , $03
