; One 64 KB DMA into video RAM, over and over: the transfer alone, for the
; speed bench. Work RAM bank $7E is filled with a pattern (byte n holds
; n & $FF) and bank $7F with its complement; channel 0 copies all of one bank,
; low and high bytes in turn ($2115 = $80), to VRAM from word 0, the banks in
; turn so every transfer changes every byte, and the loop starts it again.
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
    eor #$FF
    sta $7F0000, x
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
    lda $7EFFFE             ; even transfers from $7E, odd ones from $7F
    and #$01
    clc
    adc #$7E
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
