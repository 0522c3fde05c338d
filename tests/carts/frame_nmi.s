; A cartridge for interrupt-entry tests: the NMI handler records the return
; address it was entered with at $0010 (work RAM) and counts itself at $0012;
; the IRQ handler does the same at $0014 and $0016 and acknowledges the timer.
; The tests place their own code in work RAM.
.include "header.inc"

.p816
.smart

.segment "CODE"

reset:
    sei
@idle:
    bra @idle

; Emulation mode: the stack holds P, PCL, PCH above S.
nmi:
    pha
    phx
    tsx
    lda $0104, x
    sta $10
    lda $0105, x
    sta $11
    inc $12
    plx
    pla
    rti

irq:
    pha
    phx
    tsx
    lda $0104, x
    sta $14
    lda $0105, x
    sta $15
    inc $16
    lda $4211
    plx
    pla
    rti

CART_HEADER "FRAME NMI", reset, nmi, irq
