; Drives the S-DD1's bank windows and one decompressed DMA; results in work
; RAM (bank $7E):
;   $0100  byte  $D0:0000 after reset (window 1 = MiB 1): $B1
;   $0101  byte  $D0:0000 after $4805 = $0B (MiB 3): $B3
;   $0102  byte  $D1:0000 then (MiB 3 + 64 KiB): $C3
;   $0103  byte  $4805 read back: $0B
;   $0104  byte  $C0:0000 after $4804 = $02 (MiB 2): $B2
;   $0105  byte  $4801 after the DMA (the transfer clears it): $00
;   $0200  32 bytes  the stream at $C0:8000 decompressed by DMA to WMDATA
;   $0180  byte  $01 when done
.include "header.inc"

.p816
.smart

.segment "CODE"

reset:
    START_NATIVE
    sep #$20
    .a8
    lda $D00000
    sta $7E0100
    lda #$0B
    sta $4805
    lda $D00000
    sta $7E0101
    lda $D10000
    sta $7E0102
    lda $4805
    sta $7E0103
    lda #$02
    sta $4804
    lda $C00000
    sta $7E0104
    stz $4804

    ; Work-RAM port at $7E:0200.
    rep #$20
    .a16
    lda #$0200
    sta $2181
    sep #$20
    .a8
    stz $2183
    ; Channel 0: fixed A address $C0:8000, 32 bytes to $2180.
    lda #$08
    sta $4300
    lda #$80
    sta $4301
    rep #$20
    .a16
    lda #$8000
    sta $4302
    lda #$0020
    sta $4305
    sep #$20
    .a8
    lda #$C0
    sta $4304
    lda #$01
    sta $4800
    sta $4801
    sta $420B
    lda $4801
    sta $7E0105

    FINISH_TEST $7E0180

.segment "STREAM"
    ; Type 3 (bit i of each byte from plane i), then bytes to code.
    .byte $C8, $00, $00, $3A, $91, $E4, $07, $5C, $B2, $68, $FF, $10, $9D, $C3, $2E, $71

.segment "MARK1"
    .byte $B1
.segment "MARK2"
    .byte $B2
.segment "MARK3"
    .byte $B3
.segment "MARK3K"
    .byte $C3

CART_HEADER "SDD1 WINDOWS", reset, nmi, irq, , , $43, $0C
