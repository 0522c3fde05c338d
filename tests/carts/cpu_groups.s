; Runs groups of main-processor instructions and leaves their results in work
; RAM at $00:0010-$005F; $00:00FF = $A5 marks the end of the run.
.p816
.include "header.inc"

.segment "CODE"
reset:
    sei
    clc
    xce                     ; native mode
    rep #$30
    .a16
    .i16
    ldx #$1FFF
    txs
    lda #$0000
    tcd
    sep #$20
    .a8
    pha
    plb                     ; DB = 0
    rep #$20
    .a16

    ; $10: binary 16-bit addition
    clc
    lda #$1234
    adc #$4321
    sta $10

    ; $12: decimal 16-bit addition
    sed
    clc
    lda #$1234
    adc #$8765
    sta $12

    ; $14: decimal 8-bit subtraction, $15: its carry
    sep #$20
    .a8
    sec
    lda #$10
    sbc #$01
    sta $14
    lda #$00
    rol a
    sta $15
    cld

    ; $16: sum 1..10 in a counted loop
    lda #$00
    ldx #10
@sum:
    stx $02
    clc
    adc $02
    dex
    bne @sum
    sta $16

    ; $20-$23: block move of four ROM bytes
    rep #$30
    .a16
    lda #3
    ldx #table
    ldy #$0020
    mvn #^table, #$00

    ; $30: one near and one long call, each incrementing the word
    stz $30
    jsr inc_near
    jsl inc_long

    ; $32: PEA then PLA
    pea $BEEF
    pla
    sta $32

    ; $34: PER pushes its own target: subtract it back to zero
    per per_target
per_target:
    pla
    sec
    sbc #per_target
    sta $34

    ; $36: XBA
    lda #$1234
    xba
    sta $36

    ; $38: (d),Y and $39: [d],Y through pointers to the copied bytes
    lda #$0020
    sta $40
    stz $44
    lda #$0020
    sta $44
    sep #$20
    .a8
    stz $46
    ldy #1
    lda ($40),y
    sta $38
    ldy #2
    lda [$44],y
    sta $39

    ; $3A: TSB then TRB
    lda #$0F
    sta $3A
    lda #$F0
    tsb $3A
    lda $3A
    sta $3B                 ; $3B: after TSB ($FF)
    lda #$0F
    trb $3A                 ; $3A: after TRB ($F0)

    ; $50: BRK and COP each run the handler once and return past the signature
    stz $50
    brk $00
    nop
    cop $00
    nop

    ; $52: stack-relative and (d,S),Y
    rep #$20
    .a16
    pea $0020               ; pointer to the copied bytes
    ldy #3
    sep #$20
    .a8
    lda ($01,s),y
    sta $52
    lda $01,s
    sta $53                 ; low byte of the pushed pointer ($20)
    rep #$20
    .a16
    pla

    ; $54: multiply 13 x 11 by shift-and-add, 16-bit
    lda #0
    sta $04
    lda #13
    sta $06
    ldx #11
@mul:
    txa
    lsr a
    bcc @skip
    lda $04
    clc
    adc $06
    sta $04
@skip:
    asl $06
    txa
    lsr a
    tax
    bne @mul
    lda $04
    sta $54

    sep #$20
    .a8
    lda #$A5
    sta $FF
@forever:
    bra @forever

inc_near:
    rep #$20
    inc $30
    rts

inc_long:
    rep #$20
    inc $30
    rtl

; BRK, COP and IRQ all land here.
handler:
    sep #$20
    inc $50
    rti

nmi:
    rti

.segment "RODATA"
table:
    .byte $11, $22, $33, $44

CART_HEADER "CPU GROUPS", reset, nmi, handler
