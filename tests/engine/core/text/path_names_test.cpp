/*
 * Checks the text handling of file paths: delimiters, classification and extensions. The functions
 * are called on literal strings, and no file or directory is created or opened. Forward slashes
 * are the normalized delimiter, and extensions are passed with their leading dot.
 */
#include <gtest/gtest.h>

#include "engine/core/text/path_names.h"

namespace rovida {
namespace {

TEST(PathNames, Delimiters) {
  EXPECT_EQ(NormalizePathDelimiters("c:\\data\\shop"), "c:/data/shop");
  EXPECT_EQ(AddTrailingPathDelimiter("  c:/data  "), "c:/data/");
  EXPECT_EQ(AddTrailingPathDelimiter("c:/data/"), "c:/data/");
  // Blank input stays empty; adding a slash would turn it into the root directory.
  EXPECT_EQ(AddTrailingPathDelimiter("   "), "");
  // The singular functions remove one slash after trimming blanks, so "//a/" keeps its second one.
  // The plural functions remove the whole run.
  EXPECT_EQ(StripLeadingPathDelimiter(" //a/ "), "/a/");
  EXPECT_EQ(StripTrailingPathDelimiter(" /a// "), "/a/");
  EXPECT_EQ(StripLeadingPathDelimiters("//a/"), "a/");
  EXPECT_EQ(StripTrailingPathDelimiters("/a//"), "/a");
  EXPECT_EQ(StripPathDelimiters("//a/b//"), "a/b");
}

TEST(PathNames, Classification) {
  // A drive prefix is enough to count as a path, even with no slash.
  EXPECT_TRUE(IsPathSpecified("c:shop"));
  EXPECT_TRUE(IsPathSpecified("data/shop"));
  EXPECT_FALSE(IsPathSpecified("shop.dat"));
  EXPECT_TRUE(IsInMemoryDirectory("Memory"));
  EXPECT_TRUE(IsInMemoryDirectory("/MEMORY/"));
  EXPECT_TRUE(IsInMemoryDirectory("memory"));
  EXPECT_FALSE(IsInMemoryDirectory("Memory2"));
  // The whole name has to be the memory name, apart from case and outer slashes; a last component
  // that matches is not enough.
  EXPECT_FALSE(IsInMemoryDirectory("c:/Memory"));
}

TEST(PathNames, Extensions) {
  struct Case {
    const char* name;
    const char* extension;
    const char* out;
  };
  // An empty extension means whichever one the name has, but a dot inside a directory such as
  // "c:/a.b/orders" does not count. A given extension must match completely, ignoring case, and
  // only the last one goes.
  const Case removes[] = {
      {"orders.dat", ".dat", "orders"}, {"orders.DAT", ".dat", "orders"}, {"orders.idx", ".dat", "orders.idx"},
      {"orders.idx", "", "orders"},     {"orders", ".dat", "orders"},     {"c:/a.b/orders", "", "c:/a.b/orders"},
      {"a.b.dat", ".dat", "a.b"},       {"orders.da", ".dat", "orders.da"}, {"orders.dAt", ".DAT", "orders"},
  };
  for (const Case& c : removes) EXPECT_EQ(RemoveFileExtension(c.name, c.extension), c.out) << c.name;

  EXPECT_EQ(ReplaceFileExtension(" orders.dat ", ".dat", ".dbk"), "orders.dbk");
  EXPECT_EQ(ReplaceFileExtension("orders.DAT", ".dat", ".dbk"), "orders.dbk");
  // When the old extension does not match, nothing is removed and the new one is appended.
  EXPECT_EQ(ReplaceFileExtension("orders.idx", ".dat", ".dbk"), "orders.idx.dbk");
  EXPECT_EQ(ReplaceFileExtension("orders", "", ".dat"), "orders.dat");
  EXPECT_EQ(ReplaceFileExtension("orders", ".dat", ".idx"), "orders.idx");
  EXPECT_EQ(ReplaceFileExtension("orders.datx", ".dat", ".idx"), "orders.datx.idx");

  EXPECT_EQ(ExtractFileBaseName("c:/shop/orders.dat", ".dat"), "orders");
  EXPECT_EQ(ExtractFileBaseName("c:orders.dat", ""), "orders");
  EXPECT_EQ(ExtractFileBaseName("orders.blb", ".dat"), "orders.blb");
}

}  // namespace
}  // namespace rovida
