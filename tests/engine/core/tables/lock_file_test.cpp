/*
 * Checks the lock file that the tables of one folder share, which is both a stored list of table
 * names and the address range for their byte locks. A name's position in the list gives the table
 * its ID, and the ID gives its transaction byte and read/write region, so processes must agree on
 * the list before their locks can exclude each other. The folder tests compare the list's raw
 * bytes around Open and AddDataTable. The table tests take locks in this process and probe the
 * same offsets from forked children, which see only what the file itself shows. Refusals arrive as
 * exceptions, and ErrorCodeOf turns them into codes to compare.
 */
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "engine/core/tables/data_directory_locks.h"
#include "engine/core/runtime/data_engine.h"
#include "engine/core/base/engine_error.h"
#include "engine/core/base/error_codes.h"
#include "engine/core/tables/lock_file_regions.h"
#include "tests/engine/core/tables/lock_folder_fixture.h"
#include "tests/engine/core/storage/table_files_fixture.h"
#include "tests/support/data_engine_start.h"

namespace rovida {
namespace {

using testing_support::ErrorCodeOf;
using testing_support::FreeElsewhere;
using testing_support::Hex;
using testing_support::InChild;
using testing_support::LockFolder;
using testing_support::TLockHolder;
using testing_support::TShortLockWaits;
using testing_support::TStubDirectory;

// A lock file of the given count holding the names in ID order.
std::vector<std::uint8_t> ListBytes(std::int32_t Count, const std::vector<std::string>& Names) {
  // The stored size counts its own four bytes and the entries, but not the update count before it.
  // For {"caixa"} it is 4 + 1 + 5 = 10, while the file is 14 bytes long.
  std::int32_t size = 4;
  for (const std::string& n : Names) size += static_cast<std::int32_t>(n.size()) + 1;
  std::vector<std::uint8_t> bytes(8);
  for (int i = 0; i < 4; ++i) {
    // Both numbers are stored with the lowest byte first: a size of 29 becomes 1D 00 00 00. The
    // shift is done on an unsigned value, so a negative Count would keep its bit pattern.
    bytes[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(static_cast<std::uint32_t>(Count) >> (8 * i));
    bytes[static_cast<std::size_t>(4 + i)] = static_cast<std::uint8_t>(static_cast<std::uint32_t>(size) >> (8 * i));
  }
  for (const std::string& n : Names) {
    // The length prefix is a single byte, so a name passed here must not be longer than 255 bytes.
    bytes.push_back(static_cast<std::uint8_t>(n.size()));
    bytes.insert(bytes.end(), n.begin(), n.end());
  }
  return bytes;
}

// Transaction bytes run downwards from just below the lock-file region, at 0xFFFF0000 - ID in the
// standard layout. The 65535-byte read/write regions run downwards below them: table 1 starts at
// 0xFFFEF000 - 65535 = 0xFFFDF001, and table 4096 starts 4095 regions lower, at 0xEFFF0000.
TEST(LockFileRegions, ByteMapOfBothLayouts) {
  const TLockLayout standard = ComputeLockLayout(false);
  const TLockLayout large = ComputeLockLayout(true);
  struct Case {
    const char* what;
    TLockRegion region;
    std::int64_t first;
    std::int64_t last;
  };
  const Case cases[] = {
      {"lock-file region", LockFileRegion(standard), 0xFFFF0000, 0xFFFFFFFE},
      {"directory transaction region", DirectoryTransRegion(standard), 0xFFFEF000, 0xFFFEFFFF},
      {"table 1 transaction byte", {TableTransByte(standard, 1), 1}, 0xFFFEFFFF, 0xFFFEFFFF},
      {"table 4096 transaction byte", {TableTransByte(standard, 4096), 1}, 0xFFFEF000, 0xFFFEF000},
      {"table 1 read/write region", TableReadWriteRegion(standard, 1), 0xFFFDF001, 0xFFFEEFFF},
      {"table 4096 read/write region", TableReadWriteRegion(standard, 4096), 0xEFFF0000, 0xEFFFFFFE},
      {"directory write region", DirectoryWriteRegion(standard), 0xEFFF0000, 0xFFFEEFFF},
      {"large lock-file region", LockFileRegion(large), 0x7FFFFFFFFFFF0000, 0x7FFFFFFFFFFFFFFE},
      {"large table 1 transaction byte", {TableTransByte(large, 1), 1}, 0x7FFFFFFFFFFEFFFF,
       0x7FFFFFFFFFFEFFFF},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.region.Start, c.first) << c.what;
    // The last offset is inclusive, hence the minus one: 0xFFFF0000 with a length of 65535 ends at
    // 0xFFFFFFFE.
    EXPECT_EQ(c.region.Start + c.region.Length - 1, c.last) << c.what;
  }
  // Readers use slots 1..65534 of a region.
  EXPECT_EQ(SlotByte(TableReadWriteRegion(standard, 1).Start, 1), 0xFFFDF001);
  // Slot 65534 is 65533 bytes past the start, one short of the region's end. The final byte,
  // 0xFFFEEFFF, is therefore no reader's, yet a writer's lock on the region still covers it.
  EXPECT_EQ(SlotByte(TableReadWriteRegion(standard, 1).Start, kMaxReadLockSlot), 0xFFFEEFFE);
}

// The files are created out of order so that the sorted list cannot come about by chance, and the
// ".idx" file shows that only data files are listed.
TEST_F(LockFolder, FreshFolderListsItsDataFilesInOrder) {
  Touch("vendas.dat");
  Touch("clientes.dat");
  Touch("produtos.dat");
  Touch("clientes.idx");
  TStubDirectory directory(Folder);
  TDataDirectoryLocks locks(directory);
  locks.Open();
  EXPECT_FALSE(locks.ReadOnly());
  EXPECT_EQ(locks.UpdateCount(), 1);
  // The size 1D is 29: 4 for itself, 9 each for the two eight-letter names with their length
  // bytes, and 7 for "vendas".
  EXPECT_EQ(LockFileBytes(), Hex("01000000 1D000000"
                                 "08 636C69656E746573"   // clientes
                                 "08 70726F6475746F73"   // produtos
                                 "06 76656E646173"));    // vendas
  ASSERT_EQ(locks.DataTableCount(), 3);
  // Indexes count from zero and IDs from one, so index 2 holds table 3.
  EXPECT_EQ(locks.DataTableLocks(2).TableID(), 3);
  EXPECT_EQ(locks.DataTableLocks(2).TableName(), "vendas");
  // Lookup ignores case and answers an index, not an ID; -1 means the name is not listed.
  EXPECT_EQ(locks.FindDataTable("PRODUTOS"), 1);
  EXPECT_EQ(locks.FindDataTable("estoque"), -1);
}

TEST_F(LockFolder, ProcessesRegisterTablesOnceAndAgreeOnTheirIDs) {
  Touch("clientes.dat");
  // Each child works with an engine of its own; none is open here.
  auto add_in_child = [this](const std::string& Name, std::int32_t ExpectedID) {
    // A new process opens the folder each time, so the ID it gets can come only from the lock file
    // and not from this process's memory. Exceptions become false inside the child, which keeps
    // them from unwinding into its copy of the test.
    return InChild([&] {
      try {
        TStubDirectory directory(Folder);
        TDataDirectoryLocks locks(directory);
        locks.Open();
        return locks.AddDataTable(Name).TableID() == ExpectedID;
      } catch (...) {
        return false;
      }
    });
  };
  ASSERT_TRUE(add_in_child("Estoque", 2));
  const auto after_add = LockFileBytes();
  // The name keeps the spelling of its first registration. The first child's Open made the list
  // with count 1, its addition raised that to 2, and the size is 4 + 9 + 8 = 21, or 15 in hex.
  EXPECT_EQ(after_add, Hex("02000000 15000000 08 636C69656E746573 07 4573746F717565"));
  // Another spelling finds the existing entry, so neither the list nor its update count changes.
  ASSERT_TRUE(add_in_child("ESTOQUE", 2));
  EXPECT_EQ(LockFileBytes(), after_add);

  // Three processes at once, each with a table of its own and one shared.
  std::vector<pid_t> children;
  for (int k = 0; k < 3; ++k) {
    // The children are all started before the first wait, so that their additions can overlap and
    // compete for the list's region.
    const pid_t child = ::fork();
    ASSERT_NE(child, -1);
    if (child == 0) {
      try {
        TStubDirectory directory(Folder);
        TDataDirectoryLocks locks(directory);
        locks.Open();
        // A child's memory is lost to the parent, so the IDs go through a file. The stream is
        // closed at the end of the try block, which matters because _exit runs no destructors and
        // would drop buffered lines.
        std::ofstream out(Folder + "/ids" + std::to_string(k) + ".txt");
        for (const std::string& name : {std::string("comum"), "proprio" + std::to_string(k)})
          out << name << ' ' << locks.AddDataTable(name).TableID() << '\n';
      } catch (...) {
        ::_exit(1);
      }
      ::_exit(0);
    }
    children.push_back(child);
  }
  for (pid_t child : children) {
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  TStubDirectory directory(Folder);
  TDataDirectoryLocks locks(directory);
  locks.Open();
  // Two tables were there before, and the three children add one shared name and three of their
  // own: 2 + 1 + 3 = 6. Racing for "comum" must not list it twice.
  EXPECT_EQ(locks.DataTableCount(), 6);
  // The count was 2 before the children started, and each of the four new names raises it by one.
  // Finding a name that is already listed does not.
  EXPECT_EQ(locks.UpdateCount(), 6);
  for (int k = 0; k < 3; ++k) {
    std::ifstream in(Folder + "/ids" + std::to_string(k) + ".txt");
    std::string name;
    std::int32_t id = 0;
    int lines = 0;
    while (in >> name >> id) {
      ++lines;
      EXPECT_EQ(locks.FindDataTable(name) + 1, id) << name << " in process " << k;
    }
    // Without this, an empty or unreadable file would pass, as the loop above would compare
    // nothing.
    EXPECT_EQ(lines, 2);
  }
}

// The count goes from 2147483647 back to 1, passing over zero and the negative values that a plain
// signed increment would run into.
TEST_F(LockFolder, UpdateCountAfterTheLargestIsOne) {
  PutLockFile(ListBytes(2147483647, {"caixa"}));
  TStubDirectory directory(Folder);
  TDataDirectoryLocks locks(directory);
  locks.Open();
  EXPECT_EQ(locks.UpdateCount(), 2147483647);
  EXPECT_EQ(locks.AddDataTable("novo").TableID(), 2);
  EXPECT_EQ(LockFileBytes(), Hex("01000000 0F000000 05 6361697861 04 6E6F766F"));
}

// The new entry takes three bytes, 02 6E 66, and overwrites just the first three of the tail, 05
// 6C 69. The rest, 78 6F 31 FF FF, stays in the file, and the size of 0D (4 + 6 + 3 = 13) tells
// readers where the list ends.
TEST_F(LockFolder, BytesPastTheListAreIgnoredAndNeverCut) {
  auto bytes = ListBytes(9, {"caixa"});
  const auto tail = Hex("05 6C69786F31 FF FF");  // a stale longer list's end
  bytes.insert(bytes.end(), tail.begin(), tail.end());
  PutLockFile(bytes);
  TStubDirectory directory(Folder);
  TDataDirectoryLocks locks(directory);
  locks.Open();
  ASSERT_EQ(locks.DataTableCount(), 1);
  locks.AddDataTable("nf");
  EXPECT_EQ(LockFileBytes(), Hex("0A000000 0D000000 05 6361697861 02 6E66 786F31 FFFF"));
}

TEST_F(LockFolder, TheTableLimitIs4096) {
  std::vector<std::string> names;
  // One name short of the limit, so that the next addition is the last one accepted.
  for (int i = 1; i <= 4095; ++i) names.push_back("t" + std::to_string(i));
  PutLockFile(ListBytes(5, names));
  TStubDirectory directory(Folder);
  TDataDirectoryLocks locks(directory);
  locks.Open();
  ASSERT_EQ(locks.DataTableCount(), 4095);
  TDataTableLocks& last = locks.AddDataTable("ultima");
  EXPECT_EQ(last.TableID(), 4096);
  // The highest ID lands on the lowest region of the layout, so the limit on tables is also what
  // keeps their regions within the mapped range.
  EXPECT_EQ(TableReadWriteRegion(GetDataEngine().LockLayout(), last.TableID()).Start, 0xEFFF0000);
  // The refusal must come before the list changes, as the count below still reads 4096.
  EXPECT_EQ(ErrorCodeOf([&] { locks.AddDataTable("demais"); }), ROVIDA_DATABASEFULL);
  EXPECT_EQ(locks.DataTableCount(), 4096);
  // The list's region was given back after the refusal.
  EXPECT_TRUE(locks.LockFile().LockRegion(0xFFFF0000, 65535, true));
  EXPECT_TRUE(locks.LockFile().LockRegion(0xFFFF0000, 65535, false));
  // A full list still serves names that it already holds; only a new name is refused.
  EXPECT_EQ(locks.AddDataTable("T17").TableID(), 17);
}

// A list that cannot be trusted gives no reliable IDs, and locks on wrong IDs would exclude the
// wrong tables. Open therefore does not throw: it drops the entries, closes the file and goes on
// read-only.
TEST_F(LockFolder, DamagedListsLeaveTheFolderReadOnly) {
  struct Case {
    const char* what;
    std::vector<std::uint8_t> bytes;
  };
  // In the second case a size of 8 leaves four bytes for entries, but the length byte 05 asks for
  // five more characters where three remain. In the third the size claims 256 bytes. The last ends
  // inside the count itself.
  const Case cases[] = {
      {"size below its own four bytes", Hex("01000000 03000000")},
      {"entry running past the list", Hex("01000000 08000000 05 616263")},
      {"list longer than the file", Hex("01000000 00010000 03 616263")},
      {"size far beyond any list", Hex("01000000 FFFFFF7F")},
      {"count without a size", Hex("010000")},
  };
  for (const Case& c : cases) {
    PutLockFile(c.bytes);
    TStubDirectory directory(Folder);
    TDataDirectoryLocks locks(directory);
    locks.Open();
    EXPECT_TRUE(locks.ReadOnly()) << c.what;
    EXPECT_EQ(locks.DataTableCount(), 0) << c.what;
    EXPECT_FALSE(locks.LockFile().IsOpen()) << c.what;
  }
}

// Zero bytes count as a new list, unlike the three-byte file among the damaged ones. The first
// addition writes update count 1 and gives ID 1.
TEST_F(LockFolder, AnEmptyLockFileIsAListNeverWritten) {
  PutLockFile({});
  TStubDirectory directory(Folder);
  TDataDirectoryLocks locks(directory);
  locks.Open();
  EXPECT_FALSE(locks.ReadOnly());
  EXPECT_EQ(locks.AddDataTable("caixa").TableID(), 1);
  EXPECT_EQ(LockFileBytes(), Hex("01000000 0A000000 05 6361697861"));
}

TEST_F(LockFolder, EntriesOutliveTheirTables) {
  Touch("a.dat");
  Touch("b.dat");
  {
    TStubDirectory directory(Folder);
    TDataDirectoryLocks locks(directory);
    locks.Open();
    // There is no "c.dat", so this entry exists only in the lock file.
    locks.AddDataTable("c");
  }
  std::filesystem::remove(Folder + "/a.dat");
  {
    TStubDirectory directory(Folder);
    TDataDirectoryLocks locks(directory);
    locks.Open();
    // The entry stays though its data file is gone. Dropping it would shift "b" and "c" to lower
    // IDs while other processes might still lock by the old ones.
    EXPECT_EQ(locks.FindDataTable("a"), 0);
    EXPECT_EQ(locks.FindDataTable("c"), 2);
  }
  // A missing lock file is made afresh from the data files present now.
  std::filesystem::remove(LockName);
  TStubDirectory directory(Folder);
  TDataDirectoryLocks locks(directory);
  locks.Open();
  // Only "b.dat" is left, so "b" moves from ID 2 to ID 1, and "c", which never had a file, is
  // gone.
  EXPECT_EQ(LockFileBytes(), Hex("01000000 06000000 01 62"));
}

// An opened folder with two tables, "clientes" as ID 1 and "vendas" as ID 2, which the tests below
// rely on when they compute offsets.
class TableLocks : public LockFolder {
 protected:
  void SetUp() override {
    LockFolder::SetUp();
    Touch("clientes.dat");
    Touch("vendas.dat");
    Directory = std::make_unique<TStubDirectory>(Folder);
    Locks = std::make_unique<TDataDirectoryLocks>(*Directory);
    Locks->Open();
    Layout = GetDataEngine().LockLayout();
  }
  void TearDown() override {
    // The locks go first, while the lock file's folder still exists; the base class then removes
    // the folder.
    Locks.reset();
    LockFolder::TearDown();
  }
  // Asks a forked child with a handle of its own whether it can lock the range. False can also
  // mean that the child could not open the file, so tests pair it with checks that expect true.
  bool Free(std::int64_t Offset, std::int64_t Length = 1) const {
    return FreeElsewhere(LockName, Offset, Length);
  }

  // Declared before Locks, which is built on it, so that it is also destroyed after it.
  std::unique_ptr<TStubDirectory> Directory;
  std::unique_ptr<TDataDirectoryLocks> Locks;
  TLockLayout Layout;
};

// The state bits are 0b001 for read, 0b010 for write and 0b100 for transaction. Each step compares
// these with what a child finds locked in the file.
TEST_F(TableLocks, WhatAnotherProcessSeesOfEachState) {
  TDataTableLocks& vendas = Locks->AddDataTable("vendas");
  ASSERT_EQ(vendas.TableID(), 2);
  const TLockRegion region = TableReadWriteRegion(Layout, 2);
  const std::int64_t trans = TableTransByte(Layout, 2);

  ASSERT_TRUE(vendas.ReadLock());
  EXPECT_EQ(vendas.LockStates(), TLockStates(0b001));
  // False means that the call took nothing new. Locks are not counted, so the single ReadUnlock
  // below ends the read lock in spite of two calls.
  EXPECT_FALSE(vendas.ReadLock());
  EXPECT_FALSE(Free(SlotByte(region.Start, vendas.ReadLockSlot())));
  EXPECT_FALSE(Free(region.Start, region.Length));  // a writer waits
  EXPECT_TRUE(Free(trans));
  vendas.ReadUnlock();
  EXPECT_TRUE(vendas.LockStates().Empty());

  // With true, the call takes the transaction byte along with the write region, and its answer
  // says whether it was this call that took the byte.
  EXPECT_TRUE(vendas.WriteLock(true));
  EXPECT_EQ(vendas.LockStates(), TLockStates(0b110));
  EXPECT_FALSE(vendas.WriteLock(true));
  EXPECT_FALSE(Free(trans));
  EXPECT_FALSE(Free(region.Start + 1000));  // every reader's byte
  // The directory-wide regions span the same bytes as the tables' own, so one table's lock is
  // enough to keep a directory-wide lock out.
  EXPECT_FALSE(Free(DirectoryWriteRegion(Layout).Start, DirectoryWriteRegion(Layout).Length));
  EXPECT_FALSE(Free(DirectoryTransRegion(Layout).Start, DirectoryTransRegion(Layout).Length));
  EXPECT_TRUE(Free(TableReadWriteRegion(Layout, 1).Start, region.Length));  // other tables
  // The holder's own reads take no byte.
  EXPECT_FALSE(vendas.ReadLock());
  vendas.WriteUnlock(true);
  EXPECT_TRUE(vendas.LockStates().Empty());
  EXPECT_TRUE(Free(trans));
  EXPECT_TRUE(Free(region.Start, region.Length));

  // Transaction byte, then the write region inside the transaction.
  EXPECT_TRUE(vendas.TransLock());
  EXPECT_FALSE(vendas.TransLock());
  EXPECT_FALSE(vendas.WriteLock(false));  // the byte was not taken by this call
  EXPECT_EQ(vendas.LockStates(), TLockStates(0b110));
  // With false, only the write region is dropped, and the transaction goes on holding its byte.
  vendas.WriteUnlock(false);
  EXPECT_EQ(vendas.LockStates(), TLockStates(0b100));
  EXPECT_FALSE(Free(trans));
  EXPECT_TRUE(Free(region.Start, region.Length));
  vendas.TransUnlock();
  EXPECT_TRUE(Free(trans));
  vendas.TransUnlock();  // not held: nothing
}

TEST_F(TableLocks, WriteLockAgainstAReaderElsewhereLeavesNothingHeld) {
  TShortLockWaits short_waits(5);
  TDataTableLocks& clientes = Locks->AddDataTable("clientes");
  const TLockRegion region = TableReadWriteRegion(Layout, 1);
  {
    // One reader's byte, slot 4322, anywhere in the region is enough to stop a writer, who needs
    // the whole of it.
    TLockHolder reader(LockName, region.Start + 4321, 1);
    ASSERT_TRUE(reader.Holding());
    // The call is all or nothing: after the refusal, the transaction byte is free again as well.
    EXPECT_EQ(ErrorCodeOf([&] { clientes.WriteLock(true); }), ROVIDA_WRITELOCK);
    EXPECT_TRUE(clientes.LockStates().Empty());
    EXPECT_TRUE(Free(TableTransByte(Layout, 1)));

    // A transaction byte held before the failed call stays held.
    ASSERT_TRUE(clientes.TransLock());
    // Only what the failed call itself took is given back, so the earlier transaction byte
    // survives.
    EXPECT_EQ(ErrorCodeOf([&] { clientes.WriteLock(true); }), ROVIDA_WRITELOCK);
    EXPECT_EQ(clientes.LockStates(), TLockStates(0b100));
    EXPECT_FALSE(Free(TableTransByte(Layout, 1)));
    clientes.TransUnlock();
  }
  // No upgrade from read to write: the own read byte is in the way.
  ASSERT_TRUE(clientes.ReadLock());
  EXPECT_EQ(ErrorCodeOf([&] { clientes.WriteLock(false); }), ROVIDA_WRITELOCK);
  EXPECT_EQ(clientes.LockStates(), TLockStates(0b001));
  clientes.ReadUnlock();
}

TEST_F(TableLocks, DirectoryTransactionCoversTablesNotOpenedHere) {
  ASSERT_EQ(Locks->DataTableCount(), 2);
  // One lock over the region of 4096 transaction bytes also covers IDs that have no entry yet, so
  // another process cannot start a transaction on a table added later.
  Locks->TransLockDataDirectory();
  for (std::int32_t i = 0; i < 2; ++i)
    EXPECT_TRUE(Locks->DataTableLocks(i).LockStates().Contains(lsTransLocked));
  EXPECT_FALSE(Free(TableTransByte(Layout, 4096)));
  EXPECT_FALSE(Free(TableTransByte(Layout, 1)));
  // The transaction region alone leaves readers elsewhere undisturbed; the write region taken next
  // is what shuts them out.
  EXPECT_TRUE(Free(TableReadWriteRegion(Layout, 1).Start));

  Locks->TransWriteLockDataDirectory();
  EXPECT_EQ(Locks->DataTableLocks(1).LockStates(), TLockStates(0b110));
  EXPECT_FALSE(Free(TableReadWriteRegion(Layout, 4096).Start));
  // The directory's write lock already covers this table, so its read lock takes no byte and
  // answers false.
  EXPECT_FALSE(Locks->DataTableLocks(0).ReadLock());
  Locks->TransWriteUnlockDataDirectory();
  EXPECT_TRUE(Free(TableReadWriteRegion(Layout, 4096).Start));
  Locks->TransUnlockDataDirectory();
  EXPECT_TRUE(Locks->DataTableLocks(0).LockStates().Empty());
  EXPECT_TRUE(Free(DirectoryTransRegion(Layout).Start, DirectoryTransRegion(Layout).Length));
  // Unlocking a directory transaction that is not held is an error, whereas a single table's
  // TransUnlock then does nothing.
  EXPECT_EQ(ErrorCodeOf([&] { Locks->TransUnlockDataDirectory(); }), ROVIDA_TRANSUNLOCK);
}

// The end of a commit drops the write and transaction regions together;
// with only one of them held, the calls go one by one as before.
TEST_F(TableLocks, TheEndOfADirectoryCommitDropsBothRegions) {
  const TLockRegion write = DirectoryWriteRegion(Layout);
  const TLockRegion trans = DirectoryTransRegion(Layout);
  // The second round shows that the joint release also resets the recorded states, so that both
  // regions can be taken again.
  for (int round = 0; round < 2; ++round) {
    Locks->TransLockDataDirectory();
    Locks->TransWriteLockDataDirectory();
    EXPECT_FALSE(Free(write.Start, write.Length));
    Locks->TransEndDataDirectory();
    EXPECT_TRUE(Locks->DataTableLocks(0).LockStates().Empty());
    EXPECT_TRUE(Free(write.Start, write.Length));
    EXPECT_TRUE(Free(trans.Start, trans.Length));
  }
  Locks->TransLockDataDirectory();
  // Without the write region the call fails, and the transaction region stays held until it is
  // unlocked on its own.
  EXPECT_EQ(ErrorCodeOf([&] { Locks->TransEndDataDirectory(); }), ROVIDA_TRANSUNLOCK);
  EXPECT_FALSE(Free(trans.Start, trans.Length));
  Locks->TransUnlockDataDirectory();
  EXPECT_TRUE(Free(trans.Start, trans.Length));
  EXPECT_EQ(ErrorCodeOf([&] { Locks->TransEndDataDirectory(); }), ROVIDA_TRANSUNLOCK);
}

// Table 2's byte lies inside the directory's transaction region, so one foreign byte refuses the
// whole region. Table 1 can still be locked afterwards, which shows that the failed attempt left
// nothing behind.
TEST_F(TableLocks, TransactionRegionHeldElsewhereRefusesTheDirectory) {
  TShortLockWaits short_waits(3);
  TLockHolder other(LockName, TableTransByte(Layout, 2), 1);
  ASSERT_TRUE(other.Holding());
  EXPECT_EQ(ErrorCodeOf([&] { Locks->TransLockDataDirectory(); }), ROVIDA_TRANSLOCK);
  EXPECT_TRUE(Locks->DataTableLocks(0).LockStates().Empty());
  EXPECT_EQ(ErrorCodeOf([&] { Locks->DataTableLocks(1).TransLock(); }), ROVIDA_TRANSLOCK);
  EXPECT_TRUE(Locks->DataTableLocks(0).TransLock());
  Locks->DataTableLocks(0).TransUnlock();
}

TEST_F(LockFolder, ReadOnlyLockFileLocksNothing) {
  Touch("clientes.dat");
  {
    TStubDirectory directory(Folder);
    TDataDirectoryLocks locks(directory);
    locks.Open();
  }
  const auto before = LockFileBytes();
  // The list was written by the first opener, so this one can read the names and IDs but can no
  // longer change the file.
  std::filesystem::permissions(LockName, std::filesystem::perms::owner_read);
  TStubDirectory directory(Folder);
  TDataDirectoryLocks locks(directory);
  locks.Open();
  ASSERT_TRUE(locks.ReadOnly());
  const TLockLayout layout = GetDataEngine().LockLayout();
  TDataTableLocks& clientes = locks.AddDataTable("clientes");
  // The new table gets the next ID in this object only; the final comparison shows that the file's
  // bytes did not change.
  EXPECT_EQ(locks.AddDataTable("novo").TableID(), 2);
  // Lock calls succeed and keep their states as usual, though the probes below find the file's
  // regions free.
  EXPECT_TRUE(clientes.WriteLock(true));
  locks.TransLockDataDirectory();
  locks.TransWriteLockDataDirectory();
  EXPECT_TRUE(FreeElsewhere(LockName, DirectoryWriteRegion(layout).Start, DirectoryWriteRegion(layout).Length));
  EXPECT_TRUE(FreeElsewhere(LockName, LockFileRegion(layout).Start, LockFileRegion(layout).Length));
  EXPECT_TRUE(FreeElsewhere(LockName, DirectoryTransRegion(layout).Start, DirectoryTransRegion(layout).Length));
  clientes.WriteUnlock(true);
  locks.TransWriteUnlockDataDirectory();
  locks.TransUnlockDataDirectory();
  EXPECT_EQ(LockFileBytes(), before);
}

TEST_F(LockFolder, AFolderThatCannotHoldALockFileIsReadOnly) {
  TStubDirectory directory(Folder + "/missing");
  TDataDirectoryLocks locks(directory);
  locks.Open();
  EXPECT_TRUE(locks.ReadOnly());
  // With no lock file at all, tables can still be added and read-locked.
  EXPECT_TRUE(locks.AddDataTable("x").ReadLock());
}

// Two lock objects over the same in-memory directory exclude each other as two processes would
// with a file, so ownership here belongs to the object and not to the process.
TEST(MemoryLockFile, DirectoryObjectsOfOneProcessExcludeEachOther) {
  // This test has no fixture to start the engine, so it does so itself, before the guard below
  // reads the engine's retry settings.
  test_support::StartedDataEngine({.Locales = false});
  TShortLockWaits short_waits(2);
  TStubDirectory directory("Memory", true);
  TDataDirectoryLocks first(directory);
  first.Open();
  ASSERT_FALSE(first.ReadOnly());
  EXPECT_TRUE(first.LockFile().InMemory());
  first.AddDataTable("caixa");
  TDataDirectoryLocks second(directory);
  second.Open();
  // The second object finds the table that the first one added, so both work on one shared list
  // and their index 0 is the same table.
  ASSERT_EQ(second.FindDataTable("CAIXA"), 0);
  TDataTableLocks& mine = first.DataTableLocks(0);
  TDataTableLocks& theirs = second.DataTableLocks(0);
  ASSERT_TRUE(mine.WriteLock(true));
  EXPECT_EQ(ErrorCodeOf([&] { theirs.ReadLock(); }), ROVIDA_READLOCK);
  EXPECT_EQ(ErrorCodeOf([&] { theirs.TransLock(); }), ROVIDA_TRANSLOCK);
  EXPECT_TRUE(theirs.LockStates().Empty());
  mine.WriteUnlock(true);
  EXPECT_TRUE(theirs.ReadLock());
  // The exclusion works in both directions: a read lock of the second object stops the first one's
  // write.
  EXPECT_EQ(ErrorCodeOf([&] { mine.WriteLock(true); }), ROVIDA_WRITELOCK);
  theirs.ReadUnlock();
  theirs.ReadUnlock();  // not read-locked: nothing
  // A byte that is no longer held cannot be unlocked.
  theirs.SetLockStates(TLockStates(0b001));
  EXPECT_EQ(ErrorCodeOf([&] { theirs.ReadUnlock(); }), ROVIDA_READUNLOCK);
  EXPECT_EQ(theirs.LockStates(), TLockStates(0b001));
  // The failed unlock left the made-up state in place, so it is cleared by hand before the objects
  // are destroyed.
  theirs.SetLockStates({});
}

}  // namespace
}  // namespace rovida
