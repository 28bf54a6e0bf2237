// The engine component's events: custom functions in SQL and filters,
// triggers that change or refuse the stored record, write-error handlers
// and the engine's compression hook.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "engine/client/components/rovida_record.h"
#include "platform/dataset/database_error.h"
#include "tests/engine/client/components/client_fixture.h"

namespace rovida {
namespace {

using platform::TDataAction;
using platform::TFieldType;
using platform::TVariant;
using testing_support::ClientTest;
using testing_support::MessageOf;

// Hooks handlers into the engine and checks what they do to rows written and read through tables,
// queries and plain SQL. SetUp declares three custom functions and their shared handler before the
// database opens, then stores three people. Each test sets the triggers, error handlers, crypto or
// compression events it needs. The engine outlives the tests while handlers often refer to a
// test's local variables, so hooks have to be taken off again, by TearDown or by the test itself.
class EngineEventsTest : public ClientTest {
 protected:
  void SetUp() override {
    TROVIDAEngine& engine = GetEngine();
    // Functions cannot be declared on an active engine, so this comes before ClientTest::SetUp,
    // which opens the database.
    engine.SetActive(false);
    engine.Functions().Clear();
    engine.Functions().CreateFunction(TFieldType::ftString, "Initials").Params().CreateFunctionParam(TFieldType::ftString);
    engine.Functions().CreateFunction(TFieldType::ftInteger, "AsNumber").Params().CreateFunctionParam(TFieldType::ftString);
    engine.Functions().CreateFunction(TFieldType::ftMemo, "NoMemo").Params().CreateFunctionParam(TFieldType::ftInteger);
    // One handler answers for all three functions. The name arrives in upper case, however it was
    // declared or written in the SQL, so the comparisons use upper case.
    engine.SetOnCustomFunction([](TROVIDAEngine&, const std::string& Name, TROVIDAParams& Params, TVariant& Result) {
      if (Name == "INITIALS") {
        std::string initials;
        const std::string text = Params.Items(0).AsString();
        // Takes the first character and each one that follows a space, so 'Ana Beatriz Costa'
        // gives ABC.
        for (std::size_t i = 0; i < text.size(); ++i)
          if (i == 0 || text[i - 1] == ' ') initials.push_back(text[i]);
        if (!initials.empty()) Result = TVariant(initials);
      } else if (Name == "ASNUMBER") {
        // Answers with text although the function is declared as integer, which leaves the
        // conversion to the engine: '42' arrives as 42, 'abc' as NULL.
        Result = TVariant(Params.Items(0).AsString());
      } else if (Name == "NOMEMO") {
        Result = TVariant(Params.Items(0).AsInteger());
      }
    });
    ClientTest::SetUp();
    Exec("CREATE TABLE person (id INTEGER, name VARCHAR(30), code VARCHAR(5), age INTEGER, PRIMARY KEY (id))");
    Exec("INSERT INTO person VALUES (1, 'Ana Beatriz Costa', '42', 30)");
    Exec("INSERT INTO person VALUES (2, 'Bruno Dias', 'abc', 17)");
    Exec("INSERT INTO person VALUES (3, 'Carla', NULL, 45)");
  }

