// The sizes that bound the frames of the plug-in's code, as the target
// compiler lays them out. This file is compiled to assembly only (-S),
// never assembled or linked: each NUMORA_SIZE leaves a line
//     numora-size NAME BYTES
// in the assembly, which check-frames.cmake reads. The sizes come from the
// headers, so that the bounds follow the storage they are made of.
#include "convert.h"
#include "emit.h"
#include "limbnum.h"
#include "template.h"
#include "write.h"

#include <cstddef>

#define NUMORA_SIZE(name, value) \
    asm volatile(".ascii \"numora-size " #name " %c0\\n\"" : : "i"((size_t)(value)))

namespace {

constexpr size_t word = sizeof(void *);

// What a frame holds besides the buffers of its owner, at the most on any
// target the plug-in is built for:
// - the callee-saved registers it may save: 12 general registers (AArch64's
//   x19 to x30, the most of any of these ABIs) and 160 bytes of vector
//   registers (64-bit Windows' xmm6 to xmm15, 16 bytes each);
// - the return address;
// - the home area of four argument words that 64-bit Windows reserves
//   below the return address of every call the function makes;
// - the padding that aligns each of two buffers and the frame itself to
//   16 bytes, at most 15 bytes each;
// - the owner's own small locals: a t_digittext and a t_layout, and four
//   words of spilled values.
constexpr size_t frame_slack = 12 * word + 160 + word + 4 * word + 3 * 15
    + sizeof(t_digittext) + sizeof(t_layout) + 4 * word;

// The slack must not let an owner hide a second buffer of the kind it
// owns: it stays below the smallest of them.
static_assert(frame_slack < LIMBNUM_DIGITS_MAX);
static_assert(frame_slack < LIMBNUM_TEXT_SIZE);
// numora_symbol's two texts (limbnum_text's and a template's) lie in
// exclusive branches and share one slot, the template's, the larger.
static_assert(LIMBNUM_TEXT_SIZE <= LIMBNUM_TEMPLATE_TEXT_SIZE);

} // namespace

void numora_sizes()
{
    // The exact path's limb number and its digits, on convert_exact's frame.
    NUMORA_SIZE(limbnum, sizeof(t_limbnum));
    NUMORA_SIZE(digits, LIMBNUM_DIGITS_MAX);
    NUMORA_SIZE(double_digits, LIMBNUM_DOUBLE_DIGITS_MAX);
    // The text numora_symbol hands to gensym.
    NUMORA_SIZE(text, LIMBNUM_TEMPLATE_TEXT_SIZE);
    NUMORA_SIZE(slack, frame_slack);
}
