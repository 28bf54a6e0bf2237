// The full-text index of a table: which words of string and memo fields
// become keys under the word rules, how appends, modifies and deletes keep
// the keys in step, TEXTSEARCH and TEXTOCCURS on single values, the
// engine's text filter hooks, and the repair check and rebuild of a
// record's words.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cstring>
#include <ostream>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "tests/engine/cursor/cursor_folder_fixture.h"
#include "engine/core/storage/data_record.h"
#include "engine/core/storage/index_page.h"
#include "engine/core/text/key_bytes.h"
#include "engine/core/text/text_index_defaults.h"
#include "engine/cursor/records/blob_buffer.h"

namespace rovida {
namespace {

using testing_support::CursorFolderTest;
using testing_support::MakeField;
using testing_support::NumberFields;

// Runs each test on a fresh four-field table and compares the complete set of keys, read straight
// from the index pages, with a set written out by hand, so a leftover key fails a test just as a
// missing one does. Open comes first, since it creates the cursor and sizes the one record buffer
// that Append, Seek, PutTitle and PutMemo share. The tests then append, modify or delete through
// the cursor, and Keys walks the index tree to show what is left. The field constants are the
// 1-based places of the fields in Open's list, so the two must change together.
constexpr std::uint16_t kCode = 1;
constexpr std::uint16_t kTitle = 2;  // string, indexed
constexpr std::uint16_t kNotes = 3;  // memo, indexed
constexpr std::uint16_t kOther = 4;  // string, not indexed

// One key of the full-text index: field, word and the record it names.
struct TWordKey {
  std::uint16_t Field = 0;
  std::string Word;
  std::int32_t RecordNumber = 0;
  // The defaulted comparison goes field, word, record number. It supplies the order std::set needs
  // as well as the equality EXPECT_EQ uses on whole sets.
  auto operator<=>(const TWordKey&) const = default;
};
using TWordKeys = std::set<TWordKey>;

// GoogleTest finds this by argument-dependent lookup, so a failed set comparison prints keys such
// as 2:CAT@1 instead of raw bytes.
void PrintTo(const TWordKey& Key, std::ostream* Out) {
  *Out << Key.Field << ":" << Key.Word << "@" << Key.RecordNumber;
}

TCharSet Chars(const std::string& Members) {
  TCharSet set;
  // The cast keeps bytes above 127 from turning into negative values where char is signed.
  for (const char c : Members) set.Include(static_cast<unsigned char>(c));
  return set;
}

// ASCII letters only: digits and accented letters are left out, which is why "x1y" becomes XY in
// the test that uses this set.
TCharSet Letters() {
  TCharSet set;
  set.IncludeRange('A', 'Z');
  set.IncludeRange('a', 'z');
  return set;
}

// Installs engine hooks for one test and removes them on every exit.
class THookGuard {
 public:
  THookGuard(pTextIndexFilterCallback Filter, pTextIndexTokenFilterCallback Token) {
    // The hooks belong to the engine, not to a cursor, so one left installed would also filter the
    // words of later tests.
    GetDataEngine().SetTextIndexFilterCallback(0, Filter);
    GetDataEngine().SetTextIndexTokenFilterCallback(0, Token);
  }
  // Runs as well when a failed ASSERT returns early from the test body.
  ~THookGuard() {
    GetDataEngine().SetTextIndexFilterCallback(0, nullptr);
    GetDataEngine().SetTextIndexTokenFilterCallback(0, nullptr);
  }
  // A copy would remove the hooks in its own destructor while the first guard is still meant to
  // hold them.
  THookGuard(const THookGuard&) = delete;
  THookGuard& operator=(const THookGuard&) = delete;
};

class CursorTextIndexTest : public CursorFolderTest {
 protected:
  void TearDown() override {
    // Cursor is null when a test never opened one, or destroyed its own and reset the pointer. It
    // has to go before the base fixture is torn down.
    if (Cursor != nullptr) Cursor->Destroy();
    CursorFolderTest::TearDown();
  }

