// The devices folder as a spooler: one file per job, numbered after the
// highest number already there, named for its printer, its bytes as sent.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "platform/spool/folder_spool.h"
#include "tests/support/file_bytes.h"
#include "tests/support/temp_folder.h"

namespace platform {
namespace {

// Directory iteration order is unspecified, so the names are sorted before tests compare them as a
// whole list.
std::vector<std::string> Files(const std::filesystem::path& folder) {
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(folder))
    names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// The printer name is the only required part. The document title is the same for each job and
// shows up in none of the expected file names, which come from number, printer and type.
TTrabalhoSpool Job(const std::string& printer, std::string bytes = "x",
                   TTipoDadosSpool type = TTipoDadosSpool::Raw) {
  return {.Impressora = printer,
          .Documento = "TA - NFC-e - Doc.",
          .Tipo = type,
          .Dados = std::move(bytes)};
}

TEST(FolderSpool, JobsAreNumberedAfterTheHighestNumberInTheFolder) {
  test_support::TempFolder folder;
  // The constructor gets a path that does not exist yet; only the first Enviar has to create it.
  TSpoolPasta sink((folder / "devices").string());
  sink.Enviar(Job("Caixa"));  // the folder is made for the first job
  // The type picks the extension, Raw giving .bin and PDF giving .pdf, while both draw on one
  // number sequence: 001, then 002.
  sink.Enviar(Job("Caixa", "%PDF-1.4", TTipoDadosSpool::PDF));
  EXPECT_EQ(Files(folder / "devices"),
            (std::vector<std::string>{"001-Caixa.bin", "002-Caixa.pdf"}));
  EXPECT_EQ(sink.UltimoArquivo(), (folder / "devices" / "002-Caixa.pdf").string());

  // Files of other names do not count; a number of any width does.
  test_support::WriteFileText(folder / "devices" / "notas.txt", "");
  // The number is read by value, not width, so 17 makes the next job 018. The 99x name must not
  // count, or the next would be 100: digits have to run right up to the hyphen.
  test_support::WriteFileText(folder / "devices" / "17-Outra.bin", "");
  test_support::WriteFileText(folder / "devices" / "99x-Outra.bin", "");
  test_support::WriteFileText(folder / "devices" / "-Outra.bin", "");
  sink.Enviar(Job("Caixa"));
  EXPECT_TRUE(std::filesystem::exists(folder / "devices" / "018-Caixa.bin"));
  // Three digits are a minimum width. After 999 the number grows to 1000 instead of wrapping or
  // being cut.
  test_support::WriteFileText(folder / "devices" / "999-Outra.bin", "");
  sink.Enviar(Job("Caixa"));
  EXPECT_TRUE(std::filesystem::exists(folder / "devices" / "1000-Caixa.bin"));
  // A second sink on the same folder goes on from there.
  TSpoolPasta other((folder / "devices").string());
  // This sink has sent nothing itself, so 1001 can only come from reading the folder, where 1000
  // is the highest.
  other.Enviar(Job("Cozinha"));
  EXPECT_TRUE(std::filesystem::exists(folder / "devices" / "1001-Cozinha.bin"));
}

TEST(FolderSpool, PrinterNamesAreMangledForTheFileName) {
  // ASCII letters, digits, dot, hyphen and underscore stay; anything else becomes one underscore
  // per character, not per byte. The two UTF-8 bytes of the accented letter in the fourth case
  // therefore give a single underscore.
  const std::pair<const char*, const char*> cases[] = {
      {"Caixa 1", "Caixa_1"},
      {"EPSON/TM-T20", "EPSON_TM-T20"},
      {"Cozinha.Quente_2-b", "Cozinha.Quente_2-b"},
      {"Impressão", "Impress_o"},
      {"..", ".."},
      {"\\\\servidor\\balcao", "__servidor_balcao"},
      {"a:b*c?d", "a_b_c_d"},
  };
  for (const auto& [name, file] : cases) EXPECT_EQ(NomeImpressoraEmArquivo(name), file) << name;
  test_support::TempFolder folder;
  TSpoolPasta sink(folder.Text());
  // With the slash replaced, the name can no longer climb to the parent folder, and the dots are
  // left as ordinary characters after the number.
  sink.Enviar(Job("../fora"));
  EXPECT_EQ(Files(folder.Path()), std::vector<std::string>{"001-.._fora.bin"});
}

TEST(FolderSpool, AnyNamedPrinterExistsAndTheBytesGoUnchanged) {
  test_support::TempFolder folder;
  TSpoolPasta sink(folder.Text());
  EXPECT_TRUE(sink.ImpressoraExiste("Qualquer"));
  EXPECT_FALSE(sink.ImpressoraExiste(""));
  // The refusal has to come before any file is created, which the empty listing below confirms.
  EXPECT_THROW(sink.Enviar(Job("")), ESpoolError);
  EXPECT_TRUE(Files(folder.Path()).empty());
  std::string bytes;
  // All 256 byte values, NUL, CR and LF among them, would expose a text-mode write or a string cut
  // at its first NUL.
  for (int c = 0; c < 256; ++c) bytes += static_cast<char>(c);
  sink.Enviar(Job("Caixa", bytes));
  // A job without bytes still takes a number and leaves an empty file.
  sink.Enviar(Job("Vazia", ""));
  EXPECT_EQ(test_support::ReadFileText(folder / "001-Caixa.bin"), bytes);
  EXPECT_EQ(std::filesystem::file_size(folder / "002-Vazia.bin"), 0u);
  // Only printers that received a job are listed; the name merely asked about above is not.
  EXPECT_EQ(sink.Impressoras(), (std::vector<std::string>{"Caixa", "Vazia"}));
}

TEST(FolderSpool, AFolderThatCannotBeMadeRefusesTheJob) {
  test_support::TempFolder folder;
  // A plain file stands where the parent folder should be, so creating the folder below it fails.
  // The error is expected from Enviar, since the constructor runs outside the check.
  test_support::WriteFileText(folder / "arquivo", "");
  TSpoolPasta sink((folder / "arquivo" / "devices").string());
  EXPECT_THROW(sink.Enviar(Job("Caixa")), ESpoolError);
}

TEST(SpoolSink, WithNoSinkInstalledNoPrinterExists) {
  EXPECT_FALSE(Spooler().ImpressoraExiste("Caixa"));
  EXPECT_THROW(Spooler().Enviar(Job("Caixa")), ESpoolError);
  test_support::TempFolder folder;
  TSpoolPasta sink(folder.Text());
  {
    // Scopes nest like a stack: each puts back the sink that was current before it, and the
    // outermost returns to having none. Both sinks are declared ahead of their scopes, so they
    // outlive them.
    TSpoolSinkScope scope(sink);
    EXPECT_EQ(&Spooler(), &sink);
    TSpoolPasta inner(folder.Text());
    {
      TSpoolSinkScope nested(inner);
      EXPECT_EQ(&Spooler(), &inner);
    }
    EXPECT_EQ(&Spooler(), &sink);
  }
  EXPECT_FALSE(Spooler().ImpressoraExiste("Caixa"));
}

}  // namespace
}  // namespace platform
