; Uploads a sound program through the boot program's transfer protocol. The
; sound program counts ticks of timer 0 (target 16, 500 Hz) and reports the
; 16-bit count on ports 2 and 3; the main program copies it to $00:0010-0011
; and sets $00:0012 = $5A once the upload is done.
.p816
.include "header.inc"

.segment "CODE"
reset:
    START_NATIVE
    sep #$20
    .a8
    lda #$00
    pha
    plb
    stz $12

    ; Wait for the boot program's ready signature.
@ready:
    lda $2140
    cmp #$AA
    bne @ready
    lda $2141
    cmp #$BB
    bne @ready

    ; Start a transfer to $0200.
    lda #$00
    sta $2142
    lda #$02
    sta $2143
    lda #$01
    sta $2141
    lda #$CC
    sta $2140
@ack:
    cmp $2140
    bne @ack

    ; Bytes with their index as the handshake.
    ldx #$0000
@byte:
    lda program,x
    sta $2141
    txa
    sta $2140
@wait:
    cmp $2140
    bne @wait
    inx
    cpx #program_end - program
    bne @byte

    ; End of transfer: start the program at $0200.
    lda #$00
    sta $2142
    lda #$02
    sta $2143
    stz $2141
    txa
    inc a
    inc a
    sta $2140
@started:
    cmp $2140
    bne @started
    lda #$5A
    sta $12

    ; Copy the count whenever both halves read the same twice.
@copy:
    lda $2142
    xba
    lda $2143
    xba
    cmp $2142
    bne @copy
    rep #$20
    .a16
    sta $10
    sep #$20
    .a8
    bra @copy

nmi:
irq:
    rti

.segment "RODATA"
; The sound program (assembled by hand; offsets from $0200).
program:
    .byte $8F, $10, $FA         ; mov $FA,#16
    .byte $8F, $01, $F1         ; mov $F1,#$01   timer 0 on
    .byte $8F, $00, $00         ; mov $00,#0
    .byte $8F, $00, $01         ; mov $01,#0
    ; $020C loop:
    .byte $E4, $FD              ; mov a,$FD
    .byte $F0, $FC              ; beq loop
    .byte $60                   ; clrc
    .byte $84, $00              ; adc a,$00
    .byte $C4, $00              ; mov $00,a
    .byte $E8, $00              ; mov a,#0
    .byte $84, $01              ; adc a,$01
    .byte $C4, $01              ; mov $01,a
    .byte $FA, $00, $F6         ; mov $F6,$00
    .byte $FA, $01, $F7         ; mov $F7,$01
    .byte $2F, $E9              ; bra loop
program_end:

CART_HEADER "SOUND TIMER", reset, nmi, irq