  // Creates and opens the table; empty sets keep the engine's defaults.
  void Open(const std::vector<std::string>* StopWords = nullptr, const TCharSet& Space = {},
            const TCharSet& Include = {}) {
    std::vector<TFieldDefinition> fields = {
        MakeField("Code", kDataTypeInteger), MakeField("Title", kDataTypeString, 0, 120),
        MakeField("Notes", kDataTypeBlob, kSubTypeMemo), MakeField("Other", kDataTypeString, 0, 40)};
    NumberFields(fields);
    // Slot 0 is the unique primary index on Code, so every appended record needs a code of its
    // own. In the text index slot the key fields are not parts of one combined key: each names a
    // field whose words get keys of their own.
    std::array<TIndexDefinition, kIndexDefinitionSlots> indexes{};
    indexes[0].KeyUnique = true;
    indexes[0].KeyFields[0] = kCode;
    indexes[kTextIndexPos].KeyFields[0] = kTitle;
    indexes[kTextIndexPos].KeyFields[1] = kNotes;
    // A null StopWords passes a null list on to CreateTable, which selects the default words. An
    // empty vector would still pass a list, only one without words.
    TLocaleStringList stop;
    if (StopWords != nullptr)
      for (const std::string& word : *StopWords) stop.Add(word);
    Cursor = &TDataCursor::Create(*Directory);
    Cursor->SetTableName("articles");
    Cursor->SetExclusive(true);
    Cursor->CreateTable(1046, 1, 0, false, "", "", 4096, 512, 0, StopWords ? &stop : nullptr, Space,
                        Include, false, static_cast<std::uint16_t>(fields.size()), fields, 0, indexes,
                        false);
    // Exclusive use covers the creation only; it is switched off before the open that the tests
    // work on.
    Cursor->SetExclusive(false);
    Cursor->OpenCursor();
    // The size is asked for once the cursor is open. Using assign also clears what an earlier Open
    // in the same test left in the buffer.
    Record.assign(Cursor->RecordSize(), 0);
  }

  // Replaces the whole memo and leaves its blob open: the caller must free it, but only after
  // AppendRecord or ModifyRecord has used the new text.
  void PutMemo(const std::string& Text) {
    std::int32_t size = 0;
    Cursor->OpenBlob(kNotes, Record.data(), kBlobOpenWrite, false, false, size);
    // Without the truncation a shorter text could keep the tail of the old one: "red blue" (8
    // bytes) written over "red green" (9 bytes) would end as "red bluen".
    Cursor->TruncateBlob(kNotes, Record.data(), false, 0);
    Cursor->PutBlob(kNotes, Record.data(), false, 0, Text.data(), static_cast<std::int32_t>(Text.size()));
  }

  void PutTitle(const std::string& Text) {
    // Empty text is passed as a null pointer, which makes the field NULL instead of storing an
    // empty string.
    Cursor->PutField(kTitle, Record.data(), Text.empty() ? nullptr : Text.c_str());
  }

  // Appends a record; a memo of nullptr is left NULL. Answers its number.
  std::int32_t Append(std::int32_t Code, const std::string& Title, const char* Notes = nullptr,
                      const std::string& Other = {}) {
    // The buffer still holds the previous record, so it is reset first; fields not set below then
    // stay NULL.
    Cursor->InitRecord(Record.data());
    Cursor->PutField(kCode, Record.data(), &Code);
    PutTitle(Title);
    if (!Other.empty()) Cursor->PutField(kOther, Record.data(), Other.c_str());
    if (Notes != nullptr) PutMemo(Notes);
    Cursor->AppendRecord(Record.data());
    // Freed only if PutMemo opened it, and after the append, which still needs the buffered text.
    if (Notes != nullptr) Cursor->FreeBlob(kNotes, Record.data(), false, false);
    // Checked at every append, so a blob left open is reported at the record that caused it.
    EXPECT_EQ(Cursor->OpenBlobCount(), 0u);
    // Read from the buffer after the append, because the number is only known once the record has
    // its place in the file.
    return RecordNo();
  }

  std::int32_t RecordNo() const { return TDataCursor::GetRecordNo(Record.data()); }

  // Reads the record at Rank of the primary index, locked for an edit
  // when asked.
  void Seek(std::int32_t Rank, bool Lock = true) {
    // Rank is a position in the order of Code, not a record number. A failed ASSERT leaves only
    // this helper; the calling test goes on.
    ASSERT_TRUE(Cursor->SetToRecordNumber(Rank));
    ASSERT_EQ(Cursor->GetCurrentRecord(Record.data(), false), 0);
    // The locking read checks the image the caller holds.
    if (Lock) {
      ASSERT_EQ(Cursor->GetCurrentRecord(Record.data(), true), 0);
    }
  }

