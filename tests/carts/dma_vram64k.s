; One 64 KB DMA into video RAM, over and over: the transfer alone, for the
; speed bench. Work RAM bank $7E is filled with a pattern (byte n holds
; n & $FF), then channel 0 copies all of it, low and high bytes in turn
; ($2115 = $80), to VRAM from word 0, and the loop starts it again.
; $7E:FFFE-FFFF: count of transfers finished (wraps); the display stays in
; forced blank.
.include "header.inc"

.p816
.smart

.segment "CODE"

reset:
    START_NATIVE
    sep #$20
.a8
.i16
    stz $4200
    lda #$80
    sta $2100               ; forced blank
    ldx #$0000
@fill:
    txa                     ; the low byte of the index
    sta $7E0000, x
    inx
    bne @fill
    rep #$20
.a16
    lda #$0000
    sta $7EFFFE
    sep #$20
.a8
    lda #$01
    sta $4300               ; A to B, increasing, mode 1 (two registers)
    lda #$18
    sta $4301
@again:
    lda #$80
    sta $2115
    ldx #$0000
    stx $2116
    stx $4302
    lda #$7E
    sta $4304
    stx $4305               ; 0: 65536 bytes
    lda #$01
    sta $420B
    rep #$20
.a16
    lda $7EFFFE
    inc a
    sta $7EFFFE
    sep #$20
.a8
    bra @again

nmi:
irq:
    rti

CART_HEADER "DMA VRAM 64K", reset, nmi, irq
