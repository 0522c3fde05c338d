; A cartridge whose 21 title bytes are all zero, with 2 KiB of save RAM and a
; European region byte: it must run as an ordinary LoROM cartridge. It
; stores a byte in save RAM at $70:0000 and reads it back. Results in work
; RAM (bank $7E):
;   $0100  byte  the save-RAM byte read back ($5A)
;   $0180  byte  $01 when done
.include "header.inc"

.p816
.smart

.segment "CODE"

reset:
    START_NATIVE
    sep #$20
    .a8
    lda #$5A
    sta $700000
    lda $700000
    sta $7E0100
    lda #$01
    sta $7E0180
done:
    bra done

nmi:
irq:
    rti

CART_HEADER "", reset, nmi, irq, $01, $02
