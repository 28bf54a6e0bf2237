/*
 * Drives TEngineExtensions with and without hooks: splitting text into words, filtering text,
 * custom functions and their definitions, and record triggers. A hook is installed with a client
 * number, which comes back as its first argument. The hooks capture nothing, so what they see
 * leaves them through static variables that are cleared before use. A hook that throws is handled
 * in two ways: the token and text filters fall back to the unfiltered input, while custom
 * functions and triggers let the exception reach the caller. The fixtures build a new
 * TEngineExtensions for each test, so no hook carries over.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/runtime/data_engine.h"
#include "engine/core/runtime/data_session.h"
#include "engine/core/runtime/engine_extensions.h"
#include "engine/core/text/text_index_defaults.h"

namespace rovida {
namespace {

// Sorted, duplicates ignored, case-insensitive: the shape of the
// full-text word list.
class SortedWordList : public TTextIndexWordList {
 public:
  void Clear() override { items.clear(); }
  // Returns the index of the word, new or already listed. A duplicate keeps its first spelling and
  // its stored number: "shop" after "Shop" returns the old index and changes nothing.
  std::int32_t AddObject(const std::string& Word, std::intptr_t Object) override {
    auto at = std::lower_bound(items.begin(), items.end(), Word,
                               [](const auto& item, const std::string& w) { return Less(item.first, w); });
    // lower_bound has already ruled out an entry below Word, so if Word is not below the entry
    // either, the two are equal apart from case.
    if (at != items.end() && !Less(Word, at->first)) return static_cast<std::int32_t>(at - items.begin());
    // Inserting moves later entries up by one, so an index returned earlier may no longer name the
    // same word.
    at = items.insert(at, {Word, Object});
    return static_cast<std::int32_t>(at - items.begin());
  }
  // A negative index turns into a huge unsigned one, so at() throws for it just as for one past
  // the end.
  std::intptr_t GetObject(std::int32_t Index) const override { return items.at(static_cast<std::size_t>(Index)).second; }
  void PutObject(std::int32_t Index, std::intptr_t Object) override {
    items.at(static_cast<std::size_t>(Index)).second = Object;
  }

  std::vector<std::pair<std::string, std::intptr_t>> items;

 private:
  static std::string Upper(std::string s) {
    // toupper is undefined for negative values other than EOF, and bytes from 128 up can be
    // negative in a plain char, hence the cast to unsigned char.
    for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
  }
  static bool Less(const std::string& a, const std::string& b) { return Upper(a) < Upper(b); }
};

using Words = std::vector<std::pair<std::string, std::intptr_t>>;

class EngineExtensionsTest : public ::testing::Test {
 protected:
  // Runs BuildWordList with the default character sets and returns the sorted list. The number
  // beside each word is its position in the text, or its count when occurrences is true.
  Words Split(const std::string& text, bool occurrences, bool partial = false) {
    SortedWordList list;
    // No expected list contains this entry, so every comparison also shows that BuildWordList
    // empties the list first.
    list.items = {{"stale", 9}};
    ext.BuildWordList(table, field, text.data(), static_cast<std::int32_t>(text.size()), list,
                      ext.GetDefaultTextIndexSpaceChars(), ext.GetDefaultTextIndexIncludeChars(), occurrences, partial);
    return list.items;
  }

  TEngineExtensions ext;
  std::string table = "orders";
  std::string field = "notes";
};

TEST_F(EngineExtensionsTest, DefaultParameters) {
  // The word already present must survive: the defaults are appended after it, 1 + 22 = 23 entries
  // with the last at index 22.
  std::vector<std::string> stop_words = {"KEEP"};
  TCharSet space, include;
  ext.GetDefaultTextIndexParams(stop_words, space, include);
  ASSERT_EQ(stop_words.size(), 23u);
  EXPECT_EQ(stop_words[0], "KEEP");
  EXPECT_EQ(stop_words[1], "A");
  EXPECT_EQ(stop_words[22], "WILL");

  // The expected text is in ascending character code, the order in which CharSetToStr lists a set.
  std::string space_chars;
  for (int c = 1; c <= 32; ++c) space_chars += static_cast<char>(c);
  space_chars += "*+,-./:;<=>\\`";
  EXPECT_EQ(CharSetToStr(space), space_chars);

  std::string include_chars = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ_abcdefghijklmnopqrstuvwxyz";
  // Stops at 254: character 255 is not an include character, which the splitting test below relies
  // on.
  for (int c = 128; c <= 254; ++c) include_chars += static_cast<char>(c);
  EXPECT_EQ(CharSetToStr(include), include_chars);
  EXPECT_FALSE(include.Contains(0));
  EXPECT_EQ(space, ext.GetDefaultTextIndexSpaceChars());
  EXPECT_EQ(include, ext.GetDefaultTextIndexIncludeChars());
}

TEST_F(EngineExtensionsTest, SplitsWordsWithPositions) {
  struct Case {
    std::string text;
    bool partial;
    Words words;
  };
  // Positions are zero-based byte offsets of a word's first kept character, so "(alpha)" gives 1.
  // Space characters end a word; characters in neither set are dropped without ending it, so
  // "don't" becomes "dont". The asterisk is a space character, yet stays at the end of a word when
  // partial is set. The row with a zero byte passes its length of 6, since the literal alone would
  // end at that byte, and is split after \x7F so that the c is not read as another hex digit.
  const Case cases[] = {
      {"Hello, world-wide web!", false, {{"Hello", 0}, {"web", 18}, {"wide", 13}, {"world", 7}}},
      {"data*", true, {{"data*", 0}}},
      {"data*", false, {{"data", 0}}},
      {"don't", false, {{"dont", 0}}},
      {"(alpha)", false, {{"alpha", 1}}},
      {"  ab cd", false, {{"ab", 2}, {"cd", 5}}},
      {std::string("a\0b\x7F" "c\xFF", 6), false, {{"abc", 0}}},
      {"", false, {}},
      {"!!! ...", false, {}},
  };
  for (const Case& c : cases) EXPECT_EQ(Split(c.text, false, c.partial), c.words) << c.text;
}

TEST_F(EngineExtensionsTest, CountsOccurrences) {
  EXPECT_EQ(Split("to be or not to be", true), (Words{{"be", 2}, {"not", 1}, {"or", 1}, {"to", 2}}));
  // Spellings that differ only in case share one entry, which keeps the first spelling.
  EXPECT_EQ(Split("Shop shop SHOP", true), (Words{{"Shop", 3}}));
}

TEST_F(EngineExtensionsTest, CutsLongWords) {
  const std::string text = std::string(70, 'x') + " y";
  const Words words = Split(text, false);
  ASSERT_EQ(words.size(), 2u);
  EXPECT_EQ(words[0], (std::pair<std::string, std::intptr_t>{std::string(kMaxTextIndexWordLength, 'x'), 0}));
  // 70 letters and one space put "y" at 71. With only two words in the list, nothing cut from the
  // long word was taken as a word of its own.
  EXPECT_EQ(words[1], (std::pair<std::string, std::intptr_t>{"y", 71}));
}

TEST_F(EngineExtensionsTest, TokenFilterDecidesAndItsEditsAreDropped) {
  static std::vector<std::string> seen;
  seen.clear();
  ext.SetTextIndexTokenFilterCallback(
      77, [](std::int32_t client, std::string& t, std::string& f, std::string& token, bool& include) {
        seen.push_back(std::to_string(client) + ":" + t + "." + f + ":" + token);
        // Decided before the token is overwritten; "changed" must then appear nowhere in the list.
        include = token != "secret";
        token = "changed";
        return true;
      });
  EXPECT_EQ(Split("open secret door", false), (Words{{"door", 12}, {"open", 0}}));
  // The hook sees tokens in text order, while the list above is sorted. The rejected word still
  // takes up its place, so "door" stays at 4 + 1 + 6 + 1 = 12.
  EXPECT_EQ(seen, (std::vector<std::string>{"77:orders.notes:open", "77:orders.notes:secret", "77:orders.notes:door"}));

  // Neither the exception nor the include flag cleared before it has an effect: the word is kept.
  // The unreachable return gives the lambda its bool return type.
  ext.SetTextIndexTokenFilterCallback(0, [](std::int32_t, std::string&, std::string&, std::string&, bool& include) {
    include = false;
    throw std::runtime_error("filter failed");
    return true;
  });
  EXPECT_EQ(Split("kept", false), (Words{{"kept", 0}}));
}

TEST_F(EngineExtensionsTest, TextFilterWithoutHookHandsBackTheInput) {
  const char text[] = "abc";
  TTextIndexBuffer out = ext.TextIndexFilter(table, field, text, 3);
  // Compares addresses, not characters: without a hook the result points into the caller's own
  // text, which must therefore outlive it.
  EXPECT_EQ(out.Buffer, text);
  EXPECT_EQ(out.Bytes, 3);
  EXPECT_EQ(out.Owned, nullptr);
}

TEST_F(EngineExtensionsTest, TextFilterHookReplacesTheText) {
  ext.SetTextIndexFilterCallback(5, [](std::int32_t client, std::string& t, std::string& f, std::string& text) {
    text = std::to_string(client) + t + f + text + "!";
    return true;
  });
  const char text[] = "a\0c";
  TTextIndexBuffer out = ext.TextIndexFilter(table, field, text, 3);
  ASSERT_NE(out.Owned, nullptr);
  EXPECT_EQ(out.Buffer, out.Owned.get());
  // The length is 1 + 6 + 5 + 3 + 1 = 16 bytes. The zero byte in the middle survives because the
  // size travels beside the pointer.
  EXPECT_EQ(std::string(out.Buffer, static_cast<std::size_t>(out.Bytes)), std::string("5ordersnotesa\0c!", 16));

  // The text is changed before the throw, to show that a half-finished edit is dropped and the
  // caller's own buffer is handed back.
  ext.SetTextIndexFilterCallback(0, [](std::int32_t, std::string&, std::string&, std::string& text) {
    text = "half";
    throw std::runtime_error("filter failed");
    return true;
  });
  out = ext.TextIndexFilter(table, field, text, 3);
  EXPECT_EQ(out.Buffer, text);
  EXPECT_EQ(out.Bytes, 3);
}

TEST_F(EngineExtensionsTest, CustomFunctionForwardsItsArguments) {
  std::string name = "TAX";
  std::int32_t bytes = -1;
  // Starts out allocated so that the null check below proves the call cleared it.
  auto result = std::make_unique<std::uint8_t[]>(4);
  ext.CustomFunction(name, 0, {}, nullptr, 7, bytes, result);
  EXPECT_EQ(result, nullptr);  // no hook: NULL

  static std::string received;
  ext.SetCustomFunctionCallback(
      9, [](std::int32_t client, std::string& function, std::uint8_t count,
            std::span<const TFieldDefinition* const> definitions, const std::uint8_t* values, std::uint8_t type,
            std::int32_t& out_bytes, std::unique_ptr<std::uint8_t[]>& out) {
        received = std::to_string(client) + function + std::to_string(count) + "/" +
                   std::to_string(definitions.size()) + "/" + std::to_string(values[1]) + "/" + std::to_string(type);
        out = std::make_unique<std::uint8_t[]>(2);
        out[0] = 0x34;
        out[1] = 0x12;
        // The array carries no length of its own, so the hook has to report the size here.
        out_bytes = 2;
        return true;
      });
  const TFieldDefinition* definitions[2] = {nullptr, nullptr};
  const std::uint8_t values[] = {1, 42};
  ext.CustomFunction(name, 2, definitions, values, 5, bytes, result);
  // Reads as client 9, function TAX, 2 parameters, 2 definitions, second value byte 42 and type 5.
  EXPECT_EQ(received, "9TAX2/2/42/5");
  ASSERT_NE(result, nullptr);
  EXPECT_EQ(bytes, 2);
  EXPECT_EQ(result[1], 0x12);

  // The bool return type is spelled out because a body that only throws would be deduced as void.
  ext.SetCustomFunctionCallback(0, [](std::int32_t, std::string&, std::uint8_t, std::span<const TFieldDefinition* const>,
                                      const std::uint8_t*, std::uint8_t, std::int32_t&,
                                      std::unique_ptr<std::uint8_t[]>&) -> bool { throw std::runtime_error("bad"); });
  EXPECT_THROW(ext.CustomFunction(name, 0, {}, nullptr, 5, bytes, result), std::runtime_error);
  // The two bytes left by the previous call must be gone even though this one threw.
  EXPECT_EQ(result, nullptr);
}

TEST_F(EngineExtensionsTest, FunctionDefinitionsFromTheHook) {
  EXPECT_EQ(ext.FunctionCount(), 0);
  EXPECT_EQ(ext.GetFunctionDefinitionByPos(1), nullptr);
  ext.SetGetCustomFunctionsCallback(3, [](std::int32_t client, std::uint16_t& count, TFunctionDefinitions& defs) {
    for (const char* name : {"Tax", "Discount", "Round2"}) {
      // The hook fills slots from 0 and raises count itself, whereas lookup by position starts at
      // 1: slot 0, "Tax", is position 1, and position 0 finds nothing.
      defs[count] = std::make_unique<TFunctionDefinition>();
      defs[count]->FunctionName = name;
      // Storing the client number here lets the ParamCount check below show that it reached the
      // hook.
      defs[count]->ParamCount = static_cast<std::uint8_t>(client);
      ++count;
    }
    return true;
  });
  ext.LoadFunctionDefinitions();
  ASSERT_EQ(ext.FunctionCount(), 3);
  EXPECT_EQ(ext.GetFunctionDefinitionByPos(0), nullptr);
  ASSERT_NE(ext.GetFunctionDefinitionByPos(3), nullptr);
  EXPECT_EQ(ext.GetFunctionDefinitionByPos(3)->FunctionName, "Round2");
  EXPECT_EQ(ext.GetFunctionDefinitionByPos(4), nullptr);
  ASSERT_NE(ext.GetFunctionDefinitionByName("DISCOUNT"), nullptr);
  EXPECT_EQ(ext.GetFunctionDefinitionByName("DISCOUNT"), ext.GetFunctionDefinitionByPos(2));
  EXPECT_EQ(ext.GetFunctionDefinitionByName("discount")->ParamCount, 3);
  // Case is ignored, but the whole name has to match; a leading part of "Discount" is not enough.
  EXPECT_EQ(ext.GetFunctionDefinitionByName("Disc"), nullptr);

  ext.FreeFunctionDefinitions();
  EXPECT_EQ(ext.FunctionCount(), 0);
  EXPECT_EQ(ext.GetFunctionDefinitionByName("Tax"), nullptr);
}

TEST_F(EngineExtensionsTest, FunctionCountIsCappedAtTheArray) {
  ext.SetGetCustomFunctionsCallback(0, [](std::int32_t, std::uint16_t& count, TFunctionDefinitions&) {
    // Claims 5000 entries without filling a slot, so the count has to be cut to the array size and
    // both lookups have to cope with empty slots.
    count = 5000;
    return true;
  });
  ext.LoadFunctionDefinitions();
  EXPECT_EQ(ext.FunctionCount(), kMaxFunctionDefinitions);
  EXPECT_EQ(ext.GetFunctionDefinitionByPos(1024), nullptr);
  EXPECT_EQ(ext.GetFunctionDefinitionByName("x"), nullptr);
}

// Static members let Record, which has no fixture object, pass on what it saw. They outlive each
// test, so SetUp clears them.
class TriggerTest : public ::testing::Test {
 protected:
  static inline std::vector<std::string> calls;
  static inline bool inside_during_call = false;

  // Logs one call as client, type, record number, directory, cursor, first new byte and first old
  // byte. It reads the session and buffer without a null check, so tests that install it must pass
  // both; old may be null.
  static bool Record(std::int32_t client, std::uint8_t type, TDataSession* session, TDataDirectory* directory,
                     TDataCursor* cursor, std::int32_t record, std::uint8_t* buffer, const std::uint8_t* old) {
    inside_during_call = session->InsideEngine();
    calls.push_back(std::to_string(client) + "," + std::to_string(type) + "," + std::to_string(record) + "," +
                    (directory == nullptr ? "nodir" : "dir") + "," + (cursor == nullptr ? "nocur" : "cur") + "," +
                    std::to_string(buffer[0]) + "," + (old == nullptr ? "noold" : std::to_string(old[0])));
    return true;
  }

  void SetUp() override {
    calls.clear();
    inside_during_call = false;
  }

  // Declared before the session, which is built from it: members are constructed in this order and
  // destroyed in reverse.
  TDataEngine engine;
  TDataSession session{engine};
  TEngineExtensions ext;
};

TEST_F(TriggerTest, WithoutHookNothingHappens) {
  std::uint8_t record[1] = {1};
  ext.Trigger(kTriggerBeforeInsert, &session, nullptr, nullptr, kTriggerNoRecord, record, nullptr);
  EXPECT_FALSE(session.InsideEngine());
  // Repeated with the mark already set, since the call has to leave it as it found it, not merely
  // cleared.
  session.SetInsideEngine(true);
  ext.Trigger(kTriggerAfterDelete, &session, nullptr, nullptr, 3, record, nullptr);
  EXPECT_TRUE(session.InsideEngine());
}

TEST_F(TriggerTest, HookRunsInsideTheEngine) {
  ext.SetTriggerCallback(12, Record);
  std::uint8_t record[1] = {7};
  const std::uint8_t old_record[1] = {6};
  ext.Trigger(kTriggerBeforeUpdate, &session, nullptr, nullptr, 4, record, old_record);
  // Taken from inside the hook, as the mark is already cleared again by the time Trigger returns.
  EXPECT_TRUE(inside_during_call);
  EXPECT_FALSE(session.InsideEngine());
  ext.Trigger(kTriggerBeforeInsert, &session, nullptr, nullptr, kTriggerNoRecord, record, nullptr);
  // The first entry reads as client 12, type 2, record 4, no directory or cursor, new byte 7, old
  // byte 6. The insert has no record number yet, logged as -1, and no old record.
  EXPECT_EQ(calls, (std::vector<std::string>{"12,2,4,nodir,nocur,7,6", "12,0,-1,nodir,nocur,7,noold"}));

  session.SetInsideEngine(true);
  ext.Trigger(kTriggerAfterInsert, &session, nullptr, nullptr, 5, record, nullptr);
  EXPECT_TRUE(session.InsideEngine());  // set before, so left set
}

TEST_F(TriggerTest, HookFailureReachesTheCallerAndClearsTheMark) {
  ext.SetTriggerCallback(0, [](std::int32_t, std::uint8_t, TDataSession*, TDataDirectory*, TDataCursor*, std::int32_t,
                               std::uint8_t*, const std::uint8_t*) -> bool { throw std::runtime_error("refused"); });
  std::uint8_t record[1] = {0};
  EXPECT_THROW(ext.Trigger(kTriggerBeforeDelete, &session, nullptr, nullptr, 1, record, nullptr), std::runtime_error);
  // The mark must be taken back on the way out of an exception too, or the session would still
  // count as inside the engine.
  EXPECT_FALSE(session.InsideEngine());
}

}  // namespace
}  // namespace rovida
