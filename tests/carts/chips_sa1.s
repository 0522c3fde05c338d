; Starts the SA-1 on a program of its own and collects what it did. The SA-1
; program waits for an IRQ from the main CPU, then exercises I-RAM, BW-RAM
; (bank $40, its $6000 window, the bitmap view), DMA, type-2 character
; conversion, the arithmetic unit and the bit reader, and ends with an IRQ to
; the main CPU. Results in work RAM (bank $7E):
;   $0200-$02FF  I-RAM $3100-$31FF, the SA-1's result page:
;       $00  $A5 stored by the SA-1 into I-RAM
;       $01  BW-RAM pixel 1 read back through the bitmap view ($0C)
;       $02  $2301 as the SA-1 IRQ handler read it for the main CPU's IRQ
;       $03  DMA-end IRQs taken (2)
;       $10  multiply -3 x 1000, $2306-$230A
;       $18  divide 100 / 7, $2306-$2309
;       $1C  divide $1234 / 0, $2306-$2309
;       $20  cumulative sum 2 x 3 + 4 x 5, $2306-$230A
;       $28  bit reader: $230C-$230D after the address, after 4 bits,
;            after the automatic width 3 (whose $230D read advances again),
;            then one more $230D read and the $230C it left
;   $0300-$033F  the converted tile at I-RAM $3300
;   $0400-$0407  DMA from ROM into I-RAM $3200
;   $0410-$0413  DMA from BW-RAM $0010 into I-RAM $3210
;   $0500        BW-RAM $2000 through the main CPU's window ($2224 = 1): $22
;   $0501        BW-RAM $0010 at $40:0010: $11
;   $0502        BW-RAM $0000 after the two pixel writes: $C3
;   $0503        $2300 as the main CPU's IRQ handler read it
;   $0504        main-CPU IRQs taken (1)
;   $0180        $01 when done
.include "header.inc"

.p816
.smart

IRAM_READY    = $3000
IRAM_IRQ_SEEN = $3001
IRAM_DONE     = $3002
RESULT        = $3100
IRAM_DMA_IRQS = RESULT + $03

.segment "CODE"

; ---------------------------------------------------------------------------
; Main CPU

reset:
    START_NATIVE
    sep #$20
    .a8
    lda #$00
    sta $7E0504             ; work RAM and I-RAM start filled
    stz IRAM_READY
    stz IRAM_IRQ_SEEN
    stz IRAM_DONE
    stz IRAM_DMA_IRQS
    lda #<sa1_reset
    sta $2203
    lda #>sa1_reset
    sta $2204
    lda #<sa1_irq
    sta $2207
    lda #>sa1_irq
    sta $2208
    lda #$A0
    sta $2201               ; SA-1 IRQ and SA-1 DMA IRQ reach the main CPU
    stz $2200               ; release the SA-1 from reset
wait_ready:
    lda IRAM_READY
    beq wait_ready
    lda #$80
    sta $2200               ; IRQ to the SA-1
    cli
wait_done:
    lda IRAM_DONE
    beq wait_done
wait_main_irq:
    lda $7E0504
    beq wait_main_irq
    sei

    ldx #$0000
copy_results:
    lda RESULT, x
    sta $7E0200, x
    inx
    cpx #$0100
    bne copy_results
    ldx #$0000
copy_tile:
    lda $3300, x
    sta $7E0300, x
    inx
    cpx #$0040
    bne copy_tile
    ldx #$0000
copy_dma:
    lda $3200, x
    sta $7E0400, x
    inx
    cpx #$0020
    bne copy_dma

    lda #$01
    sta $2224               ; main CPU's BW-RAM window at $2000
    lda $6000
    sta $7E0500
    lda $400010
    sta $7E0501
    lda $400000
    sta $7E0502

    lda #$01
    sta $7E0180
done:
    bra done

main_irq:
    php
    sep #$20
    pha
    lda $2300
    sta $7E0503
    lda #$80
    sta $2202               ; acknowledge the SA-1's IRQ
    lda $7E0504
    inc
    sta $7E0504
    pla
    plp
    rti

main_nmi:
    rti

; ---------------------------------------------------------------------------
; SA-1 (starts in emulation mode at sa1_reset)

sa1_reset:
    clc
    xce
    rep #$30
    .a16
    .i16
    ldx #$07FF
    txs
    sep #$20
    .a8
    lda #$A0
    sta $220A               ; IRQs from the main CPU and DMA end
    cli
    lda #$01
    sta IRAM_READY
