; A SuperFX cartridge for the host tests. The main CPU starts the GSU on a
; program that never stops, then counts its own loop at $0012 (16-bit) while
; the NMI counts frames at $0010. The GSU program at $8000 counts in R5 with
; a BRA back to itself; a second one at $8004 only stops.
.include "header.inc"

.p816
.smart

.segment "CODE"

gsu_forever:
    .byte $D5               ; INC R5
    .byte $05, $FD          ; BRA gsu_forever
    .byte $01               ; its delay slot: NOP
gsu_stop:
    .byte $00, $01          ; STOP, NOP

reset:
    START_NATIVE
    sep #$20
    .a8
    ldx #$0000
    stx $10
    stx $12
    lda #$18                ; SCMR: the GSU has ROM and RAM
    sta $303A
    stz $3034               ; PBR 0
    ldx #gsu_forever
    stx $301E               ; R15: the high byte starts the GSU
    lda #$80
    sta $4200               ; NMI on
@count:
    rep #$20
    .a16
    inc $12
    sep #$20
    .a8
    bra @count

nmi:
    rep #$20
    .a16
    inc $10
    sep #$20
    .a8
    rti

irq:
    rti

.segment "HEADER"
    .res 16, $00            ; $FFB0
    .byte "SUPERFX HOST TEST    "
    .byte $20               ; $FFD5 LoROM
    .byte $13               ; $FFD6 SuperFX
    .byte $05               ; $FFD7 32 KiB
    .byte $05               ; $FFD8 save RAM
    .byte $01               ; $FFD9 North America
    .byte $33, $00          ; licensee, version
    .word $FFFF, $0000      ; checksum complement, checksum
    .word 0, 0
    .word irq, irq, irq, nmi, 0, irq   ; native COP, BRK, ABORT, NMI, -, IRQ
    .word 0, 0
    .word irq, 0, irq, nmi, reset, irq ; emulation COP, -, ABORT, NMI, RESET, IRQ