  void TearDown() override {
    // The database closes before the engine is switched off. The functions are cleared last, once
    // the engine is inactive.
    ClientTest::TearDown();
    TROVIDAEngine& engine = GetEngine();
    engine.SetOnCustomFunction(nullptr);
    engine.BeforeInsertTrigger = engine.AfterInsertTrigger = nullptr;
    engine.BeforeUpdateTrigger = engine.AfterUpdateTrigger = nullptr;
    engine.BeforeDeleteTrigger = engine.AfterDeleteTrigger = nullptr;
    engine.OnInsertError = engine.OnUpdateError = engine.OnDeleteError = nullptr;
    engine.SetActive(false);
    engine.Functions().Clear();
  }
};

TEST_F(EngineEventsTest, CustomFunctionsWorkInSQLAndInFilters) {
  auto query = Query("SELECT id, Initials(name) AS i, AsNumber(code) AS n, NoMemo(age) AS m FROM person ORDER BY id");
  query->Open();
  // Column goes back to the first row by itself, so one open query can be read once for each
  // field.
  EXPECT_EQ(Column(*query, "i"), (std::vector<std::string>{"ABC", "BD", "C"}));
  // Text that converts to the declared integer does; other text gives NULL.
  EXPECT_EQ(Column(*query, "n"), (std::vector<std::string>{"42", "", ""}));
  // An integer cannot be a memo value.
  EXPECT_EQ(Column(*query, "m"), (std::vector<std::string>{"", "", ""}));

  auto table = Table("person");
  table->SetFilterText("Initials(name) = 'BD'");
  table->SetFiltered(true);
  table->Open();
  EXPECT_EQ(Column(*table, "id"), (std::vector<std::string>{"2"}));
}

TEST_F(EngineEventsTest, TriggersChangeTheStoredRecordAndRefuseIt) {
  TROVIDAEngine& engine = GetEngine();
  std::vector<std::string> calls;
  // Runs before the row is written, so a change to Record is stored with it and an exception
  // refuses the row. 'Davi' is therefore stored as 'Davi (novo)', which both the after trigger and
  // the posting table see.
  engine.BeforeInsertTrigger = [&](TROVIDAEngine&, TROVIDASession& Session, TROVIDADatabase& Database,
                                   const std::string& TableName, TROVIDARecord& Record) {
    calls.push_back("before insert " + TableName);
    EXPECT_TRUE(Session.Active());
    EXPECT_NE(Database.Handle(), nullptr);
    // An age that was never set does not count as negative, so the row for Davi passes.
    if (Record.FieldByName("age").AsInteger() < 0)
      throw std::runtime_error("A idade não pode ser negativa");
    Record.FieldByName("name").SetAsString(Record.FieldByName("name").AsString() + " (novo)");
  };
  engine.AfterInsertTrigger = [&](TROVIDAEngine&, TROVIDASession&, TROVIDADatabase&, const std::string&,
                                  TROVIDARecord& Record) {
    calls.push_back("after insert " + Record.FieldByName("name").AsString());
  };
  engine.BeforeUpdateTrigger = [&](TROVIDAEngine&, TROVIDASession&, TROVIDADatabase&, const std::string&,
                                   TROVIDARecord& Record) {
    // During an update the record carries both values: OldValue is the name before the edit,
    // AsString the new one.
    calls.push_back("before update " + Record.FieldByName("name").OldValue().AsString());
    Record.FieldByName("code").SetAsString("UPD");
  };
  engine.BeforeDeleteTrigger = [&](TROVIDAEngine&, TROVIDASession&, TROVIDADatabase&, const std::string&,
                                   TROVIDARecord& Record) {
    // Guards row 1 alone, so the later delete of row 4 goes through. The context supplies the
    // table name for the error's message.
    if (Record.FieldByName("id").AsInteger() == 1) {
      ErrorContext context;
      context.table = "person";
      RaiseError(ROVIDA_RECLOCKFAILED, context);
    }
  };

  auto table = Table("person");
  table->Open();
  table->Append();
  table->FieldByName("id").SetAsInteger(4);
  table->FieldByName("name").SetAsString("Davi");
  table->Post();
  EXPECT_EQ(table->FieldByName("name").AsString(), "Davi (novo)");
  EXPECT_EQ(calls, (std::vector<std::string>{"before insert person", "after insert Davi (novo)"}));

  table->Append();
  table->FieldByName("id").SetAsInteger(5);
  table->FieldByName("age").SetAsInteger(-1);
  std::uint16_t code = 0;
  // An exception that is not the engine's own is wrapped as trigger error 11314 with its text at
  // the end. The text passes into the engine's single-byte form, so the accented letter is the one
  // byte E3.
  EXPECT_EQ(MessageOf([&] { table->Post(); }, &code),
            "ROVIDA Engine Error # 11314 An error occurred during a trigger on the table 'person' - "
            "A idade n\xE3o pode ser negativa");
  EXPECT_EQ(code, 11314);
  // The refused post leaves the table in its insert, which has to be dropped before moving to
  // another row.
  table->Cancel();

  calls.clear();
  table->First();
  table->Edit();
  table->FieldByName("name").SetAsString("Ana B. Costa");
  table->Post();
  EXPECT_EQ(calls, (std::vector<std::string>{"before update Ana Beatriz Costa"}));
  // The edit never touched this field. The trigger's value shows in the table without a refresh.
  EXPECT_EQ(table->FieldByName("code").AsString(), "UPD");

  // An engine error of a handler goes on as it is.
  EXPECT_EQ(MessageOf([&] { table->Delete(); }, &code), "ROVIDA Engine Error # 10258 Cannot lock record in the table 'person'");
  EXPECT_EQ(code, 10258);
  // Three people from SetUp plus Davi: the refused delete removed nothing.
  EXPECT_EQ(table->RecordCount(), 4);
  EXPECT_EQ(Exec("DELETE FROM person WHERE id = 4"), 1);
  // The row was deleted by SQL, not through this table, so the table has to read again before its
  // count is right.
  table->Refresh();
  EXPECT_EQ(table->RecordCount(), 3);
}

TEST_F(EngineEventsTest, TheRecordOfAnAfterTriggerIsOneRecordToRead) {
  TROVIDAEngine& engine = GetEngine();
  std::vector<std::string> seen;
  // The handler gets a data set that holds just the updated row. It can be moved to either end,
  // and the fields still read row 3 afterwards.
  engine.AfterUpdateTrigger = [&](TROVIDAEngine&, TROVIDASession&, TROVIDADatabase&, const std::string&,
                                  TROVIDARecord& Record) {
    platform::TDataSet& data_set = Record.DataSet();
    EXPECT_FALSE(Record.IsEditing());
    EXPECT_EQ(data_set.RecordCount(), 1);
    // Outside an edit a value written goes nowhere.
    Record.FieldByName("name").SetAsString("ignored");
    // Pushes the stored name, which shows that the write above had no effect.
    seen.push_back(Record.FieldByName("name").AsString());
    data_set.Next();
    EXPECT_TRUE(data_set.Eof());
    data_set.Prior();
    data_set.Prior();
    EXPECT_TRUE(data_set.Bof());
    EXPECT_EQ(Record.FieldByName("id").AsInteger(), 3);
    EXPECT_EQ(Record.RecordHash().size(), 32u);
  };
  // Plain SQL fires the trigger too; no table component takes part in this update.
  EXPECT_EQ(Exec("UPDATE person SET name = 'Carla Dias' WHERE id = 3"), 1);
  EXPECT_EQ(seen, (std::vector<std::string>{"Carla Dias"}));
  auto check = Query("SELECT name FROM person WHERE id = 3");
  check->Open();
  EXPECT_EQ(check->FieldByName("name").AsString(), "Carla Dias");
}

TEST_F(EngineEventsTest, AnInsertErrorHandlerCanMendTheRecordAndRetry) {
  TROVIDAEngine& engine = GetEngine();
  int calls = 0;
  // Called when the insert hits the taken key 1. It moves the record to 1 + 100 = 101 and asks for
  // a retry, which succeeds, so there is one call. A second failure would be answered with daFail,
  // which keeps the retries from going on without end.
  engine.OnInsertError = [&](TROVIDAEngine&, TROVIDASession&, TROVIDADatabase&, const std::string& TableName,
                             TROVIDARecord& Record, const std::exception& E, TDataAction& Action) {
    ++calls;
    EXPECT_EQ(TableName, "person");
    EXPECT_NE(std::string(E.what()).find("9729"), std::string::npos);
    Record.FieldByName("id").SetAsInteger(Record.FieldByName("id").AsInteger() + 100);
    Action = calls == 1 ? TDataAction::daRetry : TDataAction::daFail;
  };
  auto table = Table("person");
  table->Open();
  table->Append();
  table->FieldByName("id").SetAsInteger(1);
  table->FieldByName("name").SetAsString("Duplicada");
  table->Post();
  EXPECT_EQ(calls, 1);
  // The mended key comes back to the table that posted, so it stands on row 101 and not on the key
  // typed in.
  EXPECT_EQ(table->FieldByName("id").AsInteger(), 101);
  auto check = Query("SELECT COUNT(*) AS n FROM person");
  check->Open();
  // Three people from SetUp plus the mended row.
  EXPECT_EQ(check->FieldByName("n").AsInteger(), 4);
}

// A program's own cipher through the crypto events: every block of an
// encrypted table goes through them, and what is stored is not the text.
TEST_F(EngineEventsTest, TheCryptoEventsEncryptAnEncryptedTable) {
  TROVIDAEngine& engine = GetEngine();
  int inits = 0, encrypted = 0, decrypted = 0;
  // Turns the password's key into the state the block events receive. Key bytes are XORed into
  // eight starting bytes in turn, going round again after the eighth: byte 0 and byte 8 both land
  // in Out[0]. Out needs its eight bytes because xor_block reads that many from State.
  engine.SetOnCryptoInit([&](TROVIDAEngine&, const void* Key, std::int32_t KeyLen, std::vector<std::uint8_t>& Out) {
    ++inits;
    const auto* key = static_cast<const std::uint8_t*>(Key);
    Out.assign(8, 0x5A);
    for (std::int32_t i = 0; i < KeyLen; ++i) Out[static_cast<std::size_t>(i % 8)] ^= key[i];
  });
  // Works in place on a block of eight bytes. XOR with the same state undoes itself, so one
  // function serves for both encrypting and decrypting.
  auto xor_block = [](void* State, void* Block) {
    for (int i = 0; i < 8; ++i) static_cast<std::uint8_t*>(Block)[i] ^= static_cast<std::uint8_t*>(State)[i];
  };
  engine.SetOnEncryptBlock([&](TROVIDAEngine&, void* State, void* Block) {
    ++encrypted;
    xor_block(State, Block);
  });
  engine.SetOnDecryptBlock([&](TROVIDAEngine&, void* State, void* Block) {
    ++decrypted;
    xor_block(State, Block);
  });
  // The session is given the same password the table is created with below.
  GetDefaultSession().AddPassword("chave");
  auto table = Table("vault");
  table->FieldDefs().Add("id", TFieldType::ftInteger);
  table->FieldDefs().Add("secret", TFieldType::ftString, 40);
  table->CreateTable(0, 1, 0, true, "chave");
  table->Open();
  table->AppendRecord({TVariant(1), TVariant("cofre-numero-um")});
  // Closing and opening again makes the value come from a new opening of the table, not from the
  // one that wrote it.
  table->Close();
  table->Open();
  EXPECT_EQ(table->FieldByName("secret").AsString(), "cofre-numero-um");
  table->Close();
  // Only some use of each event is asked for, as the number of blocks is up to the engine's file
  // layout.
  EXPECT_GT(inits, 0);
  EXPECT_GT(encrypted, 0);
  EXPECT_GT(decrypted, 0);
  // Reads each file in the database folder as raw bytes, after the table is closed, and looks for
  // the plain text. Binary mode and stream buffer iterators keep the bytes as they are, white
  // space included.
  for (const auto& entry : std::filesystem::directory_iterator(Folder.Text())) {
    std::ifstream in(entry.path(), std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(bytes.find("cofre-numero-um"), std::string::npos) << entry.path();
  }
  // The password and the crypto events are not among the things TearDown resets, and the handlers
  // refer to counters of this test, so they are removed here.
  GetDefaultSession().RemoveAllPasswords();
  engine.SetOnCryptoInit(nullptr);
  engine.SetOnEncryptBlock(nullptr);
  engine.SetOnDecryptBlock(nullptr);
}

TEST_F(EngineEventsTest, ClearingTheCompressionEventGivesTheEngineItsOwnBack) {
  TROVIDAEngine& engine = GetEngine();
  engine.SetActive(false);
  int compressions = 0;
  // Copies its input unchanged, so 100 bytes in and 100 out show that the handler did the work.
  engine.SetOnCompress([&](TROVIDAEngine&, const void* In, std::int32_t Bytes, std::uint8_t,
                           std::vector<std::uint8_t>& Out) {
    ++compressions;
    Out.assign(static_cast<const std::uint8_t*>(In), static_cast<const std::uint8_t*>(In) + Bytes);
  });
  TEngineBuffer buffer;
  std::int32_t bytes = 0;
  const std::string text(100, 'a');
  engine.Handle().Compress(text.data(), 100, 6, buffer, bytes);
  EXPECT_EQ(compressions, 1);
  EXPECT_EQ(bytes, 100);
  engine.SetOnCompress(nullptr);
  // The count stays at 1, so the handler was not called, and a hundred equal letters come out
  // shorter than 100 bytes: clearing the event does not turn compression off.
  engine.Handle().Compress(text.data(), 100, 6, buffer, bytes);
  EXPECT_EQ(compressions, 1);
  EXPECT_LT(bytes, 100);
}

}  // namespace
}  // namespace rovida
