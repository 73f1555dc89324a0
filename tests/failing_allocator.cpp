// Preloaded into a program under test (LD_PRELOAD, Linux only), it makes memory and threads run
// out on demand. Every allocation is counted: malloc, calloc, realloc, the aligned ones (which
// operator new comes down to) and anonymous mmap (the scorers' zeroed memory). Set in the
// program's environment:
//   FAIL_ALLOCATION=k        the k-th allocation fails, and only that one
//   FAIL_ALLOCATIONS_FROM=k  the k-th allocation and every one after it fail
//   FAIL_THREAD=k            the k-th pthread_create() fails with EAGAIN
//   PRETEND_CPUS=n           the process may run on n processors
//   COUNT_ALLOCATIONS_TO=f   the number of allocations is written to file f at a normal exit
#include <dlfcn.h>
#include <errno.h>
#include <pthread.h>
#include <sched.h>
#include <sys/mman.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>

// The C library's own allocator, under names no program interposes.
extern "C" {
void* __libc_malloc(std::size_t size);
void* __libc_calloc(std::size_t count, std::size_t size);
void* __libc_realloc(void* memory, std::size_t size);
void* __libc_memalign(std::size_t alignment, std::size_t size);
}

namespace {

std::atomic<long> allocations{0};
std::atomic<long> threads{0};
long fail_allocation = 0;
long fail_allocations_from = 0;
long fail_thread = 0;
int pretend_cpus = 0;
const char* count_file = nullptr;

long setting(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr ? std::atol(value) : 0;
}

__attribute__((constructor)) void read_settings() {
  fail_allocation = setting("FAIL_ALLOCATION");
  fail_allocations_from = setting("FAIL_ALLOCATIONS_FROM");
  fail_thread = setting("FAIL_THREAD");
  pretend_cpus = static_cast<int>(setting("PRETEND_CPUS"));
  count_file = std::getenv("COUNT_ALLOCATIONS_TO");
}

__attribute__((destructor)) void write_count() {
  if (count_file == nullptr) return;
  if (std::FILE* file = std::fopen(count_file, "w")) {
    std::fprintf(file, "%ld\n", allocations.load());
    std::fclose(file);
  }
}

// Counts an allocation; true if it is to fail.
bool fails() {
  const long n = allocations.fetch_add(1) + 1;
  if (n == fail_allocation || (fail_allocations_from > 0 && n >= fail_allocations_from)) {
    errno = ENOMEM;
    return true;
  }
  return false;
}

}  // namespace

extern "C" {

void* malloc(std::size_t size) { return fails() ? nullptr : __libc_malloc(size); }

void* calloc(std::size_t count, std::size_t size) {
  return fails() ? nullptr : __libc_calloc(count, size);
}

void* realloc(void* memory, std::size_t size) {
  return fails() ? nullptr : __libc_realloc(memory, size);
}

void* aligned_alloc(std::size_t alignment, std::size_t size) {
  return fails() ? nullptr : __libc_memalign(alignment, size);
}

void* memalign(std::size_t alignment, std::size_t size) {
  return fails() ? nullptr : __libc_memalign(alignment, size);
}

int posix_memalign(void** memory, std::size_t alignment, std::size_t size) {
  if (fails()) return ENOMEM;
  void* allocated = __libc_memalign(alignment, size);
  if (allocated == nullptr) return ENOMEM;
  *memory = allocated;
  return 0;
}

void* mmap(void* address, std::size_t length, int protection, int flags, int fd, off_t offset) {
  if ((flags & MAP_ANONYMOUS) != 0 && fails()) return MAP_FAILED;
  return reinterpret_cast<void*>(syscall(SYS_mmap, address, length, protection, flags, fd, offset));
}

int pthread_create(pthread_t* thread, const pthread_attr_t* attributes, void* (*start)(void*),
                   void* argument) {
  using Create = int (*)(pthread_t*, const pthread_attr_t*, void* (*)(void*), void*);
  static const auto create = reinterpret_cast<Create>(dlsym(RTLD_NEXT, "pthread_create"));
  if (threads.fetch_add(1) + 1 == fail_thread) return EAGAIN;
  return create(thread, attributes, start, argument);
}

// What the search asks for the CPUs that it may run on: the first n, when pretending.
int sched_getaffinity(pid_t pid, std::size_t size, cpu_set_t* mask) {
  if (pretend_cpus > 0) {
    CPU_ZERO_S(size, mask);
    for (int cpu = 0; cpu < pretend_cpus; ++cpu)
      CPU_SET_S(static_cast<std::size_t>(cpu), size, mask);
    return 0;
  }
  using Get = int (*)(pid_t, std::size_t, cpu_set_t*);
  static const auto get = reinterpret_cast<Get>(dlsym(RTLD_NEXT, "sched_getaffinity"));
  return get(pid, size, mask);
}

}  // extern "C"
