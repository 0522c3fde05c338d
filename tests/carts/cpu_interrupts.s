; Stays in emulation mode and waits with WAI while the V-blank NMI and a
; V-timer IRQ on line 100 count themselves in work RAM:
;   $10 NMI count, $11 WAI returns, $12 IRQ count, $13 last $4211 read,
;   $14 = $5A once the set-up is done.
.p816
.include "header.inc"

.segment "CODE"
reset:
    sei
    ldx #$FF
    txs
    lda #0
    sta $10
    sta $11
    sta $12
    sta $13
    lda #100                ; V-timer line
    sta $4209
    lda #0
    sta $420A
    lda #$A0                ; NMI and V-timer IRQ
    sta $4200
    lda #$5A
    sta $14
    cli
@wait:
    wai
    inc $11
    bra @wait

nmi:
    pha
    lda $4210               ; acknowledge
    inc $10
    pla
    rti

irq:
    pha
    lda $4211               ; acknowledge
    sta $13
    inc $12
    pla
    rti

CART_HEADER "CPU INTERRUPTS", reset, nmi, irq
