; The project's demo cartridge: a checkered Mode 0 picture that scrolls,
; with the pad moving it, and a steady tone from the sound processor.
.include "header.inc"

.p816
.smart

.segment "ZEROPAGE"
scroll_x:   .res 2
scroll_y:   .res 2
frames:     .res 2

.segment "CODE"

reset:
    sei
    clc
    xce                     ; native mode
    rep #$38                ; 16-bit A/X/Y, binary
    ldx #$1FFF
    txs
    lda #$0000
    tcd
    sep #$20                ; 8-bit A
.a8
.i16
    lda #$80
    sta $2100               ; forced blank while setting up
    stz $4200               ; no NMI, no timers, no auto-read yet

    ; Palette: backdrop and the three colours of BG1 palette 0.
    stz $2121
    ldx #$0000
@palette:
    lda palette, x
    sta $2122
    inx
    cpx #palette_end - palette
    bne @palette

    ; Four 2 bpp tiles at VRAM word 0: blank, colour 1, colour 2, checker of 3.
    lda #$80
    sta $2115               ; increment after the high byte
    ldx #$0000
    stx $2116
@tiles:
    lda tiles, x
    sta $2118
    inx
    lda tiles, x
    sta $2119
    inx
    cpx #tiles_end - tiles
    bne @tiles

    ; 32x32 tile map at VRAM word $0400: tile ((x / 4) + (y / 4)) & 3.
    ldx #$0400
    stx $2116
    ldy #$0000
@map:
    rep #$20
.a16
    tya
    and #$001F              ; column
    lsr
    lsr
    sta $00
    tya
    lsr
    lsr
    lsr
    lsr
    lsr
    lsr
    lsr                     ; row / 4
    clc
    adc $00
    and #$0003
    sep #$20
.a8
    sta $2118
    stz $2119
    iny
    cpy #$0400
    bne @map

    stz $2105               ; mode 0, 8x8 tiles
    lda #$04
    sta $2107               ; BG1 map at word $0400, 32x32
    stz $210B               ; BG1 characters at word 0
    lda #$01
    sta $212C               ; BG1 on the main screen
    stz $212D
    stz scroll_x
    stz scroll_x + 1
    stz scroll_y
    stz scroll_y + 1

    jsr start_tone

    lda #$0F
    sta $2100               ; full brightness
    lda #$81
    sta $4200               ; NMI and automatic pad read
    cli
@idle:
    wai
    bra @idle

; V-blank: move the picture one pixel right each frame, and by the pad.
nmi:
    rep #$30
.a16
.i16
    pha
    phx
    sep #$20
.a8
    lda $4210               ; acknowledge
    rep #$20
.a16
    inc frames
    inc scroll_x
    lda $4218
    bit #$0800              ; Up
    beq :+
    dec scroll_y
:   bit #$0400              ; Down
    beq :+
    inc scroll_y
:   bit #$0200              ; Left
    beq :+
    dec scroll_x
    dec scroll_x
:   sep #$20
.a8
    lda scroll_x
    sta $210D
    lda scroll_x + 1
    sta $210D
    lda scroll_y
    sta $210E
    lda scroll_y + 1
    sta $210E
    rep #$30
.a16
    plx
    pla
    sep #$20
.a8
irq:
    rti

; Sends the tone program to the sound processor through its boot loader.
; Every wait gives up after 65535 polls, so the picture still comes up when
; the sound processor is not emulated.
.macro WAIT_ECHO
    .local poll
    ldy #$FFFF
poll:
    dey
    beq tone_failed
    cmp $2140
    bne poll
.endmacro

.a8
.i16
start_tone:
    ldx #$BBAA
    ldy #$FFFF
tone_ready:
    dey
    beq tone_failed
    cpx $2140               ; the boot loader signals $AA, $BB
    bne tone_ready
    ldx #$0200
    stx $2142               ; destination
    lda #$01
    sta $2141               ; a transfer follows
    lda #$CC
    sta $2140
    WAIT_ECHO
    ldx #$0000
