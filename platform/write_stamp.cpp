// The record's fills, built for the widest stores the processor offers where the compiler can.
#include "platform/write_stamp.hpp"

namespace retrace {

#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__)
__attribute__((target_clones("avx2", "default")))
#endif
void fill_epoch(uint16_t* target, size_t count, uint16_t epoch) {
    std::fill_n(target, count, epoch);
}

}  // namespace retrace
