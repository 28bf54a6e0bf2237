// Table creation: the definition checks in their order, key sizes, page
// sizes, and creating, renaming and deleting tables.
#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "tests/engine/cursor/cursor_folder_fixture.h"

namespace rovida {
namespace {

using testing_support::CursorFolderTest;
using testing_support::MakeField;
using testing_support::ErrorCodeOf;

using TIndexSlots = std::array<TIndexDefinition, kIndexDefinitionSlots>;

// A field numbered by hand, as callers of CreateTable give them.
TFieldDefinition Field(std::int16_t Number, const std::string& Name, std::uint8_t DataType,
                       std::uint8_t SubType = 0, std::uint16_t Length = 0) {
  TFieldDefinition d = MakeField(Name, DataType, SubType, Length);
  d.FieldNum = Number;
  return d;
}

// Key field numbers are copied in place, so a 0 inside the list stays where it was given and
// places after the list keep their default. The list may hold at most kMaxKeyFields numbers, as
// the loop does not check.
TIndexDefinition Index(const std::string& Name, std::vector<std::uint16_t> Fields,
                       bool Unique = false) {
  TIndexDefinition d;
  d.IndexName = Name;
  d.KeyUnique = Unique;
  for (std::size_t i = 0; i < Fields.size(); ++i) d.KeyFields[i] = Fields[i];
  return d;
}

// A definition that passes validation as it stands, so a test changes one thing and knows what
// caused the answer. Fields 1 to 3 cover a fixed-size type, a text and a BLOB.
struct TDefinitionSet {
  std::vector<TFieldDefinition> Fields = {Field(1, "Code", kDataTypeInteger),
                                          Field(2, "Name", kDataTypeString, 0, 40),
                                          Field(3, "Notes", kDataTypeBlob, kSubTypeMemo)};
  // Slot 0 is the primary index, the slots from 1 on are the secondary ones, and kTextIndexPos is
  // the text index. IndexCount counts the secondary slots alone: with IndexCount = 1 the index in
  // use is Indexes[1].
  TIndexSlots Indexes{};
  std::uint8_t IndexCount = 0;
  std::int32_t LocaleID = 1046;
  bool Encrypted = false;
  std::string Password;
  std::int32_t PageSize = 4096;
  std::int32_t BlobBlockSize = 512;
};

class CursorCreateTest : public CursorFolderTest {
 protected:
  // The cursor is closed and exclusive when it is returned. CreateTable refuses a cursor that is
  // not exclusive with ROVIDA_NEEDEXCLACCESS, so Create below depends on this setting.
  TDataCursor& NewCursor(const std::string& Table = "items") {
    TDataCursor& cursor = TDataCursor::Create(*Directory);
    cursor.SetTableName(Table);
    cursor.SetExclusive(true);
    return cursor;
  }

  // Validation writes into Set: trimmed names, offsets and key sizes are read back from it
  // afterwards. The field count comes from Fields.size(), so a case that clears or adds fields
  // changes the count too.
  void Validate(TDefinitionSet& Set) {
    TDataCursor& cursor = NewCursor();
    cursor.ValidateTableDefinitions(Set.LocaleID, Set.Encrypted, Set.Password, Set.PageSize,
                                    Set.BlobBlockSize,
                                    static_cast<std::uint16_t>(Set.Fields.size()), Set.Fields,
                                    Set.IndexCount, Set.Indexes, false);
  }

  // The last argument is false, so the table is left closed and a later cursor can open, rename or
  // delete it. Set is passed on as it is and may come back changed, which is why callers use a new
  // set for each call.
  void Create(TDefinitionSet& Set, bool Overwrite = false, const std::string& Table = "items") {
    TDataCursor& cursor = NewCursor(Table);
    cursor.CreateTable(Set.LocaleID, 1, 0, Set.Encrypted, Set.Password, "", Set.PageSize,
                       Set.BlobBlockSize, 0, nullptr, TCharSet{}, TCharSet{}, Overwrite,
                       static_cast<std::uint16_t>(Set.Fields.size()), Set.Fields, Set.IndexCount,
                       Set.Indexes, false);
  }

