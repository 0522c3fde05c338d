; Drives a DSP-1 through its data register at $00:6000 (status at $00:7000)
; and its second window at $30:8000 (status at $30:C000). Results in work
; RAM (bank $7E):
;   $0100  byte  status register ($80)
;   $0101  byte  data register with nothing pending ($FF)
;   $0102  word  command $45 (ignored), then $00: $4000 x $4000 >> 15
;   $0104  4     command $10 with C = 0: $7FFF, $002F
;   $0108  4     command $08 with X = Y = Z = -32768: $0000, $8000
;   $010C  word  command $28 with X = Y = Z = 0
;   $010E  byte  data register after the 2048-byte dump ($FF)
;   $0110  byte  status register through $30:C000 ($80)
;   $0112  word  command $20 through $30:8000: ($4000 x $2000 >> 15) + 1
;   $0118  8     command $02 (projection): horizon, vScale, centre X, Y
;   $0120  16    then command $0A: two raster lines
;   $1000  2048  command $17: the data ROM dump
;   $0180  byte  $01 when done
.include "header.inc"
.include "dsp_macros.inc"

.p816
.smart

DATA   = $006000
STATUS = $007000
DATA2  = $308000
STATUS2 = $30C000

.segment "CODE"

    DSP_PROGRAM_START

    lda STATUS
    sta $7E0100
    lda DATA
    sta $7E0101

    DSP_BYTE DATA, $45
    DSP_BYTE DATA, $00
    DSP_WORD DATA, $4000
    DSP_WORD DATA, $4000
    DSP_READ DATA, $0102, 2

    DSP_BYTE DATA, $10
    DSP_WORD DATA, $0000
    DSP_WORD DATA, $0000
    DSP_READ DATA, $0104, 4

    DSP_BYTE DATA, $08
    DSP_WORD DATA, $8000
    DSP_WORD DATA, $8000
    DSP_WORD DATA, $8000
    DSP_READ DATA, $0108, 4

    DSP_BYTE DATA, $28
    DSP_WORD DATA, 0
    DSP_WORD DATA, 0
    DSP_WORD DATA, 0
    DSP_READ DATA, $010C, 2

    DSP_BYTE DATA, $17
    DSP_WORD DATA, 0
    DSP_READ DATA, $1000, 2048
    lda DATA
    sta $7E010E

    lda STATUS2
    sta $7E0110
    DSP_BYTE DATA2, $20
    DSP_WORD DATA2, $4000
    DSP_WORD DATA2, $2000
    DSP_READ DATA2, $0112, 2

    ; Projection: base (0, 0, 0), centre 256 away, eye 128 behind, azimuth 0,
    ; zenith 45 degrees; then raster lines from line -32.
    DSP_BYTE DATA, $02
    DSP_WORD DATA, 0
    DSP_WORD DATA, 0
    DSP_WORD DATA, 0
    DSP_WORD DATA, 256
    DSP_WORD DATA, 128
    DSP_WORD DATA, 0
    DSP_WORD DATA, $2000
    DSP_READ DATA, $0118, 8
    DSP_BYTE DATA, $0A
    DSP_WORD DATA, $FFE0
    DSP_READ DATA, $0120, 16

    FINISH_TEST $7E0180

CART_HEADER "DSP1 TEST", reset, nmi, irq, , , $03
