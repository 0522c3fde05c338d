; A cartridge whose header carries a title of the built-in code lists
; ("SUPER MARIOWORLD", North America): it turns the screen on over a black
; backdrop and waits, so whatever appears on the picture is the overlay.
.include "header.inc"

.p816
.smart

.segment "CODE"

reset:
    START_NATIVE
    sep #$20
    .a8
    lda #$0F
    sta $2100
@wait:
    bra @wait

nmi:
irq:
    rti

CART_HEADER "SUPER MARIOWORLD", reset, nmi, irq
