#pragma once
// Memory for large stores in whole blocks of kBulkBlockBytes. A million-action macro fills
// dozens of megabytes at once; taken in small pieces, each 4 KiB page of it costs a page fault
// on its first touch, and those faults cost more than reading the file. Where the system
// offers it, a block is aligned to its size and backed by one large page: one fault per block.
#include <cstddef>

namespace tv {

inline constexpr size_t kBulkBlockBytes = size_t{2} * 1024 * 1024;

// A block of kBulkBlockBytes, aligned to at least alignof(std::max_align_t). Throws
// std::bad_alloc when there is no room.
void* AllocateBulkBlock();
// `block` came from AllocateBulkBlock and was not freed since.
void FreeBulkBlock(void* block) noexcept;

}  // namespace tv
