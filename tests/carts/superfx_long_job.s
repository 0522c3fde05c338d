; A SuperFX cartridge of the class whose run call lasts until STOP. The main
; CPU starts eight jobs one after another at $8000, each after the last has
; cleared GO, and counts the finished ones at $7E:0010; $7E:0180 = 1 once
; all eight are done. A job counts R5 up 1000 times in a LOOP, about 3000
; instructions: far more than one line's budget of the other classes.
.include "header.inc"
.include "superfx.inc"

.p816
.smart

JOBS = 8

.segment "CODE"

gsu_job:
    .byte $FC, <1000, >1000     ; IWT R12,#1000: the loop count
    .byte $FD, <gsu_loop, >gsu_loop ; IWT R13,#gsu_loop
gsu_loop:
    .byte $D5                   ; INC R5
    .byte $3C                   ; LOOP
    .byte $01                   ; its delay slot: NOP
    .byte $00, $01              ; STOP, NOP

reset:
    START_NATIVE
    sep #$20
    .a8
    stz $10
    lda #$18                    ; SCMR: the GSU has ROM and RAM
    sta $303A
    stz $3034                   ; PBR 0
@job:
    GSU_RUN gsu_job
    inc $10
    lda $10
    cmp #JOBS
    bne @job
    FINISH_TEST $7E0180

    ; "X FX" at $FFC8 of the title gives the class.
    CART_HEADER "LONGJOB X FX TEST", reset, nmi, irq, $05, $01, $14
