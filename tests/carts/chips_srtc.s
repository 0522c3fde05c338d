; Sets the S-RTC to 2026-02-28 23:59:50 through $2801, marks $7E:0180, waits
; until the test marks $7E:0181 (after moving the host clock on), then reads
; the 15 bytes of $2800 (frame, 13 digits, frame) to $7E:0100 and marks
; $7E:0182.
.include "header.inc"

.p816
.smart

.segment "CODE"

reset:
    START_NATIVE
    sep #$20
    .a8
    lda #$00
    sta $7E0181
    lda #$0E
    sta $2801
    stz $2801
    ldx #0
:   lda digits,x
    sta $2801
    inx
    cpx #12
    bne :-
    lda #$0D
    sta $2801
    lda #$01
    sta $7E0180
wait:
    lda $7E0181
    beq wait
    ldx #0
:   lda $2800
    sta $7E0100,x
    inx
    cpx #15
    bne :-
    lda #$01
    sta $7E0182
done:
    bra done

nmi:
    rti

digits:
    .byte 0, 5, 9, 5, 3, 2, 8, 2, 2, 6, 2, 10

.segment "HEADER"
    .byte "01"                      ; $FFB0 maker
    .byte "SRTC"                    ; $FFB2 game code
    .res 10, $00
    .byte "S-RTC CLOCK TEST     "   ; $FFC0 title, 21 bytes
    .byte $20                       ; $FFD5 map mode: LoROM
    .byte $55                       ; $FFD6 S-RTC, ROM+RAM+battery
    .byte $05                       ; $FFD7 ROM size: 32 KiB
    .byte $01                       ; $FFD8 save RAM: 2 KiB
    .byte $01                       ; $FFD9 region
    .byte $33                       ; $FFDA licensee
    .byte $00                       ; $FFDB version
    .word $FFFF                     ; $FFDC checksum complement
    .word $0000                     ; $FFDE checksum
    .word 0, 0, nmi, nmi, nmi, nmi, 0, nmi
    .word 0, 0, nmi, 0, nmi, nmi, reset, nmi