tone_byte:
    lda spc_program, x
    sta $2141
    txa
    sta $2140
    WAIT_ECHO
    inx
    cpx #spc_program_end - spc_program
    bne tone_byte
    ; Start it at $0200: the counter jumps by more than one.
    ldy #$0200
    sty $2142
    stz $2141
    txa
    clc
    adc #$02
    sta $2140
    WAIT_ECHO
tone_failed:
    rts

.segment "RODATA"
palette:
    .word $2800             ; backdrop: dark blue
    .word $03FF             ; yellow
    .word $001F             ; red
    .word $7FFF             ; white
palette_end:

tiles:
    .res 16, $00                                    ; blank
    .byte $FF,$00,$FF,$00,$FF,$00,$FF,$00           ; colour 1
    .byte $FF,$00,$FF,$00,$FF,$00,$FF,$00
    .byte $00,$FF,$00,$FF,$00,$FF,$00,$FF           ; colour 2
    .byte $00,$FF,$00,$FF,$00,$FF,$00,$FF
    .byte $AA,$AA,$55,$55,$AA,$AA,$55,$55           ; checker of colour 3
    .byte $AA,$AA,$55,$55,$AA,$AA,$55,$55
tiles_end:

; Sound-processor program, loaded at $0200: a looping square-wave sample at
; $0300 with its directory at $0400, voice 0 keyed on at about 440 Hz.
spc_program:
    .byte $8F, $6C, $F2, $8F, $20, $F3      ; FLG: no reset, no mute, echo write off
    .byte $8F, $5D, $F2, $8F, $04, $F3      ; DIR = $0400
    .byte $8F, $0C, $F2, $8F, $60, $F3      ; MVOL L
    .byte $8F, $1C, $F2, $8F, $60, $F3      ; MVOL R
    .byte $8F, $2C, $F2, $8F, $00, $F3      ; EVOL L
    .byte $8F, $3C, $F2, $8F, $00, $F3      ; EVOL R
    .byte $8F, $4D, $F2, $8F, $00, $F3      ; EON none
    .byte $8F, $3D, $F2, $8F, $00, $F3      ; NON none
    .byte $8F, $2D, $F2, $8F, $00, $F3      ; PMON none
    .byte $8F, $00, $F2, $8F, $50, $F3      ; V0 VOL L
    .byte $8F, $01, $F2, $8F, $50, $F3      ; V0 VOL R
    .byte $8F, $02, $F2, $8F, $85, $F3      ; V0 pitch low  ($0385: 16-sample period, 440 Hz)
    .byte $8F, $03, $F2, $8F, $03, $F3      ; V0 pitch high
    .byte $8F, $04, $F2, $8F, $00, $F3      ; V0 source 0
    .byte $8F, $05, $F2, $8F, $8F, $F3      ; V0 ADSR1: on, fast attack
    .byte $8F, $06, $F2, $8F, $E0, $F3      ; V0 ADSR2: high sustain
    .byte $8F, $5C, $F2, $8F, $00, $F3      ; KOFF none
    .byte $8F, $4C, $F2, $8F, $01, $F3      ; KON voice 0
    .byte $2F, $FE                          ; loop: bra loop
    ; pad to $0300
    .res $0300 - $0200 - (* - spc_program), $00
    ; BRR block pair: one 16-sample square period, looping (end + loop flags).
    .byte $B0, $77, $77, $77, $77, $99, $99, $99, $99
    .byte $B3, $77, $77, $77, $77, $99, $99, $99, $99
    ; pad to $0400: directory entry 0 = start $0300, loop $0300
    .res $0400 - $0200 - (* - spc_program), $00
    .word $0300, $0300
spc_program_end:

CART_HEADER "TAMRIKOV DEMO", reset, nmi, irq, , , , $07   ; 1 Mbit
