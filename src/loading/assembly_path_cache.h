// The directory list: the directories of every file loadAssmbly was asked to
// load, as UTF-8, in call order. It only grows and lives for the process.
#pragma once

#include <atomic>
#include <mutex>
#include <string>
#include <vector>

class AssemblyPathCache {
public:
    static AssemblyPathCache* getInstance();

    // Appends a copy; duplicates and empty strings included.
    void addItem(const std::string& directory);
    // A copy of the whole list; later appends do not change it.
    std::vector<std::string> getList() const;

private:
    AssemblyPathCache() = default;

    static std::atomic<AssemblyPathCache*> INSTANCE;
    mutable std::mutex mutex_;
    std::vector<std::string> list_;
};
