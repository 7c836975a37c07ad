#include "boundary/handle_arena.h"

#include <sys/mman.h>

#include <algorithm>
#include <new>

namespace bexil::boundary {

namespace {

constexpr uintptr_t FOUR_GIB = uintptr_t(1) << 32;

// The calling thread's cache of the arena it used last, found without
// pthread_getspecific (the key stays, for its destructor at thread exit).
// Arenas are told apart by a serial number that is never reused, so a cache
// of an arena destroyed since is never found here.
struct RememberedCache {
    uint64_t serial;
    void* cache;
};
__attribute__((tls_model("initial-exec"))) thread_local RememberedCache REMEMBERED{0, nullptr};
std::atomic<uint64_t> NEXT_SERIAL{1};

bool below4GiB(void* p, std::size_t size) {
    return reinterpret_cast<uintptr_t>(p) + size <= FOUR_GIB;
}

// Reserves size bytes of address space below 4 GiB, or returns null. The
// range from 2 to 4 GiB is tried first, which leaves MAP_32BIT's small
// window (below 2 GiB) to the runtimes that need it.
void* reserveLow(std::size_t size) {
    const int flags = MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE;
    for (uintptr_t hint = uintptr_t(1) << 31; hint + size <= FOUR_GIB; hint += uintptr_t(1) << 28) {
        void* p = mmap(reinterpret_cast<void*>(hint), size, PROT_NONE, flags, -1, 0);
        if (p == MAP_FAILED) continue;
        if (below4GiB(p, size) && p != nullptr) return p;
        munmap(p, size);
    }
    void* p = mmap(nullptr, size, PROT_NONE, flags | MAP_32BIT, -1, 0);
    if (p != MAP_FAILED) {
        if (below4GiB(p, size) && p != nullptr) return p;
        munmap(p, size);
    }
    return nullptr;
}

} // namespace

HandleArena::HandleArena(std::size_t reserveBytes, uint32_t quarantine, uint32_t batch)
    : quarantine_(std::min<uint32_t>(quarantine, uint32_t(1) << 30)), batch_(std::max<uint32_t>(batch, 1)),
      serial_(NEXT_SERIAL.fetch_add(1, std::memory_order_relaxed)) {
    for (std::size_t size = reserveBytes; size >= (std::size_t(1) << 20); size /= 2) {
        void* p = reserveLow(size);
        if (p) {
            records_ = static_cast<InternObj*>(p);
            capacity_ = std::min<std::size_t>(size / sizeof(InternObj), NONE);
            break;
        }
    }
    void* blocks = mmap(nullptr, std::size_t(MAX_BLOCKS) * BLOCK_WORDS * sizeof(uint32_t), PROT_READ | PROT_WRITE,
                        MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (blocks != MAP_FAILED) blocks_ = static_cast<std::atomic<uint32_t>*>(blocks); // else every use counts
    // Without a key every thread shares one cache under the mutex: slower, still correct.
    haveKey_ = pthread_key_create(&key_, &HandleArena::retireCache) == 0;
    shared_.arena = this;
}

HandleArena::~HandleArena() {
    if (haveKey_) {
        pthread_setspecific(key_, nullptr);
        pthread_key_delete(key_);
    }
    for (ThreadCache* c = caches_; c;) {
        ThreadCache* next = c->next;
        delete c;
        c = next;
    }
    if (records_) munmap(records_, capacity_ * sizeof(InternObj));
    if (blocks_) munmap(blocks_, std::size_t(MAX_BLOCKS) * BLOCK_WORDS * sizeof(uint32_t));
}

HandleArena& HandleArena::firstInstance() {
    // Never destroyed: handles still held by Java stay readable until exit.
    static HandleArena* arena = new HandleArena();
    PROCESS_ARENA.store(arena, std::memory_order_release);
    return *arena;
}

// --- Numbers and uses ----------------------------------------------------------

InternObj* HandleArena::locate(int64_t handle) const noexcept {
    if (!records_) return nullptr;
    auto addr = static_cast<uintptr_t>(handle);
    auto base = reinterpret_cast<uintptr_t>(records_);
    if (addr < base) return nullptr;
    uintptr_t offset = addr - base;
    if (offset % sizeof(InternObj) != 0) return nullptr;
    if (offset / sizeof(InternObj) >= committed_.load(std::memory_order_acquire)) return nullptr;
    return reinterpret_cast<InternObj*>(addr);
}

HandleArena::Hold HandleArena::hold(int64_t handle, InternObj*& orphan) noexcept {
    orphan = nullptr;
    InternObj* r = locate(handle);
    if (!r) return {};
    uint32_t s = r->state.load(std::memory_order_acquire);
    // The count cannot reach the other bits: each use is a thread inside a
    // call, or an argument of one.
    for (;;) {
        if (!(s & LIVE)) return {};
        if (s & SHARED) {
            if (std::atomic<uint32_t>* slot = takeSlot()) return announce(r, slot, orphan);
        }
        if (r->state.compare_exchange_weak(s, s + 1, std::memory_order_seq_cst, std::memory_order_acquire))
            return {r, nullptr};
        // Another thread changed the state at the same moment: the record
        // is in use by several threads, so stop writing it.
        if ((s & LIVE) && !(s & SHARED)) s = r->state.fetch_or(SHARED, std::memory_order_acq_rel) | SHARED;
    }
}

void HandleArena::markShared(int64_t handle) noexcept {
    if (InternObj* r = locate(handle)) {
        uint32_t s = r->state.load(std::memory_order_acquire);
        while ((s & LIVE) && !(s & SHARED) &&
               !r->state.compare_exchange_weak(s, s | SHARED, std::memory_order_acq_rel, std::memory_order_acquire)) {
        }
    }
}

// The slot is written before the state is read again, and a release writes
// the state before it reads the slots (all sequentially consistent): so
// either this use sees the release and backs out, or the release sees this
// use and leaves the record to it.
HandleArena::Hold HandleArena::announce(InternObj* r, std::atomic<uint32_t>* slot, InternObj*& orphan) noexcept {
    slot->store(indexOf(r) + 1, std::memory_order_seq_cst);
    if (r->state.load(std::memory_order_seq_cst) & LIVE) return {r, slot};
    if (letGoSlot(r, slot)) orphan = r;
    return {};
}

bool HandleArena::letGo(const Hold& use) noexcept {
    return use.slot ? letGoSlot(use.record, use.slot) : dropCounted(use.record);
}

bool HandleArena::letGoSlot(InternObj* r, std::atomic<uint32_t>* slot) noexcept {
    // The mask is the block's last word: blocks are aligned to their size.
    auto* block = reinterpret_cast<std::atomic<uint32_t>*>(reinterpret_cast<uintptr_t>(slot) &
                                                           ~uintptr_t(BLOCK_WORDS * sizeof(uint32_t) - 1));
    std::atomic<uint32_t>& mask = block[SLOTS];
    mask.store(mask.load(std::memory_order_relaxed) & ~(uint32_t(1) << (slot - block)), std::memory_order_relaxed);
    slot->store(0, std::memory_order_seq_cst);
    uint32_t s = r->state.load(std::memory_order_seq_cst);
    return isPending(s) && claim(r, s);
}

bool HandleArena::dropCounted(InternObj* r) noexcept {
    uint32_t s = r->state.load(std::memory_order_relaxed);
    uint32_t next;
    do {
        if ((s & LIVE) || (s & COUNT) > 1) next = s - 1;
        else next = (s & SHARED) ? pendingWord() : 0;
    } while (!r->state.compare_exchange_weak(s, next, std::memory_order_seq_cst, std::memory_order_relaxed));
    if (next == 0) return true;
    return isPending(next) && claim(r, next);
}

HandleArena::Released HandleArena::release(int64_t handle, InternObj*& record) noexcept {
    InternObj* r = locate(handle);
    if (!r) return Released::NotLive;
    uint32_t s = r->state.load(std::memory_order_acquire);
    uint32_t next;
    do {
        if (!(s & LIVE)) return Released::NotLive;
        // The owner's use goes with the live bit.
        if ((s & COUNT) > 1) next = (s & ~LIVE) - 1;
        else next = (s & SHARED) ? pendingWord() : 0;
    } while (!r->state.compare_exchange_weak(s, next, std::memory_order_seq_cst, std::memory_order_acquire));
    if (next != 0 && !(isPending(next) && claim(r, next))) return Released::InUse;
    record = r;
    return Released::Last;
}

uint32_t HandleArena::pendingWord() noexcept {
    return SHARED | PENDING | (pendingSerial_.fetch_add(1, std::memory_order_relaxed) & COUNT);
}

bool HandleArena::namedInSlots(const InternObj* r) const noexcept {
    const uint32_t mark = indexOf(r) + 1;
    const uint32_t blocks = blocksUsed_.load(std::memory_order_acquire);
    for (uint32_t b = 0; b < blocks; ++b) {
        const std::atomic<uint32_t>* block = blocks_ + std::size_t(b) * BLOCK_WORDS;
        for (uint32_t i = 0; i < SLOTS; ++i)
            if (block[i].load(std::memory_order_seq_cst) == mark) return true;
    }
    return false;
}

// Retires a pending record that no slot names, once: of all who try, the
// one whose exchange of this very word succeeds.
bool HandleArena::claim(InternObj* r, uint32_t word) noexcept {
    if (namedInSlots(r)) return false;
    return r->state.compare_exchange_strong(word, 0, std::memory_order_seq_cst, std::memory_order_relaxed);
}

std::atomic<uint32_t>* HandleArena::takeSlot() noexcept {
    ThreadCache* c = cache();
    if (!c) return nullptr;
    std::atomic<uint32_t>* block = c->block ? c->block : firstBlock(*c);
    if (!block) return nullptr;
    std::atomic<uint32_t>& mask = block[SLOTS];
    uint32_t used = mask.load(std::memory_order_relaxed);
    uint32_t free = ~used & ((uint32_t(1) << SLOTS) - 1);
    if (!free) return nullptr; // all slots held: this use is counted
    uint32_t i = static_cast<uint32_t>(__builtin_ctz(free));
    mask.store(used | (uint32_t(1) << i), std::memory_order_relaxed);
    return block + i;
}

std::atomic<uint32_t>* HandleArena::firstBlock(ThreadCache& c) noexcept {
    if (!blocks_ || &c == &shared_) return nullptr;
    std::lock_guard<std::mutex> lock(mutex_);
    uint32_t b;
    if (freeBlockCount_ > 0) {
        b = freeBlocks_[--freeBlockCount_];
    } else {
        b = blocksUsed_.load(std::memory_order_relaxed);
        if (b == MAX_BLOCKS) return nullptr; // more threads than blocks: theirs count
        blocksUsed_.store(b + 1, std::memory_order_release);
    }
    c.block = blocks_ + std::size_t(b) * BLOCK_WORDS;
    return c.block;
}
// --- Issuing ---------------------------------------------------------------------

InternObj* HandleArena::allocate() {
    ThreadCache* c = cache();
    uint32_t index;
    if (c) {
        index = take(*c);
    } else {
        std::lock_guard<std::mutex> lock(mutex_);
        index = take(shared_);
    }
    return &records_[index];
}

void HandleArena::publish(InternObj* r) noexcept { r->state.store(LIVE | 1, std::memory_order_release); }

uint32_t HandleArena::prepareNext() noexcept {
    ThreadCache* c = cache();
    if (!c || c->freeHead == NONE) return NONE; // fresh records come in order, which the processor sees itself
    __builtin_prefetch(&records_[c->freeHead], 1);
    return c->freeHead;
}

uint32_t HandleArena::take(ThreadCache& c) {
    if (c.freeHead == NONE && c.freshNext == c.freshEnd) {
        if (&c == &shared_) {
            refillLocked(c); // the caller holds the mutex
        } else {
            std::lock_guard<std::mutex> lock(mutex_);
            refillLocked(c);
        }
    }
    uint32_t index;
    if (c.freeHead != NONE) {
        index = c.freeHead;
        c.freeHead = records_[index].nextFree;
    } else {
        index = c.freshNext++;
    }
    c.issued.store(c.issued.load(std::memory_order_relaxed) + 1, std::memory_order_relaxed);
    return index;
}

void HandleArena::refillLocked(ThreadCache& c) {
    if (waiting_.head != NONE && waitedEnoughLocked(waiting_.head)) {
        c.freeHead = popLocked(waiting_);
    } else if (ready_.head != NONE) {
        c.freeHead = popLocked(ready_);
    } else if (used_ < capacity_) {
        std::size_t n = std::min<std::size_t>(batch_, capacity_ - used_);
        std::size_t committed = committed_.load(std::memory_order_relaxed);
        if (used_ + n > committed) {
            std::size_t grow = std::min(std::max(CHUNK_RECORDS, used_ + n - committed), capacity_ - committed);
            if (mprotect(&records_[committed], grow * sizeof(InternObj), PROT_READ | PROT_WRITE) != 0)
                throw std::bad_alloc();
            committed_.store(committed + grow, std::memory_order_release);
        }
        // The reservation's base is never zero, so no handle is.
        c.freshNext = static_cast<uint32_t>(used_);
        c.freshEnd = static_cast<uint32_t>(used_ + n);
        used_ += n;
    } else if (waiting_.head != NONE) {
        c.freeHead = popLocked(waiting_); // full: the oldest released records come back early
    } else {
        throw std::bad_alloc();
    }
}

// --- Releasing ---------------------------------------------------------------------

void HandleArena::recycle(InternObj* r) noexcept {
    auto index = static_cast<uint32_t>(r - records_);
    ThreadCache* c = cache();
    if (c) {
        putReleased(*c, index);
    } else {
        std::lock_guard<std::mutex> lock(mutex_);
        putReleased(shared_, index);
    }
}

void HandleArena::putReleased(ThreadCache& c, uint32_t index) noexcept {
    records_[index].nextFree = NONE;
    if (c.releasedTail == NONE) c.releasedHead = index;
    else records_[c.releasedTail].nextFree = index;
    c.releasedTail = index;
    c.recycled.store(c.recycled.load(std::memory_order_relaxed) + 1, std::memory_order_relaxed);
    if (++c.releasedCount < batch_) return;
    if (&c == &shared_) {
        publishLocked(c); // the caller holds the mutex
    } else {
        std::lock_guard<std::mutex> lock(mutex_);
        publishLocked(c);
    }
}

// A batch waits until quarantine_ releases have reached the pool after its
// own. Releases still held by threads when it arrives may have happened
// before it: each thread (and the shared cache) holds fewer than a batch,
// so waiting that much longer per thread keeps the count of later releases
// at least quarantine_ for every record of the batch.
void HandleArena::publishLocked(ThreadCache& c) noexcept {
    if (c.releasedCount == 0) return;
    published_ += c.releasedCount;
    uint64_t waitFor = published_ + quarantine_ + uint64_t(threads_ + 1) * batch_;
    records_[c.releasedHead].waitFor = static_cast<uint32_t>(waitFor);
    pushLocked(waiting_, c.releasedHead);
    c.releasedHead = c.releasedTail = NONE;
    c.releasedCount = 0;
}

// Counts wrap at 32 bits: a batch never waits for more than 2^31 releases,
// and is taken as soon as its time has come.
bool HandleArena::waitedEnoughLocked(uint32_t head) const noexcept {
    uint32_t waitFor = records_[head].waitFor;
    return static_cast<int32_t>(static_cast<uint32_t>(published_) - waitFor) >= 0;
}

uint32_t HandleArena::popLocked(Batches& list) noexcept {
    uint32_t head = list.head;
    list.head = records_[head].nextBatch;
    if (list.head == NONE) list.tail = NONE;
    return head;
}

void HandleArena::pushLocked(Batches& list, uint32_t head) noexcept {
    records_[head].nextBatch = NONE;
    if (list.tail == NONE) list.head = head;
    else records_[list.tail].nextBatch = head;
    list.tail = head;
}

// --- Threads -------------------------------------------------------------------------

inline HandleArena::ThreadCache* HandleArena::cache() noexcept {
    if (__builtin_expect(REMEMBERED.serial == serial_, 1)) return static_cast<ThreadCache*>(REMEMBERED.cache);
    return keyedCache();
}

HandleArena::ThreadCache* HandleArena::keyedCache() noexcept {
    if (!haveKey_) return nullptr;
    auto* c = static_cast<ThreadCache*>(pthread_getspecific(key_));
    if (c) {
        REMEMBERED = {serial_, c};
        return c;
    }
    c = new (std::nothrow) ThreadCache();
    if (!c) return nullptr;
    c->arena = this;
    if (pthread_setspecific(key_, c) != 0) {
        delete c;
        return nullptr;
    }
    std::lock_guard<std::mutex> lock(mutex_);
    c->next = caches_;
    if (caches_) caches_->prev = c;
    caches_ = c;
    ++threads_;
    REMEMBERED = {serial_, c};
    return c;
}

void HandleArena::retireCache(void* c) noexcept {
    auto* cache = static_cast<ThreadCache*>(c);
    // Runs on the exiting thread: a later use there (another key's
    // destructor) finds no cache and makes a new one, as the key would.
    if (REMEMBERED.cache == cache) REMEMBERED = {0, nullptr};
    cache->arena->retire(cache);
}

// A thread ends: its released records join the pool's waiting ones, and the
// records it had yet to issue can be issued at once by any thread.
void HandleArena::retire(ThreadCache* c) noexcept {
    std::lock_guard<std::mutex> lock(mutex_);
    publishLocked(*c);
    uint32_t head = c->freeHead;
    for (uint32_t i = c->freshEnd; i-- > c->freshNext;) {
        records_[i].nextFree = head;
        head = i;
    }
    if (head != NONE) pushLocked(ready_, head);
    // Its slots are all clear: a thread ends outside any call.
    if (c->block) freeBlocks_[freeBlockCount_++] = static_cast<uint32_t>((c->block - blocks_) / BLOCK_WORDS);
    retiredIssued_ += c->issued.load(std::memory_order_relaxed);
    retiredRecycled_ += c->recycled.load(std::memory_order_relaxed);
    if (c->prev) c->prev->next = c->next;
    else caches_ = c->next;
    if (c->next) c->next->prev = c->prev;
    --threads_;
    delete c;
}

std::size_t HandleArena::liveCount() {
    std::lock_guard<std::mutex> lock(mutex_);
    uint64_t issued = retiredIssued_ + shared_.issued.load(std::memory_order_relaxed);
    uint64_t recycled = retiredRecycled_ + shared_.recycled.load(std::memory_order_relaxed);
    for (ThreadCache* c = caches_; c; c = c->next) {
        issued += c->issued.load(std::memory_order_relaxed);
        recycled += c->recycled.load(std::memory_order_relaxed);
    }
    return static_cast<std::size_t>(issued - recycled);
}

} // namespace bexil::boundary
