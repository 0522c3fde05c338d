; A still picture whose backdrop turns white while Start is held on pad 1
; and stays black otherwise: a key press the window test can see.
.include "header.inc"

.p816
.smart

.segment "CODE"

reset:
    sei
    clc
    xce                     ; native mode
    rep #$38
    ldx #$1FFF
    txs
    lda #$0000
    tcd
    sep #$20
.a8
.i16
    lda #$80
    sta $2100               ; forced blank while setting up
    stz $4200
    stz $2121
    stz $2122               ; backdrop black
    stz $2122
    stz $212C               ; no layers: the backdrop fills the screen
    stz $212D
    lda #$0F
    sta $2100
    lda #$81
    sta $4200               ; NMI and automatic pad read
    cli
@idle:
    wai
    bra @idle

; V-blank: backdrop white while Start ($1000 of $4218) is held.
nmi:
    rep #$20
.a16
    pha
    sep #$20
.a8
    lda $4210
@busy:
    lda $4212
    and #$01                ; the automatic read is still running
    bne @busy
    stz $2121
    lda $4219
    and #$10                ; Start
    beq @black
    lda #$FF
    sta $2122
    lda #$7F
    sta $2122
    bra @done
@black:
    stz $2122
    stz $2122
@done:
    rep #$20
.a16
    pla
    rti
.a8
irq:
    rti

CART_HEADER "PAD START", reset, nmi, irq
