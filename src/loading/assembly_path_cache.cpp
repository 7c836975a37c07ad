/*
 * Keeps one process-wide directory list, created on first use and guarded by a mutex of its own,
 * so threads may append and copy it at the same time.
 */
#include "loading/assembly_path_cache.h"

std::atomic<AssemblyPathCache*> AssemblyPathCache::INSTANCE{nullptr};

AssemblyPathCache* AssemblyPathCache::getInstance() {
    AssemblyPathCache* p = INSTANCE.load(std::memory_order_acquire);
    if (p) return p;
    static std::mutex creation;
    std::lock_guard<std::mutex> lock(creation);
    // Another thread may have created it while this one waited; the lock already orders this load.
    p = INSTANCE.load(std::memory_order_relaxed);
    if (!p) {
        p = new AssemblyPathCache(); // never freed
        INSTANCE.store(p, std::memory_order_release);
    }
    return p;
}

void AssemblyPathCache::addItem(const std::string& directory) {
    std::lock_guard<std::mutex> lock(mutex_);
    list_.push_back(directory);
}

std::vector<std::string> AssemblyPathCache::getList() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return list_;
}
