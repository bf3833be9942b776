// A list that only grows: entries are reused, never freed, so a handler can walk it at any time.
#include "host/output/temporary_list.hpp"

#include <unistd.h>

#include <atomic>
#include <cstring>

namespace retrace {

struct TemporaryEntry {
    std::atomic<int> used{0};
    size_t capacity = 0;
    char* path = nullptr;
    TemporaryEntry* next = nullptr;
};

namespace {

// A run holds a few temporaries, or one per shot until they are all put in place together.
std::atomic<TemporaryEntry*> first_entry{nullptr};

}  // namespace

TemporaryEntry* remember_temporary(const std::string& path) {
    for (TemporaryEntry* entry = first_entry.load(); entry != nullptr; entry = entry->next) {
        if (entry->used.load() == 0 && entry->capacity > path.size()) {
            std::memcpy(entry->path, path.c_str(), path.size() + 1);
            entry->used.store(1, std::memory_order_release);
            return entry;
        }
    }
    auto* entry = new TemporaryEntry;
    entry->capacity = path.size() + 1;
    entry->path = new char[entry->capacity];
    std::memcpy(entry->path, path.c_str(), entry->capacity);
    entry->used.store(1);
    entry->next = first_entry.load();
    first_entry.store(entry, std::memory_order_release);
    return entry;
}

void forget_temporary(TemporaryEntry* entry) {
    if (entry != nullptr) entry->used.store(0, std::memory_order_release);
}

void remove_open_temporaries() {
    for (TemporaryEntry* entry = first_entry.load(std::memory_order_acquire); entry != nullptr;
         entry = entry->next) {
        if (entry->used.load(std::memory_order_acquire) != 0) unlink(entry->path);
    }
}

}  // namespace retrace
