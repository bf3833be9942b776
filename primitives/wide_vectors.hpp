// Marks a function whose loops the compiler widens: on x86-64 it is built once per vector width
// and the widest the processor has is picked when the program starts. The fire's cell loops are
// byte-parallel and twice or four times as fast on 256- or 512-bit vectors.
#pragma once

#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__)
#define RETRACE_WIDE_VECTORS __attribute__((target_clones("arch=x86-64-v4", "avx2", "default")))
#else
#define RETRACE_WIDE_VECTORS
#endif
