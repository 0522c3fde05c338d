; A main loop that polls a work-RAM flag set by the V-blank NMI: the idle-loop
; skip must not change what the program sees.
;   $10 NMIs taken, $11 flags seen by the main loop, $14 = $5A after set-up.
.p816
.include "header.inc"

.segment "CODE"
reset:
    START_NATIVE
    sep #$20
    .a8
    stz $10
    stz $11
    stz $12
    lda #$80
    sta $4200
    lda #$5A
    sta $14
@poll:
    lda $12
    beq @poll
    stz $12
    inc $11
    bra @poll

nmi:
    pha
    lda $4210
    inc $10
    inc $12
    pla
    rti

irq:
    rti

CART_HEADER "CPU IDLE", reset, nmi, irq
