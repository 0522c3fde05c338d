; Drives the bus from real code: words across a work-RAM block end and
; across a bank end, a mirrored work-RAM read, code run from work RAM, and a
; write to ROM that must be ignored. Results in work RAM (bank $7E):
;   $0100  word  the word at $7E:0FFF ($12 low, $34 high)
;   $0102  word  the word at $00:FFFF (ROM byte $FFFF low, $7E:0000 high)
;   $0104  byte  $7E:0123 read back through the mirror at $80:0123
;   $0106  byte  $A5 stored by the routine copied to $7E:2000
;   $0108  byte  the ROM byte at $00:8000 after an attempted write
;   $0180  byte  $01 when done
.include "header.inc"

.p816
.smart

.segment "CODE"

reset:
    sei
    clc
    xce
    rep #$10
    sep #$20
    ldx #$01FF
    txs
    lda #$34
    sta $7E1000
    lda #$12
    sta $7E0FFF
    lda #$5A
    sta $7E0000
    lda #$C3
    sta $7E0123

    rep #$20
    lda $7E0FFF
    sta $7E0100
    lda $00FFFF
    sta $7E0102
    sep #$20
    lda $800123
    sta $7E0104

    ; Copy the routine into work RAM and call it there.
    ldx #0
copy:
    lda routine, x
    sta $7E2000, x
    inx
    cpx #routine_end - routine
    bne copy
    jsl $7E2000

    lda $008000
    eor #$FF
    sta $008000
    lda $008000
    sta $7E0108

    lda #$01
    sta $7E0180
done:
    bra done

routine:
    lda #$A5
    sta $7E0106
    rtl
routine_end:

nmi:
irq:
    rti

.segment "RODATA"
    .byte 0

CART_HEADER "MEMORY BUS TEST", reset, nmi, irq
