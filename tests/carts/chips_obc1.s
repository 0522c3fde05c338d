; Builds a sprite table through the OBC1's register window and copies what
; landed in the chip RAM to work RAM (bank $7E):
;   $0100-$010F  the four records of sprites 0-3 of the table at $7C00
;   $0110        their high-table byte at $7E00
;   $0111        sprite 5 of the table at $7800, byte 0, read through $7FF0
;   $0112        the same byte read straight from $7814
;   $0113        the high-table byte of sprite 5 ($7A01)
;   $0180        $01 when done
.include "header.inc"

.p816
.smart

.segment "CODE"

reset:
    START_NATIVE
    sep #$20
    .a8
    stz $7FF5               ; table at 0x1C00
    ldx #$0000
sprite:
    txa
    sta $7FF6               ; select sprite x
    asl
    asl
    asl
    sta $7FF0               ; X = 8x
    ora #$01
    sta $7FF1               ; Y = 8x + 1
    txa
    ora #$40
    sta $7FF2               ; tile
    lda #$30
    sta $7FF3               ; attributes
    txa
    sta $7FF4               ; high bits = x
    inx
    cpx #$0004
    bne sprite

    ldx #$0000
copy:
    lda $7C00, x
    sta $7E0100, x
    inx
    cpx #$0010
    bne copy
    lda $7E00
    sta $7E0110

    lda #$01
    sta $7FF5               ; table at 0x1800
    lda #$05
    sta $7FF6
    lda #$AB
    sta $7FF0
    stz $7A01               ; the reset leaves open-bus bytes in the chip RAM
    lda #$02
    sta $7FF4               ; bits 2-3 of $7A01
    lda $7FF0
    sta $7E0111
    lda $7814
    sta $7E0112
    lda $7A01
    sta $7E0113

    FINISH_TEST $7E0180

CART_HEADER "OBC1 SPRITE TABLE", reset, nmi, irq, , , $25
