; A SuperFX cartridge that looks for its chip the way programs do: it reads
; the version register ($303B) and keeps what it read at $7E:0000. A zero
; version means there is no chip: the screen stays blanked, black. A
; non-zero one means the chip is there: a GSU job stores the backdrop colour
; (green, $03E0) at the start of GSU RAM, and the main CPU shows it.
; $7E:0180 = 1 says the program is done.
.include "header.inc"
.include "superfx.inc"

.p816
.smart

.segment "CODE"

gsu_colour:
    .byte $F0, $E0, $03         ; IWT R0,#$03E0
    .byte $F1, $00, $00         ; IWT R1,#0
    .byte $31                   ; STW (R1)
    .byte $00, $01              ; STOP, NOP

reset:
    START_NATIVE
    sep #$20
    .a8
    lda #$80
    sta $2100                   ; forced blank while setting up
    stz $4200
    stz $212C                   ; no layers: the backdrop fills the screen
    stz $212D
    lda $303B
    sta $00
    beq @absent
    lda #$18                    ; SCMR: the GSU has ROM and RAM
    sta $303A
    stz $3034                   ; PBR 0
    GSU_RUN gsu_colour
    stz $2121
    lda $700000                 ; the colour the job stored
    sta $2122
    lda $700001
    sta $2122
    lda #$0F
    sta $2100                   ; the picture on
@absent:
    FINISH_TEST $7E0180

    CART_HEADER "SUPERFX VERSION TEST", reset, nmi, irq, $05, $01, $13
