// The help window's notes file, the folder picker's tree and the picture
// window's file, through the scripted dialog service.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "app/core/base/app_errors.h"
#include "app/core/dialogs/scripted_dialogs.h"
#include "app/core/pickers/folder_picker.h"
#include "app/core/pickers/help_window.h"
#include "app/core/pickers/picture_window.h"
#include "app/core/pickers/rtf_text.h"
#include "tests/support/file_bytes.h"
#include "tests/support/temp_folder.h"

namespace app {
namespace {

namespace fs = std::filesystem;

TEST(RichText, TextOfADocumentAndBack) {
  // As a rich-text editor saves it: tables, a "\*" destination, a code-page
  // letter, a Unicode letter with its stand-in, escaped braces, paragraphs.
  const std::string rtf =
      "{\\rtf1\\ansi\\ansicpg1252\\deff0\\nouicompat{\\fonttbl{\\f0\\fnil\\fcharset0 Calibri;}}\r\n"
      "{\\colortbl ;\\red255\\green0\\blue0;}\r\n{\\*\\generator Riched20 10.0.19041}\\viewkind4\\uc1 \r\n"
      "\\pard\\sa200\\sl276\\slmult1\\cf1\\b\\f0\\fs22\\lang22 F2 - Or\\'e7amento\\b0\\par\r\n"
      "A\\u231?\\u227?o \\{mesa\\}\\tab 10\\line fim\\par\r\n}\r\n";
  EXPECT_EQ(TextoDeRTF(rtf), "F2 - Orçamento\nAção {mesa}\t10\nfim");
  EXPECT_EQ(TextoDeRTF("texto simples"), "texto simples");
  const std::string texto = "Caixa: ESC volta\nAçúcar € {x} \\ fim\n\núltima";
  const std::string escrito = RTFDeTexto(texto);
  EXPECT_EQ(escrito.rfind("{\\rtf1\\ansi", 0), 0u);
  EXPECT_NE(escrito.find("A\\'e7\\'facar \\u8364? \\{x\\} \\\\ fim\\par"), std::string::npos) << escrito;
  // The blank line and the last line without a line break must both survive the round trip.
  EXPECT_EQ(TextoDeRTF(escrito), texto);
}

TEST(HelpWindow, LoadsEditsAndSavesTheNotes) {
  test_support::TempFolder pasta;
  TScriptedDialogs dialogs;
  TDialogServiceScope escopo(dialogs);
  // Starts with a value the window never gives, so the empty text checked below proves that the
  // handler ran.
  std::string aberto_com = "?";
  dialogs.On(kFormAjuda, [&](const TDialogRequest& r) {
    auto& ajuda = ModelOf<TAjuda>(r);
    aberto_com = ajuda.obs;
    ajuda.obs += "Sangria: F6\n";
    // Closing with ESC still saves: the next showing finds the line added here.
    return TDialogAnswer::Escape();
  });
  // Each showing uses a new object, so the notes can pass from one to the next only through the
  // file.
  TAjuda(pasta.Text()).Executar();
  EXPECT_EQ(aberto_com, "");  // no file yet
  ASSERT_TRUE(fs::exists(fs::path(pasta.Text()) / "ajuda.rtf"));
  TAjuda(pasta.Text()).Executar();
  EXPECT_EQ(aberto_com, "Sangria: F6\n");
  TAjuda ajuda(pasta.Text());
  ajuda.Carregar();
  EXPECT_EQ(ajuda.obs, "Sangria: F6\nSangria: F6\n");
  EXPECT_EQ(dialogs.Shown(kFormAjuda)[0].Text(0), "Ajuda");

  // A folder that cannot be written: the error, and the old notes stay.
  TAjuda sem_pasta((fs::path(pasta.Text()) / "nao_existe").string());
  sem_pasta.obs = "x";
  // Salvar does not make the missing folder and does not hide the failure.
  EXPECT_THROW(sem_pasta.Salvar(), EInOutError);
}

TEST(FolderPicker, TreeOpensAtTheChosenFolder) {
  test_support::TempFolder raiz;
  const fs::path r(raiz.Text());
  for (const char* p : {"dados/backup/2026", "dados/xml", "Imagens/.miniaturas", ".oculta"}) fs::create_directories(r / p);
  std::ofstream(r / "dados" / "arquivo.txt") << "x";
  TBuscaPasta picker(raiz.Text());
  // Expected paths are built from the root as the picker reports it, so they compare equal as
  // text.
  const std::string base = picker.Raiz();
  // Names sort by character code, capitals before small letters, and folders beginning with a dot
  // are left out.
  EXPECT_EQ(picker.Subpastas(base), (std::vector<std::string>{"Imagens", "dados"}));
  EXPECT_EQ(picker.Subpastas(base + "/dados"), (std::vector<std::string>{"backup", "xml"}));
  EXPECT_TRUE(picker.Subpastas(base + "/nenhuma").empty());
  EXPECT_TRUE(picker.TemSubpastas(base + "/dados"));
  EXPECT_FALSE(picker.TemSubpastas(base + "/dados/xml"));
  // Its only subfolder is hidden, so the tree must not offer to open it.
  EXPECT_FALSE(picker.TemSubpastas(base + "/Imagens"));


  struct Caso {
    std::string pedida;
    std::string abre;
  };
  // A trailing slash is dropped and ".." is resolved; a folder that is missing or lies outside the
  // tree opens the root instead.
  const Caso casos[] = {{"", base},
                        {base + "/dados/backup/2026/", base + "/dados/backup/2026"},
                        {base + "/dados/../Imagens", base + "/Imagens"},
                        {base + "/nao_existe", base},
                        {"/", base}};  // outside the tree
  for (const auto& caso : casos) {
    picker.pasta_selecionada = caso.pedida;
    picker.Ativar();
    EXPECT_EQ(picker.Atual(), caso.abre) << caso.pedida;
  }
  picker.pasta_selecionada = base + "/dados/backup";
  picker.Ativar();
  EXPECT_EQ(picker.Subpastas(base), (std::vector<std::string>{"Imagens", "dados"}));
  EXPECT_EQ(picker.Caminho(), (std::vector<std::string>{base, base + "/dados", base + "/dados/backup"}));
  // A hidden folder on the way to the chosen one is shown (the working
  // folder often lives under one).
  fs::create_directories(r / ".oculta" / "balcora");
  picker.pasta_selecionada = base + "/.oculta/balcora";
  picker.Ativar();
  // Only the hidden folder on the chosen path appears; the dot sorts before the letters.
  EXPECT_EQ(picker.Subpastas(base), (std::vector<std::string>{".oculta", "Imagens", "dados"}));
  EXPECT_EQ(picker.Subpastas(base + "/.oculta"), (std::vector<std::string>{"balcora"}));

  picker.pasta_selecionada = base + "/dados/backup";
  TScriptedDialogs dialogs;
  TDialogServiceScope escopo(dialogs);
  dialogs.On(kFormBuscaPasta, [&](const TDialogRequest& r) {
    auto& p = ModelOf<TBuscaPasta>(r);
    EXPECT_EQ(p.Atual(), base + "/dados/backup");
    p.Seleciona(base + "/dados/xml");
    return TDialogAnswer::Ok();
  });
  EXPECT_EQ(picker.Executar(), base + "/dados/xml");
  dialogs.Answer(kFormBuscaPasta, TDialogAnswer::Escape());
  EXPECT_EQ(picker.Executar(), "");
  // Cancelling also clears the folder chosen before, so a caller that wants to keep it needs its
  // own copy.
  EXPECT_EQ(picker.pasta_selecionada, "");
}

TEST(PictureWindow, ReadsThePictureFile) {
  test_support::TempFolder pasta;
  const std::string arquivo = (fs::path(pasta.Text()) / "foto.jpg").string();
  // The length is given explicitly and the file is binary, so exactly four marker bytes and the
  // five of " jpeg" are written: 9 in all.
  std::ofstream(arquivo, std::ios::binary) << std::string("\xFF\xD8\xFF\xE0 jpeg", 9);
  TVisualizaImagem imagem;
  EXPECT_TRUE(imagem.CarregaArquivo(arquivo));
  EXPECT_EQ(imagem.foto.size(), 9u);
  EXPECT_FALSE(imagem.CarregaArquivo(arquivo + ".nao"));
  // A failed load drops the picture read before, so an old one cannot be shown for the new name.
  EXPECT_TRUE(imagem.foto.empty());
  TScriptedDialogs dialogs;
  TDialogServiceScope escopo(dialogs);
  imagem.titulo = "Foto do produto";
  imagem.transparencia = true;
  imagem.Executar();
  ASSERT_EQ(dialogs.Shown(kFormImagem).size(), 1u);
  EXPECT_EQ(dialogs.Shown(kFormImagem)[0].Text(0), "Foto do produto");
  EXPECT_FALSE(imagem.transparencia);  // each showing starts opaque
}

}  // namespace
}  // namespace app
