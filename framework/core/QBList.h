#pragma once
// The program's list of objects, kept in insertion order unless sorted. By default it owns
// its items (OwnsObjects): each is freed when it leaves the list (Take hands one out alive
// instead) and, when the list goes, from the last to the first. A list set not to own them
// only refers to items someone else keeps alive, a selection gathered to be acted on say:
// it never frees one, whether it is deleted, removed, cleared or the list goes.
#include <algorithm>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/Errors.h"

namespace gs {

template <class T>
class TQBList {
public:
    // Negative, zero or positive as a is before, equal to or after b; must be a strict
    // weak order (it may see null items when the list holds any).
    using Compare = std::function<int(const T* a, const T* b)>;

    TQBList() = default;
    TQBList(TQBList&& other) noexcept : items_(std::move(other.items_)), owns_(other.owns_) { other.items_.clear(); }
    TQBList& operator=(TQBList&& other) noexcept {
        if (this != &other) {
            freeFromLast();
            items_ = std::move(other.items_);
            other.items_.clear();
            owns_ = other.owns_;
        }
        return *this;
    }
    ~TQBList() { freeFromLast(); }

    int Count() const { return int(items_.size()); }
    std::size_t Capacity() const { return items_.capacity(); }

    bool OwnsObjects() const { return owns_; }
    // Set right after the list is made, before it holds anything: an item keeps the terms it
    // came in on (std::logic_error otherwise).
    void SetOwnsObjects(bool owns) {
        if (!items_.empty()) throw std::logic_error("a list's ownership is set before it holds items");
        owns_ = owns;
    }

    // Appends an item to own (which may be null) and returns its index.
    int Add(std::unique_ptr<T> item) {
        if (!owns_ && item) throw std::logic_error("a list that does not own its items takes them by reference");
        items_.push_back(std::move(item));
        return Count() - 1;
    }
    // Appends an item a list that does not own its items refers to; returns its index.
    int Add(T* item) {
        if (owns_ && item) throw std::logic_error("a list that owns its items takes them as unique_ptr");
        items_.emplace_back(item);
        return Count() - 1;
    }

    T* GetItem(int index) const { return items_[checked(index)].get(); }
    T* operator[](int index) const { return GetItem(index); }

    // The index of this very object (not of an equal one), or -1.
    int IndexOf(const T* item) const {
        for (std::size_t i = 0; i < items_.size(); ++i)
            if (items_[i].get() == item) return int(i);
        return -1;
    }

    // Empties the list, freeing every owned item from the first to the last, and releases
    // the storage.
    void Clear() {
        for (auto& item : items_) letGo(item);
        std::vector<std::unique_ptr<T>>().swap(items_);
    }

    // Takes the item out, freeing it when the list owns it.
    void Delete(int index) {
        std::unique_ptr<T> item = extract(index);
        letGo(item);
    }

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
        return extract(index);
    }

    // As Take, for this very object; null when it is not in the list.
    std::unique_ptr<T> TakeItem(const T* item) {
        int index = IndexOf(item);
        return index >= 0 ? Take(index) : nullptr;
    }

    // Sorts by `compare`; items that compare equal keep their order.
    void Sort(const Compare& compare) {
        std::stable_sort(items_.begin(), items_.end(),
                         [&](const std::unique_ptr<T>& a, const std::unique_ptr<T>& b) {
                             return compare(a.get(), b.get()) < 0;
                         });
    }

    void TrimCapacity() { items_.shrink_to_fit(); }

    auto begin() const { return items_.begin(); }
    auto end() const { return items_.end(); }

private:
    std::size_t checked(int index) const {
        if (index < 0 || index >= Count()) throw EListError(index);
        return std::size_t(index);
    }
    std::unique_ptr<T> extract(int index) {
        std::size_t i = checked(index);
        std::unique_ptr<T> item = std::move(items_[i]);
        items_.erase(items_.begin() + std::ptrdiff_t(i));
        return item;
    }
    // Frees the item when the list owns it; otherwise only forgets it.
    void letGo(std::unique_ptr<T>& item) {
        if (owns_) item.reset();
        else (void)item.release();
    }
    void freeFromLast() {
        while (!items_.empty()) {
            letGo(items_.back());
            items_.pop_back();
        }
    }

    std::vector<std::unique_ptr<T>> items_;
    bool owns_ = true;
};

}  // namespace gs
