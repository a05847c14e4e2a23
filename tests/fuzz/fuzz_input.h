// One input of the formatter's fuzz target, 18 bytes in the host's byte
// order: float bits, radix, precision and exponent radix (each any int32),
// then a style byte (bit 0: Windows) and a direction byte (bits 0-1:
// nearest, upward, downward, toward zero). A shorter input reads as if
// padded with zero bytes. Bytes past the 18th, up to a NUL or
// fuzz_template_max of them, are a template for the format message; an
// input without them converts by the default path alone.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

inline constexpr size_t fuzz_input_size = 18;
inline constexpr size_t fuzz_template_max = 62;

struct t_fuzzinput {
    uint32_t bits;
    int32_t radix;
    int32_t precision;
    int32_t ebase;
    uint8_t style;
    uint8_t direction;
    bool has_template;
    char tmpl[fuzz_template_max + 1];   // NUL terminated
};

inline t_fuzzinput fuzz_decode(const uint8_t *data, size_t size)
{
    uint8_t b[fuzz_input_size] = {};
    memcpy(b, data, size < fuzz_input_size ? size : fuzz_input_size);
    t_fuzzinput in;
    memcpy(&in.bits, b, 4);
    memcpy(&in.radix, b + 4, 4);
    memcpy(&in.precision, b + 8, 4);
    memcpy(&in.ebase, b + 12, 4);
    in.style = b[16];
    in.direction = b[17];
    in.has_template = size > fuzz_input_size;
    size_t n = 0;
    for (; in.has_template && n < fuzz_template_max && fuzz_input_size + n < size; n++) {
        char c = (char)data[fuzz_input_size + n];
        if (c == '\0')
            break;
        in.tmpl[n] = c;
    }
    in.tmpl[n] = '\0';
    return in;
}

// Writes the 18 fixed bytes; a template follows them as its characters.
inline void fuzz_encode(const t_fuzzinput &in, uint8_t out[fuzz_input_size])
{
    memcpy(out, &in.bits, 4);
    memcpy(out + 4, &in.radix, 4);
    memcpy(out + 8, &in.precision, 4);
    memcpy(out + 12, &in.ebase, 4);
    out[16] = in.style;
    out[17] = in.direction;
}
