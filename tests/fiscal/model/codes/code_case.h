// Type-erased rows for table-driven tests of the code tables: each row names
// a code type and holds its routines with enumerators seen as ordinals.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/balc_exception.h"

namespace fiscal::testing {

// Values are held as int, so rows for different enum types fit in one vector. Each text in pairs
// must work in both directions, while reads is for further texts that lead to a value but are not
// what the writer gives.
struct LenientCase {
  std::string type;
  std::function<std::string(int)> write;                  // empty when the type has no writer
  std::function<int(bool&, std::string_view)> read;
  std::vector<std::pair<int, std::string>> pairs;         // written and read back as given
  std::vector<std::pair<std::string, int>> reads;         // read only (case variants, duplicates)
  std::vector<std::string> unknown;                       // none matches: first value, flag false
  int first;
};

// The routines come as plain function pointers and are captured by value, so the row does not
// depend on anything the caller keeps alive. A bare nullptr for write gives the compiler nothing
// to deduce E from, so such a row has to name E explicitly.
template <typename E>
LenientCase Lenient(std::string type, std::string (*write)(E), E (*read)(bool&, std::string_view),
                    std::vector<std::pair<E, std::string>> pairs,
                    std::vector<std::pair<std::string, E>> reads, std::vector<std::string> unknown,
                    E first) {
  LenientCase c;
  c.type = std::move(type);
  if (write != nullptr) c.write = [write](int v) { return write(static_cast<E>(v)); };
  c.read = [read](bool& ok, std::string_view s) { return static_cast<int>(read(ok, s)); };
  for (auto& [v, s] : pairs) c.pairs.emplace_back(static_cast<int>(v), s);
  for (auto& [s, v] : reads) c.reads.emplace_back(s, static_cast<int>(v));
  c.unknown = std::move(unknown);
  c.first = static_cast<int>(first);
  return c;
}

inline void CheckLenient(const LenientCase& c) {
  SCOPED_TRACE(c.type);
  for (const auto& [value, text] : c.pairs) {
    SCOPED_TRACE("code \"" + text + "\"");
    // Calling an empty std::function throws, so a type without a writer is tested for reading
    // alone.
    if (c.write) {
      EXPECT_EQ(c.write(value), text);
    }
    // The flag starts at the opposite of what is expected, so a reader that forgets to set it
    // fails. The unknown texts below start from true for the same reason.
    bool ok = false;
    EXPECT_EQ(c.read(ok, text), value);
    EXPECT_TRUE(ok);
  }
  for (const auto& [text, value] : c.reads) {
    SCOPED_TRACE("read \"" + text + "\"");
    bool ok = false;
    EXPECT_EQ(c.read(ok, text), value);
    EXPECT_TRUE(ok);
  }
  for (const auto& text : c.unknown) {
    SCOPED_TRACE("unknown \"" + text + "\"");
    bool ok = true;
    EXPECT_EQ(c.read(ok, text), c.first);
    EXPECT_FALSE(ok);
  }
}

struct StrictCase {
  // CheckStrict builds the expected message from this name, so it has to match the routine's own
  // text to the letter.
  std::string type;  // as it appears in the message
  std::function<std::string(int)> write;
  std::function<bool(std::string_view, int&)> try_read;  // empty when the type has none
  std::function<int(std::string_view)> read;
  std::vector<std::pair<int, std::string>> pairs;
  std::vector<std::string> invalid;
};

template <typename E>
StrictCase Strict(std::string type, std::string (*write)(E),
                  bool (*try_read)(std::string_view, E&), E (*read)(std::string_view),
                  std::vector<std::pair<E, std::string>> pairs, std::vector<std::string> invalid) {
  StrictCase c;
  c.type = std::move(type);
  c.write = [write](int v) { return write(static_cast<E>(v)); };
  if (try_read != nullptr) {
    c.try_read = [try_read](std::string_view s, int& v) {
      // The result goes through a local enum, and v changes on a hit alone, which CheckStrict
      // relies on when it looks for an untouched -1.
      E e{};
      const bool found = try_read(s, e);
      if (found) v = static_cast<int>(e);
      return found;
    };
  }
  c.read = [read](std::string_view s) { return static_cast<int>(read(s)); };
  for (auto& [v, s] : pairs) c.pairs.emplace_back(static_cast<int>(v), s);
  c.invalid = std::move(invalid);
  return c;
}

inline void CheckStrict(const StrictCase& c) {
  SCOPED_TRACE(c.type);
  for (const auto& [value, text] : c.pairs) {
    SCOPED_TRACE("code \"" + text + "\"");
    EXPECT_EQ(c.write(value), text);
    EXPECT_EQ(c.read(text), value);
    if (c.try_read) {
      int got = -1;
      EXPECT_TRUE(c.try_read(text, got));
      EXPECT_EQ(got, value);
    }
  }
  for (const auto& text : c.invalid) {
    SCOPED_TRACE("invalid \"" + text + "\"");
    try {
      c.read(text);
      // Reached when read returns normally. ADD_FAILURE records the failure and lets the remaining
      // texts run; an exception of an unrelated type is not caught here and fails the whole test.
      ADD_FAILURE() << "no exception";
    } catch (const platform::EBalcException& e) {
      EXPECT_EQ(std::string(e.what()), "Valor string inválido para " + c.type + ": " + text);
    }
    if (c.try_read) {
      int untouched = -1;
      EXPECT_FALSE(c.try_read(text, untouched));
      EXPECT_EQ(untouched, -1);
    }
  }
}

}  // namespace fiscal::testing