sa1_wait_irq:
    lda IRAM_IRQ_SEEN
    beq sa1_wait_irq

    ; I-RAM
    lda #$A5
    sta RESULT

    ; BW-RAM: bank $40, the SA-1's $6000 window at $2000, the bitmap view
    lda #$11
    sta f:$400010
    lda #$12
    sta f:$400011
    lda #$13
    sta f:$400012
    lda #$14
    sta f:$400013
    lda #$01
    sta $2225
    lda #$22
    sta $6000
    lda #$00
    sta f:$400000
    stz $223F               ; 4 bits per pixel
    lda #$03
    sta f:$600000
    lda #$0C
    sta f:$600001
    lda f:$600001
    sta RESULT + $01

    ; DMA: ROM to I-RAM $0200, 8 bytes
    lda #$80
    sta $2230
    lda #<dma_data
    sta $2232
    lda #>dma_data
    sta $2233
    stz $2234
    lda #$08
    sta $2238
    stz $2239
    stz $2237
    stz $2235
    lda #$02
    sta $2236               ; starts the transfer
    ; DMA: BW-RAM $0010 to I-RAM $0210, 4 bytes
    lda #$81
    sta $2230
    lda #$10
    sta $2232
    stz $2233
    stz $2234
    lda #$04
    sta $2238
    lda #$10
    sta $2235
    lda #$02
    sta $2236

    ; Character conversion type 2, 8 bits per pixel, into I-RAM $0300:
    ; pixel p of row r is 8r + p + $40
    lda #$80
    sta $2231               ; end any conversion
    stz $2231
    lda #$A0
    sta $2230
    stz $2235
    lda #$03
    sta $2236
    ldx #$0000
conv_pair:
    ldy #$0000
conv_byte:
    txa
    clc
    adc #$40
    sta $2240, y
    inx
    iny
    cpy #$0010
    bne conv_byte
    cpx #$0040
    bne conv_pair
    stz $2230

    ; Multiply -3 x 1000
    stz $2250
    lda #$FD
    sta $2251
    lda #$FF
    sta $2252
    lda #$E8
    sta $2253
    lda #$03
    sta $2254
    ldx #$0000
    ldy #$0010
    jsr copy_math

    ; Divide 100 / 7, then $1234 / 0
    lda #$01
    sta $2250
    lda #100
    sta $2251
    stz $2252
    lda #7
    sta $2253
    stz $2254
    ldy #$0018
    jsr copy_math
    lda #$34
    sta $2251
    lda #$12
    sta $2252
    stz $2253
    stz $2254
    ldy #$001C
    jsr copy_math

    ; Cumulative sum 2 x 3 + 4 x 5
    lda #$02
    sta $2250               ; cleared, mode 2
    lda #$02
    sta $2251
    stz $2252
    lda #$03
    sta $2253
    stz $2254
    lda #$04
    sta $2251
    lda #$05
    sta $2253
    stz $2254
    ldy #$0020
    jsr copy_math

    ; Bit reader over bit_data
    lda #<bit_data
    sta $2259
    lda #>bit_data
    sta $225A
    stz $225B
    ldy #$0028
    jsr copy_bits
    lda #$04
    sta $2258               ; advance 4 bits
    jsr copy_bits
    lda #$83
    sta $2258               ; automatic, 3 bits: advances once more
    jsr copy_bits
    lda $230D               ; the value before its own advance
    sta RESULT, y
    iny
    lda $230C
    sta RESULT, y

    ; IRQ to the main CPU, then done
    lda #$80
    sta $2209
    lda #$01
    sta IRAM_DONE
sa1_idle:
    bra sa1_idle

; Copies $2306-$230A to RESULT + y.
copy_math:
    ldx #$0000
@loop:
    lda $2306, x
    sta RESULT, y
    inx
    iny
    cpx #$0005
    bne @loop
    rts

; Copies $230C-$230D to RESULT + y, y += 2.
copy_bits:
    lda $230C
    sta RESULT, y
    iny
    lda $230D
    sta RESULT, y
    iny
    rts

sa1_irq:
    pha
    lda $2301
    bit #$80
    beq @dma
    sta RESULT + $02
    lda #$80
    sta $220B               ; acknowledge the main CPU's IRQ
    lda #$5A
    sta IRAM_IRQ_SEEN
    bra @out
@dma:
    lda #$20
    sta $220B               ; acknowledge the DMA end
    lda IRAM_DMA_IRQS
    inc
    sta IRAM_DMA_IRQS
@out:
    pla
    rti

.segment "RODATA"
dma_data:
    .byte $10, $21, $32, $43, $54, $65, $76, $87
bit_data:
    .byte $21, $43, $65, $87, $A9, $CB, $ED, $0F

CART_HEADER "SA1 TEST", reset, main_nmi, main_irq, $05, , $34, , $23