  bool TableFileExists(const std::string& Name) {
    return std::filesystem::exists(std::filesystem::path(Folder) / (Name + ".dat"));
  }
};

// One fault and its answer: Change spoils a default TDefinitionSet, and Code is what validation
// must then report.
struct TRejectCase {
  const char* Label;
  std::function<void(TDefinitionSet&)> Change;
  std::uint16_t Code;
};

TEST_F(CursorCreateTest, RejectsBadDefinitionsWithTheirCodes) {
  const std::string long_password(129, 'p');
  const std::vector<TRejectCase> cases = {
      {"blank password", [](TDefinitionSet& s) { s.Encrypted = true; s.Password = "   "; },
       ROVIDA_INVALIDPASSWORD},
      {"long password", [&](TDefinitionSet& s) { s.Encrypted = true; s.Password = long_password; },
       ROVIDA_INVALIDPASSWORD},
      {"unknown locale", [](TDefinitionSet& s) { s.LocaleID = 0x7FFF0; }, ROVIDA_CANNOTLOADLDDRV},
      {"no fields", [](TDefinitionSet& s) { s.Fields.clear(); }, ROVIDA_FLDLIMIT},
      {"small pages", [](TDefinitionSet& s) { s.PageSize = 1016; }, ROVIDA_INDEXLIMIT},
      {"large pages", [](TDefinitionSet& s) { s.PageSize = 16392; }, ROVIDA_INDEXLIMIT},
      {"31 indexes", [](TDefinitionSet& s) { s.IndexCount = 31; }, ROVIDA_INDEXLIMIT},
      {"small blocks", [](TDefinitionSet& s) { s.BlobBlockSize = 56; }, ROVIDA_BLOBLIMIT},
      {"65536 blocks", [](TDefinitionSet& s) { s.BlobBlockSize = 65536; }, ROVIDA_BLOBLIMIT},
      {"RecordID in other case", [](TDefinitionSet& s) { s.Fields[0].FieldName = "recordid"; },
       ROVIDA_INVALIDFIELDNAME},
      {"RecordHash", [](TDefinitionSet& s) { s.Fields[0].FieldName = " RECORDHASH "; },
       ROVIDA_INVALIDFIELDNAME},
      {"blank name", [](TDefinitionSet& s) { s.Fields[0].FieldName = "  "; },
       ROVIDA_INVALIDFIELDNAME},
      {"digit first", [](TDefinitionSet& s) { s.Fields[0].FieldName = "1Code"; },
       ROVIDA_INVALIDFIELDNAME},
      {"same name", [](TDefinitionSet& s) { s.Fields[1].FieldName = "CODE "; },
       ROVIDA_INVALIDFIELDNAME},
      {"same number", [](TDefinitionSet& s) { s.Fields[1].FieldNum = 1; }, ROVIDA_INVALIDFLDTYPE},
      {"type 0", [](TDefinitionSet& s) { s.Fields[0].DataType = 0; }, ROVIDA_INVALIDFLDTYPE},
      {"unknown type", [](TDefinitionSet& s) { s.Fields[0].DataType = 13; },
       ROVIDA_INVALIDFLDTYPE},
      {"text length 0", [](TDefinitionSet& s) { s.Fields[1].Length = 0; }, ROVIDA_INVALIDFLDTYPE},
      {"text length 513", [](TDefinitionSet& s) { s.Fields[1].Length = 513; },
       ROVIDA_INVALIDFLDTYPE},
      {"wide length 257",
       [](TDefinitionSet& s) {
         // Length 257 is accepted for a plain string, where 512 still passes; it is the wide
         // subtype that makes it too long.
         s.Fields[1].SubType = kSubTypeWideChar;
         s.Fields[1].Length = 257;
       },
       ROVIDA_INVALIDFLDTYPE},
      {"bad default", [](TDefinitionSet& s) { s.Fields[0].Default = "twelve"; },
       ROVIDA_INVALIDVCHKSTRUCT},
      {"bad maximum", [](TDefinitionSet& s) { s.Fields[0].Maximum = "1.5.5"; },
       ROVIDA_INVALIDVCHKSTRUCT},
      {"compressed integer", [](TDefinitionSet& s) { s.Fields[0].Compression = 1; },
       ROVIDA_INVALIDFLDTYPE},
      {"compression 10", [](TDefinitionSet& s) { s.Fields[2].Compression = 10; },
       ROVIDA_INVALIDFLDTYPE},
      {"expression field", [](TDefinitionSet& s) { s.Fields[0].ExpressionField = true; },
       ROVIDA_INVALIDFLDTYPE},
      {"record past 64 KB",
       [](TDefinitionSet& s) {
         // A string of length L takes L + 2 record bytes and the first field starts at offset 25,
         // so 130 fields of 512 reach 25 + 130 * 514 = 66845 bytes, past 65536.
         s.Fields.clear();
         // Each field gets its own number and name, so that no duplicate check can answer in place
         // of the size check.
         for (std::int16_t i = 1; i <= 130; ++i)
           s.Fields.push_back(Field(i, "F" + std::to_string(i), kDataTypeString, 0, 512));
       },
       ROVIDA_RECTOOBIG},
      {"unknown key field",
       [](TDefinitionSet& s) { s.Indexes[0] = Index("", {9}); }, ROVIDA_INVALIDIDXDESC},
      {"BLOB key field",
       [](TDefinitionSet& s) {
         s.IndexCount = 1;
         // Field 3 is Notes, the memo, which cannot be part of an ordinary key. The text index
         // does accept it, as SizesKeys shows.
         s.Indexes[1] = Index("ByNotes", {3});
       },
       ROVIDA_SEARCHCOLREQD},
      {"gap in key fields",
       [](TDefinitionSet& s) {
         s.IndexCount = 1;
         // The first 0 ends the key, so the 2 behind it is a field after the end. Fields 1 and 2
         // are both valid key fields, which leaves the gap as the only fault.
         s.Indexes[1] = Index("ByCode", {1, 0, 2});
       },
       ROVIDA_INVALIDIDXDESC},
      {"gap before the last key slot",
       [](TDefinitionSet& s) {
         s.IndexCount = 1;
         s.Indexes[1] = Index("ByCode", {1});
         // The stray field sits in the very last place, with zeros between it and field 1. A check
         // that stopped at the first 0, or one place early, would let it through.
         s.Indexes[1].KeyFields[kMaxKeyFields - 1] = 2;
       },
       ROVIDA_INVALIDIDXDESC},
      {"gap in the text index",
       [](TDefinitionSet& s) { s.Indexes[kTextIndexPos].KeyFields[kMaxKeyFields - 1] = 2; },
       ROVIDA_INVALIDIDXDESC},
      {"bad index name",
       [](TDefinitionSet& s) {
         s.IndexCount = 1;
         s.Indexes[1] = Index("9Code", {1});
       },
       ROVIDA_INVALIDINDEXNAME},
      {"same index name",
       [](TDefinitionSet& s) {
         s.IndexCount = 2;
         s.Indexes[1] = Index("ByCode", {1});
         // Trimmed and compared without case, this is ByCode again. It is keyed on another field,
         // so the name alone makes the two indexes clash.
         s.Indexes[2] = Index(" bycode", {2});
       },
       ROVIDA_INDEXEXISTS},
      {"text index on integer",
       [](TDefinitionSet& s) { s.Indexes[kTextIndexPos].KeyFields[0] = 1; },
       ROVIDA_SEARCHCOLREQD},
      {"text index on unknown field",
       [](TDefinitionSet& s) { s.Indexes[kTextIndexPos].KeyFields[0] = 8; },
       ROVIDA_INVALIDIDXDESC},
  };
  // The set is built anew for each case, so the fault of one case cannot reach the next.
  for (const TRejectCase& c : cases) {
    TDefinitionSet set;
    c.Change(set);
    // ErrorCodeOf gives 0 when nothing is thrown, so a definition accepted by mistake shows up as
    // 0 against the expected code, with the label naming the case.
    EXPECT_EQ(ErrorCodeOf([&] { Validate(set); }), c.Code) << c.Label;
  }
}

// Plain ASCII names are told apart by their letters; a name with accents
// is still weighed by the collation, which passes over them.
TEST_F(CursorCreateTest, FieldNamesWithAccentsAreComparedByTheCollation) {
  // Byte E7 is a c with cedilla in the Western single-byte code pages. Against PRECO it differs by
  // case and accent alone and counts as the same name; Precos has one letter more and does not.
  // Code and Cod show that a shared beginning is not enough.
  const struct {
    const char* First;
    const char* Second;
    bool Same;
  } cases[] = {{"Pre\xE7o", "PRECO", true}, {"Pre\xE7o", "Precos", false}, {"Code_1", "CODE_1", true},
               {"Code_1", "Code_2", false}, {"Code", "Cod", false}};
  for (const auto& c : cases) {
    TDefinitionSet set;
    set.Fields[0].FieldName = c.First;
    set.Fields[1].FieldName = c.Second;
    // Two equal names are refused as an invalid field name; a pair that differs must pass the
    // whole validation.
    EXPECT_EQ(ErrorCodeOf([&] { Validate(set); }), c.Same ? ROVIDA_INVALIDFIELDNAME : 0) << c.First << " " << c.Second;
  }
}

TEST_F(CursorCreateTest, ChecksRunInTheirOrder) {
  // A bad password is reported before bad fields, bad fields before bad
  // indexes.
  TDefinitionSet set;
  // The set now has three faults at once: encryption with no password given, a reserved field name
  // and an index on field 9, which does not exist. The code returned tells which check ran first.
  set.Encrypted = true;
  set.Fields[0].FieldName = "RecordID";
  set.Indexes[0] = Index("", {9});
  EXPECT_EQ(ErrorCodeOf([&] { Validate(set); }), ROVIDA_INVALIDPASSWORD);
  // Without encryption the missing password is no longer an error, so the next fault in order
  // comes up. The index is still wrong, yet the field name is what gets reported.
  set.Encrypted = false;
  EXPECT_EQ(ErrorCodeOf([&] { Validate(set); }), ROVIDA_INVALIDFIELDNAME);
}

TEST_F(CursorCreateTest, NormalisesFieldDefinitions) {
  TDefinitionSet set;
  // Two blanks and 61 letters. Blanks are trimmed before the name is cut to 60 characters; cutting
  // first would leave only 58 letters.
  set.Fields[0].FieldName = "  " + std::string(61, 'C');
  // An integer has neither length nor decimals, so both values are reset to 0 instead of being
  // refused.
  set.Fields[0].Length = 99;
  set.Fields[0].Decimals = 3;
  Validate(set);
  EXPECT_EQ(set.Fields[0].FieldName, std::string(60, 'C'));
  EXPECT_EQ(set.Fields[0].Length, 0);
  EXPECT_EQ(set.Fields[0].Decimals, 0);
  // Fields begin at offset 25. The integer takes 4 + 1 bytes, which puts Name at 30, and the text
  // of 40 takes 42, which puts Notes at 72.
  EXPECT_EQ(set.Fields[0].Offset, 25);
  EXPECT_EQ(set.Fields[1].Offset, 25 + 4 + 1);
  EXPECT_EQ(set.Fields[2].Offset, 25 + 5 + 42);
}

TEST_F(CursorCreateTest, SizesKeys) {
  TDefinitionSet set;
  set.IndexCount = 2;
  set.Indexes[1] = Index(" ByCode ", {1}, true);
  // The same key field as ByCode but not unique, which shows what duplicates cost: the key grows
  // from 5 to 9 bytes.
  set.Indexes[2] = Index("ByCodeDup", {1});
  // The text index takes the string and the memo. It is not counted in IndexCount, which stays at
  // 2.
  set.Indexes[kTextIndexPos].KeyFields[0] = 2;
  set.Indexes[kTextIndexPos].KeyFields[1] = 3;
  Validate(set);
  // An empty primary slot is the RecordID index.
  EXPECT_TRUE(IsAutoPrimaryIndex(set.Indexes[0]));
  EXPECT_EQ(set.Indexes[0].KeySize, 5);
  EXPECT_EQ(set.Indexes[1].IndexName, "ByCode");
  EXPECT_EQ(set.Indexes[1].KeySize, 5);
  EXPECT_EQ(set.Indexes[2].KeySize, 9);
  EXPECT_EQ(set.Indexes[2].KeyFieldCount, 1);
  const TIndexDefinition& text = set.Indexes[kTextIndexPos];
  // The caller set only the key fields of the text index; its name, key size, compression and
  // statistics flag are filled in by validation.
  EXPECT_EQ(text.IndexName, "Sys Text");
  EXPECT_EQ(text.KeySize, 68);
  EXPECT_EQ(text.KeyCompressionType, 3);
  EXPECT_TRUE(text.NoKeyStatistics);
  EXPECT_EQ(text.KeyFieldCount, 2);
}

TEST_F(CursorCreateTest, KeysMustLeaveRoomForThreeAPage) {
  // Three text fields of lengths a, b, c take a + b + c + 6 key bytes.
  auto set_with = [](std::uint16_t a, std::uint16_t b, std::uint16_t c) {
    TDefinitionSet set;
    set.Fields = {Field(1, "A", kDataTypeString, 0, a), Field(2, "B", kDataTypeString, 0, b),
                  Field(3, "C", kDataTypeString, 0, c)};
    set.Indexes[0] = Index("", {1, 2, 3});
    return set;
  };
  // 452 + 452 + 451 + 6 = 1361, and three such keys fill the 4083 bytes exactly. One byte more
  // needs 3 * 1362 = 4086 and no longer fits.
  TDefinitionSet fits = set_with(452, 452, 451);  // 1361 = (4096 - 13) div 3
  EXPECT_EQ(ErrorCodeOf([&] { Validate(fits); }), 0);
  EXPECT_EQ(fits.Indexes[0].KeySize, 1361);
  TDefinitionSet too_big = set_with(452, 452, 452);
  EXPECT_EQ(ErrorCodeOf([&] { Validate(too_big); }), ROVIDA_INVALIDKEY);

  // 4107 bytes is over the limit whatever the page size.
  TDefinitionSet set;
  // On this page size (16384 - 13) div 3 = 5457 bytes would be allowed, so a refusal at 4107 comes
  // from the separate limit on the key itself.
  set.PageSize = 16384;
  set.Fields.clear();
  // Seven fields of 512 and one of 507, with 2 bytes added for each: 3584 + 507 + 16 = 4107.
  for (std::int16_t i = 1; i <= 8; ++i)
    set.Fields.push_back(Field(i, "F" + std::to_string(i), kDataTypeString, 0, i == 8 ? 507 : 512));
  set.IndexCount = 1;
  // The index is unique, so the 4 bytes a key with duplicates takes do not enter the sum.
  set.Indexes[1] = Index("Wide", {1, 2, 3, 4, 5, 6, 7, 8}, true);
  EXPECT_EQ(ErrorCodeOf([&] { Validate(set); }), ROVIDA_INVALIDKEY);
  // The same set is validated again after a failure, with only this length changed; 4106 is the
  // largest key accepted.
  set.Fields[7].Length = 506;
  EXPECT_EQ(ErrorCodeOf([&] { Validate(set); }), 0);
  EXPECT_EQ(set.Indexes[1].KeySize, 4106);
}

TEST_F(CursorCreateTest, MaxPageSizeFollowsTheLargestKey) {
  auto page_for = [](std::uint16_t Length) {
    // A text field of length L has a key of L + 2 bytes.
    std::vector<TFieldDefinition> fields = {Field(1, "A", kDataTypeString, 0, Length)};
    TIndexSlots indexes{};
    // Unique again, so the key is exactly L + 2 bytes; duplicates would add 4 and shift every
    // limit below.
    indexes[1] = Index("ByA", {1}, true);
    return TDataCursor::GetMaxPageSize(1, fields, indexes, 1);
  };
  // Lengths 254 and 255 give keys of 256 and 257 bytes, and 510 and 511 give 512 and 513. A 4096
  // page therefore serves keys up to 256 bytes and an 8192 page keys up to 512.
  EXPECT_EQ(page_for(254), 4096);
  EXPECT_EQ(page_for(255), 8192);
  EXPECT_EQ(page_for(510), 8192);
  EXPECT_EQ(page_for(511), 16384);
}

TEST_F(CursorCreateTest, CreatesRenamesAndDeletesTables) {
  TDefinitionSet set;
  set.PageSize = 1020;  // raised to 1024
  Create(set);
  EXPECT_TRUE(TableFileExists("items"));

  TDataCursor& cursor = NewCursor();
  cursor.OpenCursor();
  EXPECT_EQ(cursor.IndexPageSize(), 1024);
  EXPECT_EQ(cursor.FieldCount(), 3);
  EXPECT_TRUE(cursor.AutoPrimaryIndex());
  // The automatic RecordID index is present but not counted as an index here.
  EXPECT_EQ(cursor.IndexCount(), 0);
  // Maintenance that needs a closed cursor.
  EXPECT_EQ(ErrorCodeOf([&] { cursor.DeleteTable(); }), ROVIDA_TABLEOPEN);
  EXPECT_EQ(ErrorCodeOf([&] { cursor.RenameTable("goods"); }), ROVIDA_TABLEOPEN);
  // Renaming and deleting are refused while the table is open, and the calls further down use this
  // same cursor.
  cursor.CloseCursor();

  TDefinitionSet again;
  // Without Overwrite an existing table is left alone and reported; the same definitions with
  // Overwrite replace it.
  EXPECT_EQ(ErrorCodeOf([&] { Create(again); }), ROVIDA_TABLEEXISTS);
  TDefinitionSet replacing;
  EXPECT_EQ(ErrorCodeOf([&] { Create(replacing, true); }), 0);

  cursor.RenameTable("goods");
  EXPECT_FALSE(TableFileExists("items"));
  EXPECT_TRUE(TableFileExists("goods"));
  // Renaming moves the files but not the cursor, which still names items. It has to be pointed at
  // goods before DeleteTable, or it would look for a table that is gone.
  EXPECT_EQ(cursor.TableName(), "items");
  cursor.SetTableName("goods");
  cursor.DeleteTable();
  EXPECT_FALSE(TableFileExists("goods"));
}

TEST_F(CursorCreateTest, CreateNeedsExclusiveWritableCursorAndValidSizes) {
  TDefinitionSet set;
  // This cursor is made without NewCursor because that would set it exclusive. Everything else in
  // the call is valid, so the access mode is the only reason to refuse.
  TDataCursor& shared = TDataCursor::Create(*Directory);
  shared.SetTableName("items");
  EXPECT_EQ(ErrorCodeOf([&] {
              shared.CreateTable(1046, 1, 0, false, "", "", 4096, 512, 0, nullptr, TCharSet{},
                                 TCharSet{}, false, 3, set.Fields, 0, set.Indexes, false);
            }),
            ROVIDA_NEEDEXCLACCESS);
  TDefinitionSet small_pages;
  small_pages.PageSize = 1013;  // raised to 1016, still too small
  EXPECT_EQ(ErrorCodeOf([&] { Create(small_pages); }), ROVIDA_INDEXLIMIT);
  // Neither refusal may leave a data file behind.
  EXPECT_FALSE(TableFileExists("items"));
}

TEST_F(CursorCreateTest, LeaveOpenKeepsTheCursorOnTheNewTable) {
  TDefinitionSet set;
  set.IndexCount = 1;
  set.Indexes[1] = Index("ByName", {2});
  TDataCursor& cursor = NewCursor();
  // The last argument, true, leaves the cursor open on the new table, so no OpenCursor follows.
  cursor.CreateTable(1046, 1, 0, false, "", "", 4096, 512, 0, nullptr, TCharSet{}, TCharSet{},
                     false, 3, set.Fields, 1, set.Indexes, true);
  ASSERT_TRUE(cursor.IsOpen());
  EXPECT_EQ(cursor.IndexCount(), 1);
  // Index names are found without regard to case, and the position is the slot number in the
  // definitions, here 1.
  cursor.SetIndexName("byname");
  EXPECT_EQ(cursor.IndexPos(), 1);
  // The text of 40 takes 42 key bytes, and the index is not unique, which adds 4.
  EXPECT_EQ(cursor.KeySize(), 42 + 4);
  EXPECT_EQ(ErrorCodeOf([&] { cursor.SetIndexName("Missing"); }), ROVIDA_INVALIDINDEXNAME);
  cursor.SetIndexName("");
  EXPECT_EQ(cursor.IndexPos(), 0);
  cursor.CloseCursor();
}

}  // namespace
}  // namespace rovida
