#include "platform/bulk_memory.h"

#include <cstdint>
#include <new>

#if !defined(_WIN32)
#include <sys/mman.h>
#endif

namespace tv {

#if defined(_WIN32)

// Windows gives large pages only to processes holding the lock-memory privilege: the heap's
// blocks serve as well as any.
void* AllocateBulkBlock() { return ::operator new(kBulkBlockBytes); }

void FreeBulkBlock(void* block) noexcept { ::operator delete(block); }

#else

void* AllocateBulkBlock() {
  // Twice the size, then the unaligned ends go back: a large page needs an aligned block.
  const size_t span = 2 * kBulkBlockBytes;
  void* raw = mmap(nullptr, span, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (raw == MAP_FAILED) throw std::bad_alloc();
  auto* start = static_cast<unsigned char*>(raw);
  const uintptr_t address = reinterpret_cast<uintptr_t>(start);
  const size_t lead = (kBulkBlockBytes - address % kBulkBlockBytes) % kBulkBlockBytes;
  if (lead > 0) munmap(start, lead);
  unsigned char* block = start + lead;
  if (span - lead > kBulkBlockBytes) munmap(block + kBulkBlockBytes, span - lead - kBulkBlockBytes);
#if defined(MADV_HUGEPAGE)
  // Only a hint: without large pages the block works as it is.
  madvise(block, kBulkBlockBytes, MADV_HUGEPAGE);
#endif
  return block;
}

void FreeBulkBlock(void* block) noexcept {
  if (block) munmap(block, kBulkBlockBytes);
}

#endif

}  // namespace tv
