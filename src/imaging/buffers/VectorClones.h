#pragma once

// Marks a hot loop function to be compiled twice, for AVX2 and for the baseline, with the choice
// made once at load time. Only integer and plain IEEE operations are used in such functions and
// the AVX2 copy enables no fused multiply-add, so both copies give identical results.
#if defined(__GNUC__) && defined(__x86_64__) && ! defined(__clang__) && ! defined(VELIMORA_SANITIZE)
  #define VELIMORA_VECTOR_CLONES __attribute__ ((target_clones ("avx2", "default")))
#else
  #define VELIMORA_VECTOR_CLONES
#endif
