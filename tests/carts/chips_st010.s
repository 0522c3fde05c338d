; Drives the ST-010 from real code: operands into its RAM at $68:0000, the
; op into $68:0020 and bit 7 into $68:0021, then the results copied to work
; RAM (bank $7E):
;   $0100  word  op 4, distance of (3, 4)
;   $0102  word  op 1, angle of (0, 0)
;   $0104  long  op 6, $1234 x -2 x 2
;   $0108  8 words  op 2, four positions sorted, then their indexes
;   $0118  byte  the control port at $60:0000
;   $0119  byte  the op register read back after the op ran
;   $0180  byte  $01 when done
.include "header.inc"

.p816
.smart

.macro RUN_OP op
    sep #$20
    .a8
    lda #op
    sta $680020
    lda #$80
    sta $680021
    rep #$20
    .a16
.endmacro

.segment "CODE"

reset:
    START_NATIVE
    sep #$20
    .a8
    sta $600000             ; control on
    rep #$20
    .a16

    lda #$0003
    sta $680000
    lda #$0004
    sta $680002
    RUN_OP $04
    lda $680010
    sta $7E0100

    lda #$0000
    sta $680000
    sta $680002
    RUN_OP $01
    lda $680010
    sta $7E0102

    lda #$1234
    sta $680000
    lda #$FFFE
    sta $680002
    RUN_OP $06
    lda $680010
    sta $7E0104
    lda $680012
    sta $7E0106

    lda #$0004
    sta $680024
    ldx #$0000
fill:
    lda positions, x
    sta $680040, x
    txa
    lsr
    sta $680080, x
    inx
    inx
    cpx #$0008
    bne fill
    RUN_OP $02
    ldx #$0000
result:
    lda $680040, x
    sta $7E0108, x
    lda $680080, x
    sta $7E0110, x
    inx
    inx
    cpx #$0008
    bne result

    sep #$20
    .a8
    lda $600000
    sta $7E0118
    lda $680020
    sta $7E0119
    FINISH_TEST $7E0180

positions:
    .word 3, 9, 1, 9

CART_HEADER "ST010 OPS", reset, nmi, irq, , , $F6
