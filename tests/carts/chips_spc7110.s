; Drives the SPC7110's data ports, bank windows, arithmetic and decompression
; port (served from the test's graphics pack: table $00B700, entry 0) over
; a 1 MiB data ROM; results in work RAM (bank $7E):
;   $0100  3 bytes  port 1, mode 0, from $0FFFFE: runs across the end
;   $0103  3 bytes  the pointer after them ($4811-$4813)
;   $0106  3 bytes  port 1, step -1 from 1: runs across the start
;   $0109  2 bytes  port 2, pointer $0FFFF8 + offset $10, twice (mode $60)
;   $010B  byte     the pointer's low byte after them
;   $010C  byte     $D0:0005
;   $010D  byte     $DF:FF00
;   $0110  4 bytes  signed product -2 x 3 ($4828-$482B)
;   $0114  2 bytes  $482F read twice
;   $0116  6 bytes  100000 / 7: quotient and remainder ($4828-$482D)
;   $011C  6 bytes  $12345678 / 0
;   $0122  2 bytes  $480C read twice after the $4806 write
;   $0124  4 bytes  $4800 read four times (width 2, offset 3)
;   $0128  2 bytes  $4809-$480A after those reads and the DMA
;   $0200  8 bytes  DMA from $4800 to the work-RAM port
;   $0180  byte     $01 when done
.include "header.inc"

.p816
.smart

.segment "CODE"

reset:
    START_NATIVE
    sep #$20
    .a8

    ; Port 1, stepping by one across the end of the data ROM.
    stz $4814
    stz $4815
    stz $4818
    lda #$FE
    sta $4811
    lda #$FF
    sta $4812
    lda #$0F
    sta $4813
    ldx #0
:   lda $4810
    sta $7E0100,x
    inx
    cpx #3
    bne :-
    lda $4811
    sta $7E0103
    lda $4812
    sta $7E0104
    lda $4813
    sta $7E0105

    ; Port 1, a signed step of -1 across the start.
    lda #$05
    sta $4818
    lda #$FF
    sta $4816
    sta $4817
    lda #$01
    sta $4811
    stz $4812
    stz $4813
    ldx #0
:   lda $4810
    sta $7E0106,x
    inx
    cpx #3
    bne :-

    ; Port 2: pointer + offset, the pointer taking the sum.
    lda #$60
    sta $4818
    lda #$10
    sta $4814
    stz $4815
    lda #$F8
    sta $4811
    lda #$FF
    sta $4812
    lda #$0F
    sta $4813
    lda $481A
    sta $7E0109
    lda $481A
    sta $7E010A
    lda $4811
    sta $7E010B

    ; Bank windows.
    lda $D00005
    sta $7E010C
    lda $DFFF00
    sta $7E010D

    ; Signed product.
    lda #$01
    sta $482E
    lda #$FE
    sta $4820
    lda #$FF
    sta $4821
    lda #$03
    sta $4824
    stz $4825
    ldx #0
:   lda $4828,x
    sta $7E0110,x
    inx
    cpx #4
    bne :-
    lda $482F
    sta $7E0114
    lda $482F
    sta $7E0115

    ; Unsigned quotient, then a division by zero.
    stz $482E
    lda #$A0
    sta $4820
    lda #$86
    sta $4821
    lda #$01
    sta $4822
    stz $4823
    lda #$07
    sta $4826
    stz $4827
    ldx #0
:   lda $4828,x
    sta $7E0116,x
    inx
    cpx #6
    bne :-
    lda #$78
    sta $4820
    lda #$56
    sta $4821
    lda #$34
    sta $4822
    lda #$12
    sta $4823
    stz $4826
    stz $4827
    ldx #0
:   lda $4828,x
    sta $7E011C,x
    inx
    cpx #6
    bne :-

    ; Decompression port: table $00B700 entry 0 from the pack.
    stz $4801
    lda #$B7
    sta $4802
    stz $4803
    stz $4804
    lda #$03
    sta $4805
    lda #$01
    sta $480B
    lda #$10
    sta $4809
    stz $480A
    stz $4806
    lda $480C
    sta $7E0122
    lda $480C
    sta $7E0123
    ldx #0
:   lda $4800
    sta $7E0124,x
    inx
    cpx #4
    bne :-

    ; DMA channel 0 from $00:4800 to the work-RAM port at $7E:0200.
    lda #$00
    sta $2181
    lda #$02
    sta $2182
    stz $2183
    stz $4300
    lda #$80
    sta $4301
    stz $4302
    lda #$48
    sta $4303
    stz $4304
    lda #$08
    sta $4305
    stz $4306
    lda #$01
    sta $420B
    lda $4809
    sta $7E0128
    lda $480A
    sta $7E0129

    lda #$01
    sta $7E0180
done:
    bra done

nmi:
    rti

.segment "HEADER"
    .byte "01"                      ; $FFB0 maker
    .byte "SPCT"                    ; $FFB2 game code
    .res 10, $00
    .byte "SPC7110 PORTS TEST   "   ; $FFC0 title, 21 bytes
    .byte $3A                       ; $FFD5 map mode: SPC7110 HiROM
    .byte $F5                       ; $FFD6 SPC7110, ROM+RAM+battery
    .byte $0B                       ; $FFD7 ROM size: 2 MiB
    .byte $00                       ; $FFD8 save RAM: none
    .byte $01                       ; $FFD9 region
    .byte $33                       ; $FFDA licensee
    .byte $00                       ; $FFDB version
    .word $FFFF                     ; $FFDC checksum complement
    .word $0000                     ; $FFDE checksum
    .word 0, 0, nmi, nmi, nmi, nmi, 0, nmi
    .word 0, 0, nmi, 0, nmi, nmi, reset, nmi

; The data ROM: byte k is k x 3 + $11 in its first 256 bytes, k x 5 + 3
; (k counted in the last 256) in its last 256, and 7 x (k >> 8) between.
.segment "DATAROM"
.repeat 256, k
    .byte <(k * 3 + $11)
.endrepeat
.repeat 4094, c
    .res 256, <((c + 1) * 7)
.endrepeat
.repeat 256, k
    .byte <(k * 5 + 3)
.endrepeat
