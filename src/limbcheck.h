// limbcheck: the formatter's internal checks. The checking build of the
// formatter (LIMBNUM_CHECKED, linked into its own test program) verifies
// the index bounds and the text lengths on every conversion and aborts at
// the first one that leaves them; the plug-in carries no checks.
#pragma once

#if LIMBNUM_CHECKED
#include <cstdio>
#include <cstdlib>
#define LIMBNUM_CHECK(c) \
    ((c) ? (void)0 : (fprintf(stderr, "%s:%d: check failed: %s\n", __FILE__, __LINE__, #c), abort()))
#else
#define LIMBNUM_CHECK(c) ((void)0)
#endif
