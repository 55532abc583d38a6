#include <gtest/gtest.h>

#include <malloc.h>

#include <memory>
#include <stdexcept>
#include <vector>

#include "framework/core/QBList.h"

using namespace gs;

namespace {
// Records its destruction so tests can see which items were freed and in what order.
struct Tracked {
    int id;
    std::vector<int>* freed;
    Tracked(int i, std::vector<int>* log) : id(i), freed(log) {}
    ~Tracked() { freed->push_back(id); }
};

TQBList<Tracked> listOf(std::initializer_list<int> ids, std::vector<int>* log) {
    TQBList<Tracked> list;
    for (int id : ids) list.Add(std::make_unique<Tracked>(id, log));
    return list;
}
}  // namespace

TEST(TQBList, FreesItsItemsLastToFirstAndClearsFirstToLast) {
    std::vector<int> freed;
    { auto list = listOf({1, 2, 3}, &freed); }
    EXPECT_EQ(freed, (std::vector<int>{3, 2, 1}));
    freed.clear();
    auto list = listOf({1, 2, 3}, &freed);
    list.Clear();
    EXPECT_EQ(freed, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(list.Count(), 0);
    EXPECT_EQ(list.Capacity(), 0u);
    list.Clear();  // an empty list stays empty
    EXPECT_EQ(list.Count(), 0);
}

TEST(TQBList, RemoveAndDeleteFreeTakeHandsOut) {
    std::vector<int> freed;
    auto list = listOf({1, 2, 3, 4}, &freed);
    Tracked* two = list.GetItem(1);
    Tracked lookalike(2, &freed);  // equal contents, another object
    EXPECT_EQ(list.Remove(&lookalike), -1);
    EXPECT_EQ(list.Remove(two), 1);
    EXPECT_EQ(freed, std::vector<int>{2});
    EXPECT_EQ(list.Count(), 3);

    std::unique_ptr<Tracked> taken = list.Take(0);
    EXPECT_EQ(taken->id, 1);
    EXPECT_EQ(freed.size(), 1u);  // still alive, now the caller's
    std::unique_ptr<Tracked> byIdentity = list.TakeItem(list.GetItem(1));
    EXPECT_EQ(byIdentity->id, 4);
    EXPECT_EQ(list.TakeItem(byIdentity.get()), nullptr);

    list.Delete(0);
    EXPECT_EQ(freed.back(), 3);
    EXPECT_EQ(list.Count(), 0);
}

TEST(TQBList, IndexErrorsChangeNothing) {
    std::vector<int> freed;
    auto list = listOf({1}, &freed);
    try {
        list.GetItem(5);
        FAIL();
    } catch (const EListError& e) {
        EXPECT_STREQ(e.what(), "List index out of bounds (5)");
    }
    EXPECT_THROW(list.Delete(-1), EListError);
    EXPECT_THROW(list.Take(1), EListError);
    EXPECT_EQ(list.Count(), 1);
    EXPECT_TRUE(freed.empty());
}

TEST(TQBList, SortsByTheComparatorKeepingEqualItemsInOrder) {
    std::vector<int> freed;
    auto list = listOf({30, 11, 20, 12, 10}, &freed);
    list.Sort([](const Tracked* a, const Tracked* b) { return a->id / 10 - b->id / 10; });  // by tens
    std::vector<int> order;
    for (int i = 0; i < list.Count(); ++i) order.push_back(list[i]->id);
    EXPECT_EQ(order, (std::vector<int>{11, 12, 10, 20, 30}));
    EXPECT_TRUE(freed.empty());
}

TEST(TQBList, AListThatDoesNotOwnItsItemsNeverFreesOne) {
    std::vector<int> freed;
    std::vector<std::unique_ptr<Tracked>> owner;
    for (int id : {1, 2, 3}) owner.push_back(std::make_unique<Tracked>(id, &freed));
    Tracked *one = owner[0].get(), *two = owner[1].get(), *three = owner[2].get();
    {
        TQBList<Tracked> picked;
        EXPECT_TRUE(picked.OwnsObjects());  // the default
        picked.SetOwnsObjects(false);
        for (Tracked* item : {one, two, three, two}) picked.Add(item);  // the same one twice
        picked.Delete(0);
        EXPECT_EQ(picked.Remove(three), 1);
        EXPECT_EQ(picked.Count(), 2);
        picked.Clear();
        EXPECT_EQ(picked.Count(), 0);
        picked.Add(one);
        picked.Add(three);
        TQBList<Tracked> moved = std::move(picked);  // the terms go with the items
        EXPECT_FALSE(moved.OwnsObjects());
        EXPECT_EQ(moved.GetItem(1), three);
    }
    EXPECT_TRUE(freed.empty()) << "the list freed an item it did not own";
    owner.clear();
    EXPECT_EQ(freed, (std::vector<int>{1, 2, 3}));  // each freed once, by its owner
}

TEST(TQBList, ItemsComeOnTheTermsOfTheirList) {
    std::vector<int> freed;
    Tracked kept(7, &freed);
    TQBList<Tracked> owning;
    EXPECT_THROW(owning.Add(&kept), std::logic_error);  // an owning list would free it
    owning.Add(std::make_unique<Tracked>(8, &freed));
    EXPECT_THROW(owning.SetOwnsObjects(false), std::logic_error);  // too late: it holds one
    EXPECT_TRUE(owning.OwnsObjects());

    TQBList<Tracked> referring;
    referring.SetOwnsObjects(false);
    EXPECT_THROW(referring.Add(std::make_unique<Tracked>(9, &freed)), std::logic_error);
    referring.Add(&kept);
    EXPECT_THROW(referring.Take(0), std::logic_error);  // it has nothing to hand over
    EXPECT_EQ(referring.Count(), 1);
    EXPECT_EQ(freed, std::vector<int>{9});  // only the item the list refused, by its unique_ptr
}

TEST(TQBList, HoldsNoSpareRoomAfterAnyChange) {
    // The storage's room as the allocator reports it: the items and the allocator's own
    // granularity (a block shrunk by less than 32 bytes keeps them), never room for items
    // to come.
    std::vector<int> freed;
    TQBList<Tracked> list;
    std::vector<std::string> roomy;
    auto check = [&](const std::string& after) {
        if (list.Count() == 0) {
            if (list.begin() != nullptr) roomy.push_back(after + ": storage kept while empty");
            return;
        }
        const std::size_t room = malloc_usable_size(const_cast<Tracked**>(list.begin()));
        if (room > list.Count() * sizeof(Tracked*) + 32)
            roomy.push_back(after + ": " + std::to_string(room) + " bytes for " + std::to_string(list.Count()));
    };
    for (int id = 0; id < 200; ++id) {
        list.Add(std::make_unique<Tracked>(id, &freed));
        check("Add " + std::to_string(id));
    }
    for (int i = 0; i < 35; ++i) {
        list.Delete(i);
        check("Delete " + std::to_string(i));
        const int middle = list.Count() / 2;
        EXPECT_EQ(list.Remove(list.GetItem(middle)), middle);
        check("Remove");
        std::unique_ptr<Tracked> taken = list.Take(0);
        check("Take");
        std::unique_ptr<Tracked> byIdentity = list.TakeItem(list.GetItem(list.Count() - 1));
        check("TakeItem");
    }
    list.Sort([](const Tracked* a, const Tracked* b) { return b->id - a->id; });
    check("Sort");
    list.Clear();
    check("Clear");
    EXPECT_EQ(list.Count(), 0);
    TQBList<Tracked> referring;
    referring.SetOwnsObjects(false);
    Tracked kept(1, &freed);
    for (int i = 0; i < 40; ++i) referring.Add(&kept);
    std::swap(list, referring);
    check("Add by reference");
    EXPECT_TRUE(roomy.empty()) << roomy.front();
}
