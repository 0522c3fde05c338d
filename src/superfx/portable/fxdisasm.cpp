// The one-line disassembler of the portable core, from the opcode map:
//   "bb:aaaa oo ee ff mnemonic", the mnemonic at column 17.
#include "fx.h"
#include "fxdecode.h"

#include <cstdio>

// The texts of the opcode map are the formats of their operands.
void fx_disassemble_view(const FxInstructionView &view, char *text)
{
    const uint8 opcode = view.Opcode, e = view.E, f = view.F;
    const FxInstr instr = FxDecode(view.Page & 3, opcode);
    const FxInstrInfo &info = FxInfo(instr);
    const uint32 n = opcode & 0xF;
    int at = std::snprintf(text, FX_DISASSEMBLY_SIZE, "%02x:%04x %02x ", (unsigned)(view.Bank & 0xFF),
                           (unsigned)(view.Address & 0xFFFF), (unsigned)opcode);
    char *rest = text + at;
    const size_t room = FX_DISASSEMBLY_SIZE - (size_t)at;
    if (info.Length == 3)
        at = std::snprintf(rest, room, "%02x %02x ", (unsigned)e, (unsigned)f);
    else if (info.Length == 2)
        at = std::snprintf(rest, room, "%02x    ", (unsigned)e);
    else
        at = std::snprintf(rest, room, "      ");
    rest += at;
    const size_t left = room - (size_t)at;

    // With B set (after WITH) TO and FROM are MOVE and MOVES.
    if (view.B && instr == FxInstr::To) {
        std::snprintf(rest, left, "move r%u,r%u", (unsigned)n, (unsigned)view.Sreg);
        return;
    }
    if (view.B && instr == FxInstr::From) {
        std::snprintf(rest, left, "moves r%u,r%u", (unsigned)view.Dreg, (unsigned)n);
        return;
    }
    const uint32 word = (uint32)f << 8 | e;
    switch (info.Form) {
    case FxText::Plain: std::snprintf(rest, left, "%s", info.Text); break;
    case FxText::Number: std::snprintf(rest, left, info.Text, (unsigned)n); break;
    case FxText::Branch:
        // The target counts from the byte after the offset.
        std::snprintf(rest, left, info.Text,
                      (unsigned)((view.OperandAddress + 1 + (uint32)(int32)(int8)e) & 0xFFFF));
        break;
    case FxText::Byte: std::snprintf(rest, left, info.Text, (unsigned)n, (unsigned)e); break;
    case FxText::ShortLoad: std::snprintf(rest, left, info.Text, (unsigned)n, (unsigned)e * 2); break;
    case FxText::ShortStore: std::snprintf(rest, left, info.Text, (unsigned)e * 2, (unsigned)n); break;
    case FxText::Word: std::snprintf(rest, left, info.Text, (unsigned)n, (unsigned)word); break;
    case FxText::LongStore: std::snprintf(rest, left, info.Text, (unsigned)word, (unsigned)n); break;
    }
}

void fx_disassemble(char *text)
{
    if (!Fx.ProgramBank) {
        std::snprintf(text, FX_DISASSEMBLY_SIZE, "%s", "");
        return;
    }
    // The operands follow the pipe byte, at R15.
    const uint32 pc = Fx.R[15] & 0xFFFF;
    FxInstructionView view{};
    view.Bank = Fx.PipeAddress >> 16;
    view.Address = Fx.PipeAddress & 0xFFFF;
    view.OperandAddress = pc;
    view.Page = (Fx.Sfr >> 8) & 3;
    view.Opcode = Fx.Pipe;
    view.E = Fx.ProgramBank[pc];
    view.F = Fx.ProgramBank[(pc + 1) & 0xFFFF];
    view.B = (Fx.Sfr & FX_SFR_B) != 0;
    view.Sreg = Fx.Sreg;
    view.Dreg = Fx.Dreg;
    fx_disassemble_view(view, text);
}
