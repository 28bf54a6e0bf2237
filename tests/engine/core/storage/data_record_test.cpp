#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/base/engine_memory_slabs.h"
#include "engine/core/storage/data_file.h"
#include "engine/core/storage/data_record.h"
#include "tests/engine/core/storage/table_files_fixture.h"

namespace rovida {
namespace {

using testing_support::TStubTableFiles;

// A record object freed by one table's cache is the next one made, for
// any table: appends inside a transaction reuse memory instead of taking
// fresh pages.
TEST(DataRecord, RecordsOfAnyTableReuseFreedRecordMemory) {
  if (kSlabsOnHeap) GTEST_SKIP() << "sanitizer build: records come from the heap";
  TStubTableFiles owner;
  const std::string names[] = {"record_memory_a.dat", "record_memory_b.dat"};
  std::vector<std::unique_ptr<TDataFile>> files;
  for (const std::string& name : names) {
    files.push_back(std::make_unique<TDataFile>(owner));
    files.back()->SetInMemory(true);
    files.back()->SetFileName(name);
  }
  std::unique_ptr<TBuffer> first = files[0]->CreateBuffer();
  const void* place = first.get();
  EXPECT_GT(SlabBlockSize(place), 0u);
  first.reset();
  std::unique_ptr<TBuffer> second = files[1]->CreateBuffer();
  EXPECT_EQ(static_cast<const void*>(second.get()), place);
  EXPECT_NE(dynamic_cast<TRecord*>(second.get()), nullptr);
}

}  // namespace
}  // namespace rovida
