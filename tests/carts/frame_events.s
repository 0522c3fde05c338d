; Records when the frame's events happen: the line of the NMI, the line on
; which the automatic pad read lands, and the line and dot of V-timer,
; H+V-timer and H-timer IRQs. Results are 16-bit words in work RAM at $1000.
.include "header.inc"

.p816
.smart

NMI_V      = $1000
NMI_COUNT  = $1002
PAD_V      = $1004
VIRQ_V     = $1006
VIRQ_H     = $1008
HVIRQ_V    = $100A
HVIRQ_H    = $100C
HIRQ_V     = $100E
HIRQ_H     = $1010
IRQ_COUNT  = $1012
DONE       = $1014
IRQ_TARGET = $1016          ; address the IRQ handler stores its V, H pair at

; Latches the counters and stores line and dot (9 bits each) at v and h.
.macro LATCH_TO v, h
    lda $2137
    lda $213F               ; read phases back to the low byte
    lda $213D
    sta v
    lda $213D
    and #$01
    sta v + 1
    lda $213C
    sta h
    lda $213C
    and #$01
    sta h + 1
.endmacro

.segment "CODE"

reset:
    START_NATIVE
    ldx #$0000
@clear:
    stz $1000, x
    inx
    inx
    cpx #$0040
    bne @clear
    sep #$20
.a8
.i16
    stz $4200

    ; NMI: line of entry.
    lda #$80
    sta $4200
@wait_nmi:
    lda NMI_COUNT
    beq @wait_nmi
    stz $4200

    ; Automatic pad read (the test holds B): the line where $4219 changes.
    lda #$01
    sta $4200
@wait_pad:
    lda $4219
    beq @wait_pad
    LATCH_TO PAD_V, $1030
    stz $4200

    ; V-timer only, line 100.
    ldx #VIRQ_V
    stx IRQ_TARGET
    lda #100
    sta $4209
    stz $420A
    lda #$20
    sta $4200
    cli
@wait_v:
    lda IRQ_COUNT
    beq @wait_v
    sei
    stz $4200
    stz IRQ_COUNT

    ; H and V timer: line 50, dot 200.
    ldx #HVIRQ_V
    stx IRQ_TARGET
    lda #50
    sta $4209
    lda #200
    sta $4207
    stz $4208
    lda #$30
    sta $4200
    cli
@wait_hv:
    lda IRQ_COUNT
    beq @wait_hv
    sei
    stz $4200
    stz IRQ_COUNT

    ; H timer only, dot 100: fires on every line; the first one counts.
    ldx #HIRQ_V
    stx IRQ_TARGET
    lda #100
    sta $4207
    lda #$10
    sta $4200
    cli
@wait_h:
    lda IRQ_COUNT
    beq @wait_h
    sei
    stz $4200

    lda #$01
    sta DONE
@end:
    bra @end

nmi:
    sep #$20
    pha
    lda $4210
    LATCH_TO NMI_V, $1032
    inc NMI_COUNT
    pla
    rti

irq:
    sep #$20
    pha
    phx
    ldx IRQ_TARGET
    lda $2137
    lda $213F
    lda $213D
    sta $00, x
    lda $213D
    and #$01
    sta $01, x
    lda $213C
    sta $02, x
    lda $213C
    and #$01
    sta $03, x
    lda $4211               ; acknowledge
    inc IRQ_COUNT
    plx
    pla
    rti

CART_HEADER "FRAME EVENTS", reset, nmi, irq