  // Every key of the full-text index, checked for its layout.
  TWordKeys Keys() {
    // The index in use is put back at the end, so Keys can be called between edits without
    // disturbing a later Seek or index call.
    const std::uint8_t saved = Cursor->IndexPos();
    Cursor->SelectIndex(kTextIndexPos);
    TWordKeys keys;
    // A root page number of 0 means the tree has no pages, and the answer is then the empty set.
    if (const std::int32_t root = Cursor->GetRootPageNumber(); root != 0) Collect(root, keys);
    Cursor->SelectIndex(saved);
    return keys;
  }

  // Walks the tree depth first. Each page taken with GetIndexPage is held while its children are
  // visited and handed back with PutIndexPage at the end.
  void Collect(std::int32_t Number, TWordKeys& Keys) {
    TPage* page = nullptr;
    ASSERT_TRUE(Cursor->GetIndexPage(Number, page));
    // A tree of a single page has a root that is also a leaf, so both page types carry word keys.
    const bool leaf = page->PageType() == kPageTypeLeaf || page->PageType() == kPageTypeRootLeaf;
    // Key positions on a page count from 1, so the last one is included.
    for (std::int32_t k = 1; k <= page->NumberOfKeys(); ++k) {
      const std::uint8_t* key = page->GetKey(k);
      if (!leaf) {
        // On an inner page the record number slot holds the number of the child page, not of a
        // record.
        Collect(page->GetRecordNumber(k), Keys);
        continue;
      }
      EXPECT_EQ(key[0], 1);
      TWordKey entry;
      // The field number is stored high byte first: bytes 0 and 3 give field 3, the memo.
      entry.Field = static_cast<std::uint16_t>(key[1] << 8 | key[2]);
      // The word takes bytes 3 to 63, zero-padded. The limit of 61 bounds the scan even if no zero
      // follows, and leaves room for the longest word of 60 characters.
      entry.Word.assign(reinterpret_cast<const char*>(key + 3), strnlen(reinterpret_cast<const char*>(key + 3), 61));
      entry.RecordNumber = page->GetRecordNumber(k);
      // The RecordID is the one of the record the key names.
      std::array<std::uint8_t, 4> id{};
      // The ID is turned into its key form first, so the four bytes at 64 to 67 can be compared as
      // they stand.
      IntegerToKeyBytes(RecordIDOf(entry.RecordNumber), id.data());
      EXPECT_EQ(0, std::memcmp(key + 64, id.data(), 4)) << entry.Word;
      // Everything after the ID must be zero up to the full key size.
      for (std::int32_t b = 68; b < Cursor->KeySize(); ++b) EXPECT_EQ(key[b], 0);
      Keys.insert(entry);
    }
    Cursor->PutIndexPage(page);
  }

  // Looks up the ID stored in a record, which is a different value from its record number. The ID
  // is copied out before the borrowed record is given back.
  std::int32_t RecordIDOf(std::int32_t RecordNumber) {
    TRecord* record = nullptr;
    EXPECT_TRUE(Cursor->GetRecordForCursor(RecordNumber, false, 1, record, false));
    const std::int32_t id = TDataCursor::GetRecordID(record->Buffer());
    Cursor->PutRecordForCursor(record);
    return id;
  }

  // Words must be given in upper case, as the index stores them; a word listed twice collapses
  // into one key.
  static TWordKeys WordsOf(std::uint16_t Field, std::int32_t RecordNumber,
                           const std::vector<std::string>& Words) {
    TWordKeys keys;
    for (const std::string& word : Words) keys.insert({Field, word, RecordNumber});
    return keys;
  }

