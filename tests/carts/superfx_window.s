; A SuperFX cartridge for the register side of the window: four short jobs
; whose ends the main CPU reads back, keeping what it read at $7E:0020-0032
; and storing the done marker 1 at $7E:0180. With interrupts masked
; throughout, the main CPU's path is the same on both cores.
; 1. STOP raises IRQ (CFGR 0); the main CPU then reads $3031 six times.
; 2. The flags S, CY and OV are written into SFR before a job that sets no
;    flag, so its STOP shows them; polled with 16-bit reads of $3030.
; 3. CFGR bit 7 set and a job that runs over many lines, polled with 16-bit
;    reads, so $3031 is read while it runs.
; 4. Code placed in the cache RAM: one whole line and the first four bytes
;    of the next. The partly written line runs from the program bank, where
;    the GSU finds other code at the same address ($0010: R0 = $33, against
;    $22 in the cache RAM).
.include "header.inc"

.p816
.smart

.segment "CODE"

; The GSU's addresses $0000-$001F of bank 0 are these bytes too.
    .res 16, $01            ; NOP
gsu_bank_line:              ; $8010, seen at $0010
    .byte $A0, $33          ; IBT R0, #$33
    .byte $00, $01          ; STOP, NOP

gsu_ack:
    .byte $A0, $5A          ; IBT R0, #$5A
    .byte $00, $01          ; STOP, NOP
gsu_flags:
    .byte $01               ; NOP
    .byte $00, $01          ; STOP, NOP
gsu_long:
    .byte $F1, $B8, $0B     ; IWT R1, #3000
@loop:
    .byte $E1               ; DEC R1
    .byte $08, $FD          ; BNE @loop
    .byte $01               ; its delay slot: NOP
    .byte $00, $01          ; STOP, NOP

; The cache RAM's first line and the start of its second.
cache_code:
    .byte $A1, $44          ; IBT R1, #$44
    .res 14, $01            ; NOP up to the line's end
    .byte $A0, $22          ; IBT R0, #$22
    .byte $00, $01          ; STOP, NOP
CACHE_CODE_SIZE = * - cache_code

reset:
    START_NATIVE
    sep #$20
    .a8
    lda #$18                ; SCMR: the GSU has ROM and RAM
    sta $303A
    stz $3034               ; PBR 0
    stz $3037               ; CFGR 0: STOP raises IRQ

    ldx #gsu_ack            ; job 1: R15, whose high byte starts it
    stx $301E
    jsr wait_go
    lda $3031
    sta $20
    lda $3031
    sta $21
    lda $3031
    sta $22
    lda $3031
    sta $23
    lda $3031
    sta $24
    lda $3031
    sta $25
    ldx $3000
    stx $26

    lda #$1C                ; job 2: S, CY and OV, GO clear
    sta $3030
    ldx #gsu_flags
    stx $301E
    jsr wait_go_word
    lda $3030
    sta $28
    lda $3031
    sta $29

    lda #$80                ; job 3: STOP leaves IRQ alone
    sta $3037
    ldx #gsu_long
    stx $301E
    jsr wait_go_word
    lda $3031
    sta $2A
    ldx $3002
    stx $2B

    stz $3037               ; job 4: from the cache RAM at $0000
    ldx #$0000
@fill:
    lda cache_code,x
    sta $3100,x
    inx
    cpx #CACHE_CODE_SIZE
    bne @fill
    ldx #$0000
    stx $301E
    jsr wait_go
    ldx $3000
    stx $2E
    ldx $3002
    stx $30
    lda $3031
    sta $32
    lda #$01
    sta $0180
@done:
    bra @done

wait_go:
    lda $3030
    and #$20
    bne wait_go
    rts

wait_go_word:
    rep #$20
    .a16
@poll:
    lda $3030
    and #$0020
    bne @poll
    sep #$20
    .a8
    rts

nmi:
irq:
    rti

CART_HEADER "SUPERFX WINDOW TEST", reset, nmi, irq, $05, $01, $13
