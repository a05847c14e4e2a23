// Converts every float of one input set once, for counting instructions:
//
//   valgrind --tool=callgrind --toggle-collect='limbnum_text*'
//            numora_icount SET RADIX PRECISION
//
// SET is typical, all-range or small-int. bench/icount.sh runs a list of
// these and prints instructions per conversion.
#include "inputs.h"
#include "limbnum.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

int main(int argc, char **argv)
{
    if (argc != 4) {
        fprintf(stderr, "usage: numora_icount SET RADIX PRECISION\n");
        return 2;
    }
    int set = 0;
    while (set < SET_COUNT && strcmp(argv[1], inputset_name((t_inputset)set)) != 0)
        set++;
    if (set == SET_COUNT) {
        fprintf(stderr, "numora_icount: no input set %s\n", argv[1]);
        return 2;
    }
    int32_t radix = atoi(argv[2]), precision = atoi(argv[3]);
    std::vector<float> in = inputset_make((t_inputset)set);
    char text[LIMBNUM_TEXT_SIZE];
    unsigned long sum = 0;
    for (float f : in)
        sum += (unsigned long)limbnum_text(text, f, radix, precision, radix, limbnum_native_style);
    printf("%zu conversions, %lu characters\n", in.size(), sum);
    return 0;
}
