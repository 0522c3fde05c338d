; Drives the C4 through its RAM window at $6000-$7FFF; results in work RAM
; (bank $7E):
;   $0100  3 bytes  command $89, the chip's identification
;   $0103  word     command $15, distance of (3, 4)
;   $0105  word     command $1F, angle of (0, 0)
;   $0107  3 bytes  command $25, $123456 x $100 (low 24 bits)
;   $010A  4 bytes  the ROM-to-RAM copy of "C4OK" to $6000
;   $010E  byte     $7F5E, which always reads 0
;   $0180  byte     $01 when done
.include "header.inc"

.p816
.smart

.macro COMMAND cmd
    sep #$20
    .a8
    stz $7F4D
    lda #cmd
    sta $7F4F
    rep #$20
    .a16
.endmacro

.segment "CODE"

reset:
    START_NATIVE
    COMMAND $89
    lda $7F80
    sta $7E0100
    sep #$20
    .a8
    lda $7F82
    sta $7E0102
    rep #$20
    .a16

    lda #$0003
    sta $7F80
    lda #$0004
    sta $7F83
    COMMAND $15
    lda $7F80
    sta $7E0103

    lda #$0000
    sta $7F80
    sta $7F83
    COMMAND $1F
    lda $7F86
    sta $7E0105

    lda #$3456
    sta $7F80
    lda #$0100
    sta $7F83
    sep #$20
    .a8
    lda #$12
    sta $7F82
    stz $7F85
    rep #$20
    .a16
    COMMAND $25
    lda $7F80
    sta $7E0107
    sep #$20
    .a8
    lda $7F82
    sta $7E0109

    ; Copy 4 bytes from the ROM to RAM offset 0.
    stz $7F42
    rep #$20
    .a16
    lda #.loword(copydata)
    sta $7F40
    lda #$0004
    sta $7F43
    lda #$0000
    sta $7F45
    sep #$20
    .a8
    sta $7F47
    rep #$20
    .a16
    lda $6000
    sta $7E010A
    lda $6002
    sta $7E010C

    sep #$20
    .a8
    lda #$5A
    sta $7F5E
    lda $7F5E
    sta $7E010E

    FINISH_TEST $7E0180

copydata:
    .byte "C4OK"

CART_HEADER "MEGAMAN X C4 TEST", reset, nmi, irq, , , $F3
