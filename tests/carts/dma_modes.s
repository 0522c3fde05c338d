; Runs general DMA in several modes and directions through the channel
; registers and $420B, then one frame of HDMA into the work-RAM port.
; Results in work RAM (bank $7E):
;   $2000  32 bytes  VRAM words $1000-$100F read back by DMA from $2139/$213A
;   $2020  16 bytes  VRAM words $2000-$2007 (low bytes filled by a fixed DMA)
;   $2040   8 bytes  palette entries 0-3 read back from $213B
;   $2060   8 bytes  OAM bytes 0-7 read back from $2138
;   $3000   8 bytes  written through the work-RAM port by DMA
;   $4000   n bytes  written through the work-RAM port by HDMA
;   $1000  word      $01 when done
.include "header.inc"

.p816
.smart

DONE      = $1000
NMI_COUNT = $1002

; DMA channel c: control, B register, source, count; then start it.
.macro DMA_RUN c, control, breg, source, count
    lda #control
    sta $4300 + c * $10
    lda #breg
    sta $4301 + c * $10
    ldx #.loword(source)
    stx $4302 + c * $10
    lda #^source
    sta $4304 + c * $10
    ldx #count
    stx $4305 + c * $10
    lda #(1 << c)
    sta $420B
.endmacro

.segment "CODE"

reset:
    START_NATIVE
    sep #$20
.a8
.i16
    stz $4200
    stz NMI_COUNT
    stz DONE
    lda #$80
    sta $2100               ; forced blank

    ; VRAM words $1000-$100F from a table, mode 1 (low, high).
    lda #$80
    sta $2115
    ldx #$1000
    stx $2116
    DMA_RUN 0, $01, $18, words, 32

    ; Fixed source: $A5 into the low bytes of words $2000-$2007.
    stz $2115
    ldx #$2000
    stx $2116
    DMA_RUN 1, $08, $18, fill_byte, 8

    ; Read both back, B to A; the address write loads the prefetch.
    lda #$80
    sta $2115
    ldx #$1000
    stx $2116
    DMA_RUN 2, $81, $39, $7E2000, 32
    ldx #$2000
    stx $2116
    DMA_RUN 3, $81, $39, $7E2020, 16

    ; Palette entries 0-3 by mode 2, back through $213B.
    stz $2121
    DMA_RUN 4, $02, $22, colours, 8
    stz $2121
    DMA_RUN 5, $80, $3B, $7E2040, 8

    ; OAM bytes 0-7 through $2104, back through $2138.
    stz $2102
    stz $2103
    DMA_RUN 6, $00, $04, sprites, 8
    stz $2102
    stz $2103
    DMA_RUN 7, $80, $38, $7E2060, 8

    ; Work-RAM port at $7E3000.
    ldx #$3000
    stx $2181
    stz $2183
    DMA_RUN 0, $00, $80, port_bytes, 8

    ; HDMA into the work-RAM port for exactly one frame.
    ldx #$4000
    stx $2181
    stz $2183
    stz $4310               ; direct, mode 0
    lda #$80
    sta $4311
    ldx #.loword(hdma_table)
    stx $4312
    lda #^hdma_table
    sta $4314
    lda #$80
    sta $4200               ; NMI on
@wait1:
    lda NMI_COUNT
    beq @wait1
    lda #$02
    sta $420C               ; runs from the next frame
@wait2:
    lda NMI_COUNT
    cmp #$02
    bne @wait2
    lda #$01
    sta DONE
@end:
    bra @end

nmi:
    sep #$20
    pha
    lda $4210
    lda NMI_COUNT
    cmp #$01
    bne @count
    stz $420C               ; the second V-blank ends the HDMA frame
@count:
    inc NMI_COUNT
    pla
    rti

irq:
    rti

.segment "RODATA"
words:
    .repeat 16, i
    .word $1100 + i * $0102
    .endrepeat
fill_byte:
    .byte $A5, $00
colours:
    .word $001F, $03E0, $7C00, $7FFF
sprites:
    .byte $10, $20, $30, $40, $50, $60, $70, $80
port_bytes:
    .byte $C1, $C2, $C3, $C4, $C5, $C6, $C7, $C8
hdma_table:
    .byte $03, $41              ; three lines, written on the first only
    .byte $82, $42, $43         ; two lines, written on each
    .byte $81, $44              ; one line
    .byte $00

CART_HEADER "DMA MODES", reset, nmi, irq
