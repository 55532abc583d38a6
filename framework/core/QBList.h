#pragma once
// The program's list of objects, kept in insertion order unless sorted. By default it owns
// its items (OwnsObjects): each is freed when it leaves the list (Take hands one out alive
// instead) and, when the list goes, from the last to the first. A list set not to own them
// only refers to items someone else keeps alive, a selection gathered to be acted on say:
// it never frees one, whether it is deleted, removed, cleared or the list goes.
//
// The list holds no spare room: after every change its storage holds exactly its items.
// The storage is a block of pointers resized by the C allocator, which grows a block in
// place or, once it is large, moves it by remapping its pages: a list filled item by item
// stays linear in practice (100,000 items in some 10 ms, where copying the block at each
// item took 7 s).
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <new>
#include <stdexcept>
#include <string>
#include <utility>

#include "platform/Errors.h"

namespace gs {

template <class T>
class TQBList {
public:
    // Negative, zero or positive as a is before, equal to or after b; must be a strict
    // weak order (it may see null items when the list holds any).
    using Compare = std::function<int(const T* a, const T* b)>;

    TQBList() = default;
    TQBList(TQBList&& other) noexcept
        : items_(std::exchange(other.items_, nullptr)), count_(std::exchange(other.count_, 0)), owns_(other.owns_) {}
    TQBList& operator=(TQBList&& other) noexcept {
        if (this != &other) {
            freeFromLast();
            items_ = std::exchange(other.items_, nullptr);
            count_ = std::exchange(other.count_, 0);
            owns_ = other.owns_;
        }
        return *this;
    }
    ~TQBList() { freeFromLast(); }

    int Count() const { return int(count_); }
    // The items the storage has room for: always the count.
    std::size_t Capacity() const { return count_; }

    bool OwnsObjects() const { return owns_; }
    // Set right after the list is made, before it holds anything: an item keeps the terms it
    // came in on (std::logic_error otherwise).
    void SetOwnsObjects(bool owns) {
        if (count_ != 0) throw std::logic_error("a list's ownership is set before it holds items");
        owns_ = owns;
    }

    // Appends an item to own (which may be null) and returns its index.
    int Add(std::unique_ptr<T> item) {
        if (!owns_ && item) throw std::logic_error("a list that does not own its items takes them by reference");
        resize(count_ + 1);
        items_[count_ - 1] = item.release();
        return Count() - 1;
    }
    // Appends an item a list that does not own its items refers to; returns its index.
    int Add(T* item) {
        if (owns_ && item) throw std::logic_error("a list that owns its items takes them as unique_ptr");
        resize(count_ + 1);
        items_[count_ - 1] = item;
        return Count() - 1;
    }

    T* GetItem(int index) const { return items_[checked(index)]; }
    T* operator[](int index) const { return GetItem(index); }

    // The index of this very object (not of an equal one), or -1.
    int IndexOf(const T* item) const {
        for (std::size_t i = 0; i < count_; ++i)
            if (items_[i] == item) return int(i);
        return -1;
    }

    // Empties the list, freeing every owned item from the first to the last, and releases
    // the storage.
    void Clear() {
        for (std::size_t i = 0; i < count_; ++i) letGo(items_[i]);
        release();
    }

    // Takes the item out, freeing it when the list owns it.
    void Delete(int index) { letGo(extract(index)); }

    // Takes the first occurrence of this very object out, freeing it when the list owns it;
    // its former index, or -1 when it is not in the list (nothing changes then).
    int Remove(const T* item) {
        int index = IndexOf(item);
        if (index >= 0) Delete(index);
        return index;
    }

    // Takes an owned item out and hands it to the caller alive (std::logic_error for a list
    // that does not own its items: it has none to hand over).
    std::unique_ptr<T> Take(int index) {
        if (!owns_) throw std::logic_error("a list that does not own its items cannot hand one over");
        return std::unique_ptr<T>(extract(index));
    }

    // As Take, for this very object; null when it is not in the list.
    std::unique_ptr<T> TakeItem(const T* item) {
        int index = IndexOf(item);
        return index >= 0 ? Take(index) : nullptr;
    }

    // Sorts by `compare`; items that compare equal keep their order.
    void Sort(const Compare& compare) {
        std::stable_sort(items_, items_ + count_, [&](const T* a, const T* b) { return compare(a, b) < 0; });
    }

    // Kept for callers that trim by hand: every change already leaves no spare room.
    void TrimCapacity() {}

    T* const* begin() const { return items_; }
    T* const* end() const { return items_ + count_; }

private:
    std::size_t checked(int index) const {
        if (index < 0 || index >= Count()) throw EListError(index);
        return std::size_t(index);
    }
    // The storage made exactly `count` items long; std::bad_alloc (nothing changed) when the
    // allocator has no room. A block that cannot be made shorter stays as it is.
    void resize(std::size_t count) {
        if (count == 0) return release();
        void* moved = std::realloc(items_, count * sizeof(T*));
        if (!moved) {
            if (count > count_) throw std::bad_alloc();
        } else {
            items_ = static_cast<T**>(moved);
        }
        count_ = count;
    }
    void release() {
        std::free(items_);
        items_ = nullptr;
        count_ = 0;
    }
    T* extract(int index) {
        const std::size_t i = checked(index);
        T* item = items_[i];
        std::memmove(items_ + i, items_ + i + 1, (count_ - i - 1) * sizeof(T*));
        resize(count_ - 1);
        return item;
    }
    // Frees the item when the list owns it; otherwise only forgets it.
    void letGo(T* item) {
        if (owns_) delete item;
    }
    void freeFromLast() {
        for (std::size_t i = count_; i-- > 0;) letGo(items_[i]);
        release();
    }

    T** items_ = nullptr;
    std::size_t count_ = 0;
    bool owns_ = true;
};

}  // namespace gs