  // Released with Destroy, never with delete.
  TDataCursor* Cursor = nullptr;
  // The one record image that all the helpers fill and that append, modify and delete are given.
  std::vector<std::uint8_t> Record;
};

TEST_F(CursorTextIndexTest, DefaultWordRulesDecideTheKeysOfAStringField) {
  struct Case {
    std::string Text;
    std::vector<std::string> Words;
  };
  const std::string long_word(70, 'q');
  const std::vector<Case> cases = {
      {"the cat and the dog", {"CAT", "DOG"}},          // stop words never indexed
      {"Cat, cat; CAT!", {"CAT"}},                       // one key per word, any case
      {"e-mail_address v2", {"E", "MAIL_ADDRESS", "V2"}},  // '-' separates, '_' and digits stay
      {"\xC9t\xE9 caf\xE9", {"\xC9T\xC9", "CAF\xC9"}},     // accented letters, upper-cased
      {long_word, {std::string(60, 'Q')}},               // words end at 60 characters
      {"the and of", {}},                                // nothing but stop words
      {"", {}}};                                         // NULL
  Open();
  // The expected keys of all cases pile up and are compared once at the end. CAT appears in
  // several cases, and the record number keeps those keys apart.
  TWordKeys expected;
  for (std::size_t i = 0; i < cases.size(); ++i) {
    // The loop index doubles as the unique code.
    const std::int32_t number = Append(static_cast<std::int32_t>(i), cases[i].Text);
    const TWordKeys words = WordsOf(kTitle, number, cases[i].Words);
    expected.insert(words.begin(), words.end());
  }
  EXPECT_EQ(Keys(), expected);
}

TEST_F(CursorTextIndexTest, TableParametersChooseStopWordsSpacesAndKeptCharacters) {
  // Only blanks separate; letters and '-' are kept; anything else is
  // skipped inside a word without ending it.
  const std::vector<std::string> stop = {"DOG"};
  TCharSet include = Letters();
  include.Include('-');
  Open(&stop, Chars(" "), include);
  struct Case {
    std::string Text;
    std::vector<std::string> Words;
  };
  const std::vector<Case> cases = {{"hot-dog dog", {"HOT-DOG"}},
                                   {"ca.t x1y", {"CAT", "XY"}},
                                   {"the,cat", {"THECAT"}},
                                   {"a  b", {"A", "B"}}};
  TWordKeys expected;
  for (std::size_t i = 0; i < cases.size(); ++i) {
    const std::int32_t number = Append(static_cast<std::int32_t>(i), cases[i].Text);
    const TWordKeys words = WordsOf(kTitle, number, cases[i].Words);
    expected.insert(words.begin(), words.end());
  }
  EXPECT_EQ(Keys(), expected);
  // The parameters outlive the cursor.
  Cursor->CloseCursor();
  Cursor->OpenCursor();
  // Holds only if '-' is still a kept character after the reopen.
  EXPECT_TRUE(Cursor->TextSearch(kTitle, "Title", "hot-dog", 7, "a hot-dog stand", 15));
  // True although the value has no dog: DOG is a stop word here, so the search has no word left to
  // demand. Had the list been lost on reopening, this would answer false.
  EXPECT_TRUE(Cursor->TextSearch(kTitle, "Title", "dog", 3, "a cat", 5));
}

// Tables made without stop words of their own get every default word, in
// the order a list of the cursor's locale keeps them, and find them again
// when opened anew (the default list is sorted once per locale and shared).
TEST_F(CursorTextIndexTest, TablesMadeWithTheDefaultWordsHoldEveryOneOfThem) {
  // Copies the words in list order, so the comparisons below check the order as well as the
  // content.
  auto words_of = [](const TLocaleStringList& List) {
    std::vector<std::string> words;
    for (int i = 0; i < List.Count(); ++i) words.push_back(List.Strings(i));
    return words;
  };
  auto expected = [&](std::int32_t LocaleID) {
    TLocaleStringList list;
    // The locale is set before any word is added, because it decides where each word is sorted in.
    list.SetLocaleID(LocaleID);
    for (const std::string_view word : kDefaultTextIndexStopWords) list.Add(std::string(word));
    return words_of(list);
  };
  // The second round creates the table anew, after the first has already used the shared default
  // list.
  for (int round = 0; round < 2; ++round) {
    Open();
    // The count is checked against the source array too, since a word lost from both lists would
    // go unnoticed in the comparison alone.
    EXPECT_EQ(words_of(Cursor->TextStopWords()).size(), kDefaultTextIndexStopWords.size());
    EXPECT_EQ(words_of(Cursor->TextStopWords()), expected(Cursor->LocaleID())) << round;
    Cursor->CloseCursor();
    Cursor->OpenCursor();
    EXPECT_EQ(words_of(Cursor->TextStopWords()), expected(Cursor->LocaleID())) << round;
    const std::int32_t number = Append(1, "the cat and the dog");
    EXPECT_EQ(Keys(), WordsOf(kTitle, number, {"CAT", "DOG"})) << round;
    Cursor->CloseCursor();
    // The table must be gone before the next round can create it under the same name.
    Cursor->DeleteTable();
    Cursor->Destroy();
    // Keeps TearDown from destroying the cursor a second time.
    Cursor = nullptr;
  }
}

TEST_F(CursorTextIndexTest, MemoAndStringWordsAreIndexedButOtherFieldsAreNot) {
  Open();
  // BANANA stands only in the field that is not indexed, so it must produce no key.
  const std::int32_t first = Append(1, "red apple", "green pear and plum", "banana");
  // RED and PLUM also occur in the first record, yet each pairing of field and record has its own
  // key.
  const std::int32_t second = Append(2, "", "red plum");
  TWordKeys expected = WordsOf(kTitle, first, {"RED", "APPLE"});
  for (const TWordKeys& part : {WordsOf(kNotes, first, {"GREEN", "PEAR", "PLUM"}),
                                WordsOf(kNotes, second, {"RED", "PLUM"})})
    expected.insert(part.begin(), part.end());
  EXPECT_EQ(Keys(), expected);
}

TEST_F(CursorTextIndexTest, ModifyExchangesOnlyTheChangedWords) {
  Open();
  // Title and memo start with the same words, so taking GREEN out of one field must leave the
  // other field's GREEN alone.
  const std::int32_t number = Append(1, "red green", "red green");
  // A second record with GREEN in its title, which has to survive every step below.
  const std::int32_t other = Append(2, "green", nullptr);
  struct Step {
    std::string Label;
    const char* Title;  // nullptr: unchanged
    const char* Notes;  // nullptr: memo not touched
    std::vector<std::string> TitleWords;
    std::vector<std::string> NoteWords;
  };
  // The steps build on one another: each starts from what the last one stored, and its word lists
  // give the full state afterwards. An empty string clears a field, while nullptr leaves it alone.
  const std::vector<Step> steps = {
      {"memo word replaced", nullptr, "red blue", {"RED", "GREEN"}, {"RED", "BLUE"}},
      {"string word replaced", "red blue", nullptr, {"RED", "BLUE"}, {"RED", "BLUE"}},
      {"string made NULL", "", nullptr, {}, {"RED", "BLUE"}},
      {"memo emptied", nullptr, "", {}, {}},
      {"both filled again", "yellow the", "Blue BLUE sky", {"YELLOW"}, {"BLUE", "SKY"}},
      {"only a stop word added", "yellow the and", nullptr, {"YELLOW"}, {"BLUE", "SKY"}}};
  for (const Step& s : steps) {
    SCOPED_TRACE(s.Label);
    // The stored record is read again and locked before each change, so the buffer holds the old
    // title when the new one is put in.
    Seek(1);
    if (s.Title != nullptr) PutTitle(s.Title);
    if (s.Notes != nullptr) PutMemo(s.Notes);
    Cursor->ModifyRecord(Record.data());
    if (s.Notes != nullptr) Cursor->FreeBlob(kNotes, Record.data(), false, false);
    TWordKeys expected = WordsOf(kTitle, number, s.TitleWords);
    for (const TWordKeys& part : {WordsOf(kNotes, number, s.NoteWords), WordsOf(kTitle, other, {"GREEN"})})
      expected.insert(part.begin(), part.end());
    EXPECT_EQ(Keys(), expected);
  }
}

TEST_F(CursorTextIndexTest, ModifyOfAMemoReadBackFromTheFileTakesItsOldWordsOut) {
  Open();
  const std::int32_t number = Append(1, "", "red green");
  // A fresh cursor reads the memo from the file, not from a buffer.
  Cursor->CloseCursor();
  Cursor->OpenCursor();
  Seek(1);
  // GREEN has to be found in the stored memo, as the buffer now holds only the new text. RED is in
  // both versions and must keep its key.
  PutMemo("red blue");
  Cursor->ModifyRecord(Record.data());
  Cursor->FreeBlob(kNotes, Record.data(), false, false);
  EXPECT_EQ(Keys(), WordsOf(kNotes, number, {"RED", "BLUE"}));
}

TEST_F(CursorTextIndexTest, DeleteRemovesTheWordsOfStringsAndSavedMemos) {
  Open();
  Append(1, "red apple", "green pear");
  // RED and PEAR are shared with the record about to be deleted, so removing by word alone would
  // take these keys too.
  const std::int32_t kept = Append(2, "red plum", "pear");
  Cursor->CloseCursor();
  Cursor->OpenCursor();
  Seek(1, false);
  Cursor->DeleteRecord(Record.data());
  TWordKeys expected = WordsOf(kTitle, kept, {"RED", "PLUM"});
  const TWordKeys notes = WordsOf(kNotes, kept, {"PEAR"});
  expected.insert(notes.begin(), notes.end());
  EXPECT_EQ(Keys(), expected);
  // The freed slot is taken again: only the new record's words name it.
  const std::int32_t reused = Append(3, "blue", nullptr);
  expected.insert({kTitle, "BLUE", reused});
  EXPECT_EQ(Keys(), expected);
}

TEST_F(CursorTextIndexTest, TextSearchNeedsEveryWordOfTheSearch) {
  Open();
  struct Case {
    std::string Search;
    std::string Value;
    bool Found;
  };
  // Words of the search that are stop words demand nothing, so "the" is found even in "a dog". A
  // lone "*" does demand a word: it matches "cat" but not an empty value, whereas an empty search
  // matches anything.
  const std::vector<Case> cases = {{"ca*", "the cat", true},
                                   {"cat dog", "the cat", false},
                                   {"cat", "the cat", true},
                                   {"CAT", "the Cat", true},
                                   {"the", "the cat", true},
                                   {"the", "a dog", true},   // a stop word alone
                                   {"", "anything", true},   // empty search
                                   {"do*", "the cat", false},
                                   {"ca", "the cat", false},  // a whole word, not a beginning
                                   {"cat* dog", "cattle dog", true},
                                   {"*", "cat", true},
                                   {"*", "", false},
                                   {"cat", "", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Search + " in " + c.Value);
    EXPECT_EQ(c.Found, Cursor->TextSearch(kTitle, "Title", c.Search.data(),
                                          static_cast<std::int32_t>(c.Search.size()), c.Value.data(),
                                          static_cast<std::int32_t>(c.Value.size())));
  }
}

TEST_F(CursorTextIndexTest, TextOccursCountsEveryOccurrence) {
  Open();
  struct Case {
    std::string Search;
    std::string Value;
    std::int32_t Count;
  };
  // Each search word counts on its own: for "c* cat" in "cat and cow", c* matches cat and cow and
  // cat matches once more, giving 3. A search of stop words alone counts 0, although TextSearch
  // would answer true for it.
  const std::vector<Case> cases = {{"cat", "cat, cat and Cat", 3},
                                   {"c*", "cat and cow", 2},
                                   {"c* cat", "cat and cow", 3},
                                   {"dog", "cat", 0},
                                   {"the", "the the the", 0},  // stop words count nothing
                                   {"a* b*", "apple banana avocado cherry", 3},
                                   {"", "cat", 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Search + " in " + c.Value);
    EXPECT_EQ(c.Count, Cursor->TextOccurs(kTitle, "Title", c.Search.data(),
                                          static_cast<std::int32_t>(c.Search.size()), c.Value.data(),
                                          static_cast<std::int32_t>(c.Value.size())));
  }
}

// Hooks: values of Title lose everything from "<" on; the token SECRET is
// never kept.
bool CutMarkup(std::int32_t, std::string&, std::string& FieldName, std::string& Text) {
  // Without a "<" find returns npos, and substr then keeps the whole text. Other fields pass
  // unchanged, so the memo "<kept>" still yields KEPT.
  if (FieldName == "Title") Text = Text.substr(0, Text.find('<'));
  return true;
}

bool DropSecret(std::int32_t, std::string&, std::string&, std::string& Token, bool& Include) {
  // Works on a copy, so the token itself is not altered and the test holds for any letter case.
  std::string upper = Token;
  std::transform(upper.begin(), upper.end(), upper.begin(), [](unsigned char c) { return std::toupper(c); });
  Include = upper != "SECRET";
  return true;
}

TEST_F(CursorTextIndexTest, FilterHooksShapeTheIndexedAndSearchedWords) {
  Open();
  // Installed after Open and before the first append, so every word indexed here has passed the
  // hooks.
  THookGuard hooks(CutMarkup, DropSecret);
  const std::int32_t number = Append(1, "plain secret words<b>hidden</b>", "secret memo <kept>");
  TWordKeys expected = WordsOf(kTitle, number, {"PLAIN", "WORDS"});
  const TWordKeys notes = WordsOf(kNotes, number, {"MEMO", "KEPT"});
  expected.insert(notes.begin(), notes.end());
  EXPECT_EQ(Keys(), expected);

  // A modify filters both the old and the new value.
  Seek(1);
  // Cut to "plain words now", this differs from the old filtered title by NOW alone; MORE must not
  // appear.
  PutTitle("plain words now<i>more</i>");
  Cursor->ModifyRecord(Record.data());
  expected.insert({kTitle, "NOW", number});
  EXPECT_EQ(Keys(), expected);

  // The value is filtered, the search text is not.
  const std::string value = "plain<b>hidden";
  EXPECT_FALSE(Cursor->TextSearch(kTitle, "Title", "hidden", 6, value.data(), static_cast<std::int32_t>(value.size())));
  EXPECT_TRUE(Cursor->TextSearch(kTitle, "Title", "plain", 5, value.data(), static_cast<std::int32_t>(value.size())));
  // Even a beginning with "*" counts nothing, because HIDDEN lies behind the cut.
  EXPECT_EQ(0, Cursor->TextOccurs(kTitle, "Title", "hid*", 4, value.data(), static_cast<std::int32_t>(value.size())));
}

TEST_F(CursorTextIndexTest, VerifyFindsMissingWordsAndRebuildPutsThemBack) {
  Open();
  const std::int32_t number = Append(1, "red apple", "green pear");
  // A private copy of the record, so the cursor's own can be given back at once while the checks
  // go on with the image.
  std::vector<std::uint8_t> image(Cursor->RecordSize());
  auto read_image = [&] {
    TRecord* record = nullptr;
    ASSERT_TRUE(Cursor->GetRecordForCursor(number, false, 1, record, false));
    std::memcpy(image.data(), record->Buffer(), Cursor->PhysicalRecordSize());
    Cursor->PutRecordForCursor(record);
  };
  read_image();
  EXPECT_TRUE(Cursor->VerifyRecordTextWords(image.data(), number));
  // The same words under another record number are not this record's.
  EXPECT_FALSE(Cursor->VerifyRecordTextWords(image.data(), number + 1));

  const TFieldDefinition notes = *Cursor->GetPhysicalFieldDefinitionByNumber(kNotes);
  // The word calls below name no index, so the text index is made the current one. Keys restores
  // whatever was selected, which keeps it current through the rest of the test.
  Cursor->SelectIndex(kTextIndexPos);
  Cursor->RemoveTextWords(notes, TDataCursor::GetRecordID(image.data()), "pear", 4);
  EXPECT_EQ(Keys(), (TWordKeys{{kTitle, "APPLE", number}, {kTitle, "RED", number}, {kNotes, "GREEN", number}}));
  read_image();
  EXPECT_FALSE(Cursor->VerifyRecordTextWords(image.data(), number));

  // Rebuild after emptying the record's words gives all of them back.
  Cursor->RemoveRecordTextWords(image.data());
  // PEAR is already gone, so GREEN is the memo's last word; with it removed the index must be
  // empty.
  Cursor->RemoveTextWords(notes, TDataCursor::GetRecordID(image.data()), "green", 5);
  EXPECT_TRUE(Keys().size() == 0u);
  Cursor->RebuildRecordTextWords(image.data(), number);
  // The rebuild has to read the memo for its words and must not leave the blob open.
  EXPECT_EQ(Cursor->OpenBlobCount(), 0u);
  read_image();
  EXPECT_TRUE(Cursor->VerifyRecordTextWords(image.data(), number));
  EXPECT_EQ(Keys(), (TWordKeys{{kTitle, "APPLE", number},
                               {kTitle, "RED", number},
                               {kNotes, "GREEN", number},
                               {kNotes, "PEAR", number}}));
}

TEST_F(CursorTextIndexTest, OnlyTheIndexedFieldsAreTextIndexFields) {
  Open();
  // 0 and 99 name no field of the table and must simply answer false.
  const std::vector<std::pair<std::uint16_t, bool>> cases = {
      {kCode, false}, {kTitle, true}, {kNotes, true}, {kOther, false}, {0, false}, {99, false}};
  for (const auto& [field, indexed] : cases) EXPECT_EQ(indexed, Cursor->IsTextIndexField(field)) << field;
}

}  // namespace
}  // namespace rovida
