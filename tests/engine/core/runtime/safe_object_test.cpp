// Handles of objects that travel between client and server: ids looked up
// in the handle table, never raw addresses.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <thread>
#include <vector>

#include "engine/core/runtime/safe_object.h"

namespace rovida {
namespace {

// Two empty kinds that differ in type alone, so a typed lookup has nothing else to tell them apart
// by.
class Cursor : public TSafeObject {};
class Directory : public TSafeObject {};

TEST(SafeObject, LiveObjectIsFoundByIdAndAddress) {
  auto cursor = std::make_unique<Cursor>();
  EXPECT_NE(cursor->Handle(), 0u);
  EXPECT_TRUE(cursor->IsObject());
  EXPECT_TRUE(TSafeObject::IsObject(cursor.get()));
  EXPECT_TRUE(TSafeObject::IsObject(cursor->Handle()));
  EXPECT_EQ(TSafeObject::FindObjectAs<Cursor>(cursor->Handle()), cursor.get());
}

TEST(SafeObject, NilZeroStaleAndForeignAreRefused) {
  auto cursor = std::make_unique<Cursor>();
  // Id and address are both taken while the object lives, since they are needed after it is gone.
  const TSafeObject::THandle id = cursor->Handle();
  const TSafeObject* address = cursor.get();
  cursor.reset();
  int not_an_object = 0;
  EXPECT_FALSE(TSafeObject::IsObject(static_cast<const TSafeObject*>(nullptr)));
  EXPECT_FALSE(TSafeObject::IsObject(TSafeObject::THandle{0}));
  EXPECT_FALSE(TSafeObject::IsObject(id));
  EXPECT_FALSE(TSafeObject::IsObject(address));  // never dereferenced
  // The address of a plain int must be refused by lookup alone, as reading it as an object would
  // be undefined behaviour.
  EXPECT_FALSE(TSafeObject::IsObject(reinterpret_cast<const TSafeObject*>(&not_an_object)));
  EXPECT_EQ(TSafeObject::FindObject(id), nullptr);
  EXPECT_EQ(TSafeObject::FindObject(0xFFFFFFFFu), nullptr);
}

TEST(SafeObject, NewObjectNeverTakesAStaleId) {
  TSafeObject::THandle old_id;
  {
    Cursor gone;
    // The id is copied out before the block ends and destroys the object. The next object may
    // reuse the same storage, but not the same id.
    old_id = gone.Handle();
  }
  Cursor fresh;
  EXPECT_NE(fresh.Handle(), old_id);
  EXPECT_FALSE(TSafeObject::IsObject(old_id));
}

// The table keeps the entries of dropped objects for the next ones: after
// rounds of making and dropping objects in mixed order, more than it keeps,
// each live object is still found by id and address and each dropped one by
// neither.
TEST(SafeObject, RoundsOfMakingAndDroppingKeepEveryEntryRight) {
  // Counts are compared with this starting value, so objects alive elsewhere do not matter.
  const std::size_t before = TSafeObject::LiveObjectCount();
  std::vector<std::unique_ptr<Cursor>> live;
  std::vector<TSafeObject::THandle> dropped;
  for (int round = 0; round < 6; ++round) {
    // The rounds add 3, 7, 11, 3, 7 and 11 objects. Round 0 drops two of three and then the last,
    // leaving 0; round 1 goes from 7 to 3 to 2; round 2 from 13 to 6 to 5.
    for (int i = 0; i < 3 + 4 * (round % 3); ++i) live.push_back(std::make_unique<Cursor>());
    // Drop every other one, then the last: entries go back in mixed order.
    for (std::size_t i = 0; i < live.size(); i += 2) {
      dropped.push_back(live[i]->Handle());
      live[i].reset();
    }
    std::erase(live, nullptr);
    // At least three objects are live before each round's drops, so one remains here and back() is
    // valid.
    dropped.push_back(live.back()->Handle());
    live.pop_back();
    EXPECT_EQ(TSafeObject::LiveObjectCount(), before + live.size()) << "round " << round;
    for (const auto& object : live) {
      EXPECT_EQ(TSafeObject::FindObjectAs<Cursor>(object->Handle()), object.get()) << "round " << round;
      EXPECT_TRUE(TSafeObject::IsObject(object.get())) << "round " << round;
    }
    // The list spans all rounds so far, so an id dropped in round 0 must stay dead even after
    // later objects have taken over table entries.
    for (const TSafeObject::THandle id : dropped) EXPECT_FALSE(TSafeObject::IsObject(id)) << "round " << round;
  }
  live.clear();
  EXPECT_EQ(TSafeObject::LiveObjectCount(), before);
}

TEST(SafeObject, WrongKindIsNotFound) {
  Directory directory;
  EXPECT_EQ(TSafeObject::FindObjectAs<Cursor>(directory.Handle()), nullptr);
  EXPECT_EQ(TSafeObject::FindObjectAs<Directory>(directory.Handle()), &directory);
}

TEST(SafeObject, CheckObjectRaisesInvalidRequestForStaleIds) {
  TSafeObject::THandle id;
  {
    Cursor gone;
    id = gone.Handle();
    // For a live id the check returns a reference to the object itself, not a copy.
    EXPECT_EQ(&TSafeObject::CheckObject<Cursor>(id, "srv"), &gone);
  }
  try {
    TSafeObject::CheckObject<Cursor>(id, "srv");
    // Reached only if the stale id was accepted without an exception.
    FAIL();
  } catch (const EROVIDAEngineError& e) {
    EXPECT_EQ(e.ErrorCode(), ROVIDA_REMOTEINVREQUEST);
    EXPECT_EQ(e.ErrorText(), "An invalid or unknown request was made to the database server at 'srv'");
  }
}

TEST(SafeObject, ConcurrentCreationGivesDistinctIds) {
  const std::size_t before = TSafeObject::LiveObjectCount();
  // Each thread fills its own list, so the threads share only the creation of objects. Four lists
  // of 500 give the 2000 expected below.
  std::vector<std::vector<std::unique_ptr<Cursor>>> made(4);
  std::vector<std::thread> threads;
  for (auto& list : made)
    threads.emplace_back([&list] {
      for (int i = 0; i < 500; ++i) list.push_back(std::make_unique<Cursor>());
    });
  for (auto& t : threads) t.join();
  EXPECT_EQ(TSafeObject::LiveObjectCount(), before + 2000);
  std::vector<TSafeObject::THandle> ids;
  for (auto& list : made)
    for (auto& c : list) ids.push_back(c->Handle());
  std::sort(ids.begin(), ids.end());
  // After sorting, equal ids would be neighbours, so finding no equal pair proves all are
  // distinct.
  EXPECT_EQ(std::adjacent_find(ids.begin(), ids.end()), ids.end());
  made.clear();
  EXPECT_EQ(TSafeObject::LiveObjectCount(), before);
}

}  // namespace
}  // namespace rovida
