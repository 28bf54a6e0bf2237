// Parameter lists: references between same-named parameters, typed access,
// the native layout and the engine's form.
#include "engine/client/params/rovida_params.h"

#include <gtest/gtest.h>

#include <cstring>

#include "engine/core/storage/field_definition.h"
#include "platform/dataset/database_error.h"
#include "platform/dataset/params.h"

namespace rovida {
namespace {

using platform::TFieldType;

// Runs the action and hands back the text of the std::exception it throws. When nothing is thrown
// the result is empty, so a comparison with an expected message fails instead of passing silently.
std::string MessageOf(const std::function<void()>& Action) {
  try {
    Action();
  } catch (const std::exception& e) {
    return e.what();
  }
  return {};
}

TEST(RovidaParams, SameNamedParametersShareTypeAndValueButNotTheirOwnNull) {
  TROVIDAParams list;
  list.Add().SetName("x");
  list.Add().SetName("x");
  // The value is set through the second "x" but lands in both: each reads 7 and has become
  // ftInteger. The null state is kept per parameter, and it is the first "x" that loses it.
  list.Items(1).SetAsInteger(7);
  EXPECT_EQ(list.Items(0).Value().AsInteger(), 7);
  EXPECT_EQ(list.Items(1).Value().AsInteger(), 7);
  EXPECT_EQ(list.Items(0).DataType(), TFieldType::ftInteger);
  EXPECT_EQ(list.Items(1).DataType(), TFieldType::ftInteger);
  EXPECT_FALSE(list.Items(0).IsNull());
  EXPECT_TRUE(list.Items(1).IsNull());
  const TPackedParams packed = PackParamList(list);
  ASSERT_EQ(packed.Count(), 2);
  // The first byte of a packed slot tells whether a value follows, 1 for a value and 0 for null.
  // The second "x" therefore travels as null, although reading it in the list gives 7.
  EXPECT_EQ(packed.Record[packed.Definitions[0].Offset], 1);
  EXPECT_EQ(packed.Record[packed.Definitions[1].Offset], 0);
  // Lookup by name ignores case, and among parameters of the same name it gives the first.
  EXPECT_EQ(&list.ParamByName("X"), &list.Items(0));
}

TEST(RovidaParams, TypedAccessFollowsTheValue) {
  TROVIDAParams list;
  TROVIDAParam& p = list.Add();
  p.SetName("p");
  p.SetValue(platform::TVariant(5));
  EXPECT_EQ(p.DataType(), TFieldType::ftInteger);
  EXPECT_TRUE(p.Bound());
  // Assigning an empty variant makes the parameter null and also takes back its bound state.
  p.SetValue(platform::TVariant());
  EXPECT_TRUE(p.IsNull());
  EXPECT_FALSE(p.Bound());
  p.SetAsBoolean(true);
  EXPECT_EQ(p.AsString(), "True");
  p.SetAsInteger(3);
  // Changing the type drops the value: the 3 set just before is gone and the parameter is null.
  p.SetDataType(TFieldType::ftFloat);
  EXPECT_TRUE(p.IsNull());
  EXPECT_EQ(MessageOf([&] { list.ParamByName("q"); }), "Parameter 'q' not found");
}

TEST(RovidaParams, TextsTravelTrimmedAndLongTextsAsMemos) {
  TROVIDAParams list;
  // An empty text is packed as null: its flag byte is 0, and it comes back null rather than as "".
  list.CreateParam(TFieldType::ftString, "empty").SetAsString("");
  list.CreateParam(TFieldType::ftString, "blanks").SetAsString("abc   ");
  TROVIDAParam& fixed = list.CreateParam(TFieldType::ftFixedChar, "fixed");
  // Fixed-length text keeps its trailing blanks, so "ab  " stays four characters, while the
  // ftString "abc   " above is cut to "abc".
  fixed.SetValue(platform::TVariant("ab  "));
  // 600 characters are too long for a text slot, so the definition turns into a memo BLOB whose
  // slot has the fixed size kPackedBlobSize. Unpacked, the parameter is an ftBlob of the same 600
  // bytes.
  list.CreateParam(TFieldType::ftString, "long").SetAsString(std::string(600, 'z'));
  list.CreateParam(TFieldType::ftString, "accent").SetAsString("Café");
  const TPackedParams packed = PackParamList(list);
  // Start of a parameter's slot in the packed record. The flag byte comes first, so text is read
  // from slot + 1, up to its terminating zero.
  auto slot = [&](int i) { return packed.Record.data() + packed.Definitions[static_cast<std::size_t>(i)].Offset; };
  EXPECT_EQ(slot(0)[0], 0);
  EXPECT_EQ(slot(1)[0], 1);
  EXPECT_STREQ(reinterpret_cast<const char*>(slot(1) + 1), "abc");
  EXPECT_EQ(packed.Definitions[2].SubType, kSubTypeFixedChar);
  EXPECT_STREQ(reinterpret_cast<const char*>(slot(2) + 1), "ab  ");
  EXPECT_EQ(packed.Definitions[3].DataType, kDataTypeBlob);
  EXPECT_EQ(packed.Definitions[3].SubType, kSubTypeMemo);
  EXPECT_EQ(packed.Definitions[3].DataSize, kPackedBlobSize);
  // The accented letter is two bytes in the program's UTF-8 and the single byte E9 in the record;
  // unpacking turns it back into UTF-8.
  EXPECT_STREQ(reinterpret_cast<const char*>(slot(4) + 1), "Caf\xE9");

  TROVIDAParams back;
  const std::vector<const TFieldDefinition*> definitions = packed.DefinitionPointers();
  // Reads the values straight out of the packed record, so packed has to stay alive until this
  // call is done.
  UnpackParamList(back, definitions, packed.Record.data());
  ASSERT_EQ(back.Count(), 5);
  EXPECT_TRUE(back.Items(0).IsNull());
  EXPECT_EQ(back.Items(1).AsString(), "abc");
  EXPECT_EQ(back.Items(3).DataType(), TFieldType::ftBlob);
  EXPECT_EQ(back.Items(3).AsString().size(), 600u);
  EXPECT_EQ(back.Items(4).AsString(), "Café");
}

TEST(RovidaParams, NativeValuesRoundTrip) {
  TROVIDAParams list;
  list.CreateParam(TFieldType::ftDate, "d").SetAsDate(platform::EncodeDate(2024, 2, 29));
  list.CreateParam(TFieldType::ftBCD, "m").SetAsBCD(platform::Currency::parse("-12.3456"));
  // Larger than 32 bits can hold, so a value narrowed on the way would not compare equal.
  list.CreateParam(TFieldType::ftLargeint, "l").SetAsLargeInt(1234567890123LL);
  list.CreateParam(TFieldType::ftBoolean, "b").SetAsBoolean(true);
  const TPackedParams packed = PackParamList(list);
  EXPECT_EQ(packed.Definitions[1].DataDecimals, 4);
  std::int32_t day = 0;
  // The day number is four bytes after the slot's flag byte; memcpy is used because that position
  // need not be aligned for an int32.
  std::memcpy(&day, packed.Record.data() + packed.Definitions[0].Offset + 1, 4);
  EXPECT_EQ(day, 738945);  // 29 February 2024, counting 1 January of year 1 as day 1
  TROVIDAParams back;
  const std::vector<const TFieldDefinition*> definitions = packed.DefinitionPointers();
  UnpackParamList(back, definitions, packed.Record.data());
  EXPECT_DOUBLE_EQ(back.Items(0).AsDate(), platform::EncodeDate(2024, 2, 29));
  EXPECT_EQ(back.Items(1).AsCurrency(), platform::Currency::parse("-12.3456"));
  EXPECT_EQ(back.Items(2).AsLargeInt(), 1234567890123LL);
  EXPECT_TRUE(back.Items(3).AsBoolean());

  TROVIDAParam bytes;
  bytes.SetName("v");
  bytes.SetDataType(TFieldType::ftVarBytes);
  EXPECT_EQ(MessageOf([&] { bytes.SetData("x"); }), "Field 'v' is of an unsupported type");
  TROVIDAParams unknown;
  // A parameter with a name but no type can be neither packed nor measured, and each call has its
  // own message for it.
  unknown.Add().SetName("u");
  EXPECT_EQ(MessageOf([&] { PackParamList(unknown); }), "No parameter type for parameter 'u'");
  EXPECT_EQ(MessageOf([&] { unknown.Items(0).GetDataSize(); }), "Field 'u' is of an unknown type");
}

TEST(RovidaParams, ListsAssignAndCompare) {
  TROVIDAParams a, b;
  a.CreateParam(TFieldType::ftInteger, "x").SetAsInteger(1);
  a.CreateParam(TFieldType::ftString, "y").SetAsString("one");
  b.CreateParam(TFieldType::ftString, "y").SetAsString("one");
  b.CreateParam(TFieldType::ftInteger, "x").SetAsInteger(1);
  // Order counts in the comparison: the same two parameters listed the other way round are not
  // equal.
  EXPECT_FALSE(a.IsEqual(b));
  TROVIDAParams c;
  c.Assign(a);
  EXPECT_TRUE(a.IsEqual(c));
  TROVIDAParams target;
  target.Add().SetName("y");
  // Values are matched by name, not by position: "y" is second in the source and first here. The
  // source's "x" has no partner in the target and is passed over.
  target.AssignValues(a);
  EXPECT_EQ(target.Items(0).AsString(), "one");
  platform::TParams framework;
  framework.CreateParam(TFieldType::ftInteger, "x").SetValue(platform::TVariant(9));
  // The framework's own parameter list is accepted as a source too; "x" goes from 1 to 9.
  c.AssignValues(framework);
  EXPECT_EQ(c.ParamByName("x").AsInteger(), 9);
}

}  // namespace
}  // namespace rovida
