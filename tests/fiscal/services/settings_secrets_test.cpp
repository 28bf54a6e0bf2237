// Secrets of the settings file: encrypted with a key from an owner-only
// key file or the environment, older clear and Base64 forms still read and
// rewritten encrypted, wrong keys and altered values refused.
#include <gtest/gtest.h>

#include <stdlib.h>
#include <sys/stat.h>

#include <filesystem>
#include <latch>
#include <string>
#include <thread>
#include <vector>

#include "fiscal/model/codes/dfe_exception.h"
#include "fiscal/services/balc_nfe.h"
#include "fiscal/services/settings_secrets.h"
#include "platform/base64.h"
#include "tests/fiscal/services/temp_folder.h"

namespace fiscal {
namespace {

// Runs the settings component against a temporary folder holding one INI file and one key file.
// Gravar builds a component, sets three secrets and saves; Ler loads the same file into a
// component the test supplies, so values cross between them only through the disk. The tests then
// compare the raw text, the decrypted getters and the key file's state. The environment variable
// belongs to the whole process, so it is cleared before and after each test; otherwise a leftover
// value would take the place of the key file.
class SettingsSecrets : public ::testing::Test {
 protected:
  void SetUp() override {
    ::unsetenv(TCofreConfiguracoes::kVariavelAmbiente);
    // The chaves folder is not created here, so writing the first secret has to cope with a key
    // path whose parent is missing.
    chave = pasta / "chaves/BalcDFe.key";
    arquivo = pasta / "confnf.ini";
  }
  void TearDown() override { ::unsetenv(TCofreConfiguracoes::kVariavelAmbiente); }

  // Writes a component's secrets to the settings file.
  void Gravar(const std::string& senha, const std::string& proxy, const std::string& csc) {
    TBalcNFe nfe;
    nfe.Configuracoes().SetArquivoChaveINI(chave);
    nfe.Configuracoes().Certificados().SetSenha(senha);
    nfe.Configuracoes().WebServices().SetProxyHost("proxy.local");
    nfe.Configuracoes().WebServices().SetProxyPass(proxy);
    nfe.Configuracoes().Geral().SetCSC(csc);
    platform::TBalcIniFile ini(arquivo);
    nfe.Configuracoes().GravarIni(ini);
    ini.UpdateFile();
  }

  // No UpdateFile follows LerIni. Where a test expects the file on disk to change after a read,
  // LerIni itself must have saved it.
  void Ler(TBalcNFe& nfe) {
    platform::TBalcIniFile ini(arquivo);
    nfe.Configuracoes().LerIni(ini);
  }

  balcora_test::TempFolder pasta;
  std::string chave;
  std::string arquivo;
};

TEST_F(SettingsSecrets, WrittenEncryptedWithAnOwnerOnlyKeyFile) {
  Gravar("senha-do-certificado", "senha-do-proxy", "0123456789ABCDEF");
  const std::string texto = balcora_test::TempFolder::Read(arquivo);
  for (const char* segredo : {"senha-do-certificado", "senha-do-proxy", "0123456789ABCDEF",
                              "c2VuaGEtZG8tY2VydGlmaWNhZG8="})  // nor its Base64
    EXPECT_EQ(texto.find(segredo), std::string::npos) << segredo;
  platform::TBalcIniFile ini(arquivo);
  // The first element names std::pair, which fixes the deduced list type and lets the remaining
  // entries be plain braces.
  for (auto [secao, nome] : {std::pair{"DFe", "Senha"}, {"Proxy", "Senha"}, {"NFe", "CSC"}})
    EXPECT_TRUE(TCofreConfiguracoes::Cifrado(ini.ReadString(secao, nome, ""))) << secao;
  EXPECT_EQ(ini.ReadString("DFe", "ArquivoChave", ""), chave);

  struct stat info {};
  ASSERT_EQ(::stat(chave.c_str(), &info), 0);
  // st_mode also carries the file type, so the mask keeps the nine permission bits alone. 0600 is
  // read and write for the owner and nothing for group or others.
  EXPECT_EQ(info.st_mode & 0777, 0600u);

  TBalcNFe nfe;
  Ler(nfe);
  EXPECT_EQ(nfe.Configuracoes().Certificados().Senha(), "senha-do-certificado");
  EXPECT_EQ(nfe.Configuracoes().WebServices().ProxyPass(), "senha-do-proxy");
  EXPECT_EQ(nfe.Configuracoes().Geral().CSC(), "0123456789ABCDEF");
  // Reading encrypted values leaves the file as it was.
  EXPECT_EQ(balcora_test::TempFolder::Read(arquivo), texto);
}

TEST_F(SettingsSecrets, NothingSecretNeedsNoKeyFile) {
  Gravar("", "", "");
  EXPECT_FALSE(std::filesystem::exists(chave));
  TBalcNFe nfe;
  // Reading must not ask for a key either: empty values are not treated as encrypted, so the
  // absent key file raises no error.
  Ler(nfe);
  EXPECT_EQ(nfe.Configuracoes().Certificados().Senha(), "");
}

TEST_F(SettingsSecrets, KeyFromTheEnvironment) {
  ::setenv(TCofreConfiguracoes::kVariavelAmbiente, "uma frase longa e secreta", 1);
  Gravar("s1", "s2", "s3");
  // Gravar did set a key file path, yet no file appears: the variable takes precedence over the
  // path.
  EXPECT_FALSE(std::filesystem::exists(chave));
  {
    TBalcNFe nfe;
    Ler(nfe);
    EXPECT_EQ(nfe.Configuracoes().Certificados().Senha(), "s1");
  }
  // Without the variable the key file is looked for, and there is none.
  ::unsetenv(TCofreConfiguracoes::kVariavelAmbiente);
  // This component is never given a key path. The one quoted in the expected message comes from
  // ArquivoChave in the INI file. Reading reports the missing key file, whereas writing would
  // create it.
  TBalcNFe nfe;
  try {
    Ler(nfe);
    // FAIL records the failure and returns from the test; by default it throws nothing, so the
    // handler below cannot swallow it.
    FAIL() << "read without a key";
  } catch (const EBalcDFeException& e) {
    EXPECT_EQ(std::string(e.what()),
              "Arquivo de chave das configurações não encontrado: \"" + chave + "\"");
  }
}

// With an empty old key StrCrypt returns its input, so the password is stored as bare Base64,
// while the proxy password is still scrambled with "proxy.local". With "chave antiga" both are
// scrambled with that key.
TEST_F(SettingsSecrets, OlderClearAndBase64ValuesAreReadAndRewrittenEncrypted) {
  for (const std::string chave_antiga : {"", "chave antiga"}) {
    // Certificate password: Base64 of the password, scrambled with
    // ChaveCryptINI when there is one; proxy password: Base64 scrambled
    // with ChaveCryptINI or the proxy host; CSC and CSRT in clear.
    const std::string senha = platform::EncodeBase64(StrCrypt("senha-antiga", chave_antiga));
    const std::string proxy = platform::EncodeBase64(
        StrCrypt("proxy-antigo", chave_antiga.empty() ? "proxy.local" : chave_antiga));
    pasta.Write("confnf.ini", "[DFe]\r\nArquivoChave=" + chave + "\r\nSenha=" + senha +
                                  "\r\nUF=MG\r\n[Proxy]\r\nServidor=proxy.local\r\nSenha=" + proxy +
                                  "\r\n[NFe]\r\nCSC=CSC-ANTIGO\r\nCSRT=CSRT-ANTIGO\r\n"
                                  "[Outra]\r\nChave=fica\r\n");
    TBalcNFe nfe;
    // Has to be set before Ler, because the old key is needed while the values are being read.
    nfe.Configuracoes().ChaveCryptINI = chave_antiga;
    Ler(nfe);
    EXPECT_EQ(nfe.Configuracoes().Certificados().Senha(), "senha-antiga");
    EXPECT_EQ(nfe.Configuracoes().WebServices().ProxyPass(), "proxy-antigo");
    EXPECT_EQ(nfe.Configuracoes().Geral().CSC(), "CSC-ANTIGO");
    EXPECT_EQ(nfe.Configuracoes().RespTec().CSRT, "CSRT-ANTIGO");

    const std::string texto = balcora_test::TempFolder::Read(arquivo);
    // For the two passwords the search is for their old stored form, the scrambled Base64, not for
    // the readable password.
    for (const std::string& antigo :
         {senha, proxy, std::string("CSC-ANTIGO"), std::string("CSRT-ANTIGO")})
      EXPECT_EQ(texto.find(antigo), std::string::npos) << antigo;
    platform::TBalcIniFile ini(arquivo);
    EXPECT_TRUE(TCofreConfiguracoes::Cifrado(ini.ReadString("DFe", "Senha", "")));
    EXPECT_TRUE(TCofreConfiguracoes::Cifrado(ini.ReadString("Proxy", "Senha", "")));
    EXPECT_TRUE(TCofreConfiguracoes::Cifrado(ini.ReadString("NFe", "CSC", "")));
    // UF and the unrelated section Outra show that the rewrite keeps entries that are not secrets.
    EXPECT_EQ(ini.ReadString("DFe", "UF", ""), "MG");
    EXPECT_EQ(ini.ReadString("Outra", "Chave", ""), "fica");

    // ChaveCryptINI stays unset here even on the second pass: once rewritten, the values depend on
    // the new key alone.
    TBalcNFe relido;
    Ler(relido);
    EXPECT_EQ(relido.Configuracoes().Certificados().Senha(), "senha-antiga");
    EXPECT_EQ(relido.Configuracoes().WebServices().ProxyPass(), "proxy-antigo");
    EXPECT_EQ(relido.Configuracoes().Geral().CSC(), "CSC-ANTIGO");
  }
}

TEST_F(SettingsSecrets, WrongKeyAlteredValueAndLooseKeyFileAreRefused) {
  Gravar("senha", "proxy", "csc");
  const std::string original = balcora_test::TempFolder::Read(chave);

  // The mode is put back to 0600 after the write, so the refusal can come only from the changed
  // key text.
  pasta.Write("chaves/BalcDFe.key", "outra chave\n");
  ::chmod(chave.c_str(), 0600);
  TBalcNFe nfe;
  EXPECT_THROW(Ler(nfe), EBalcDFeException);

  // The right key returns with mode 0644, which leaves the permissions as the sole reason to
  // refuse.
  pasta.Write("chaves/BalcDFe.key", original);
  ::chmod(chave.c_str(), 0644);
  try {
    TBalcNFe outro;
    Ler(outro);
    FAIL() << "key file readable by others was used";
  } catch (const EBalcDFeException& e) {
    EXPECT_NE(std::string(e.what()).find("chmod 600"), std::string::npos) << e.what();
  }
  ::chmod(chave.c_str(), 0600);

  // One character of the encrypted CSC changed.
  platform::TBalcIniFile ini(arquivo);
  std::string csc = ini.ReadString("NFe", "CSC", "");
  // The replacement always differs from what was there: an 'A' becomes 'B' and anything else
  // becomes 'A'.
  csc[csc.size() - 3] = csc[csc.size() - 3] == 'A' ? 'B' : 'A';
  ini.WriteString("NFe", "CSC", csc);
  ini.UpdateFile();
  try {
    TBalcNFe alterado;
    Ler(alterado);
    FAIL() << "altered value accepted";
  } catch (const EBalcDFeException& e) {
    // Searching backwards from position 0 can match only at the start, so this is a prefix test
    // that leaves the rest of the message free.
    EXPECT_EQ(std::string(e.what()).rfind("Não foi possível decifrar o valor de NFe.CSC", 0), 0u)
        << e.what();
  }
  // A value copied under another key does not decrypt either.
  TCofreConfiguracoes cofre(chave);
  // The second argument ties the ciphertext to its section and key. The same name restores "x";
  // another name fails although the key is identical.
  EXPECT_EQ(cofre.Decifrar(cofre.Cifrar("x", "DFe.Senha"), "DFe.Senha"), "x");
  EXPECT_THROW(cofre.Decifrar(cofre.Cifrar("x", "DFe.Senha"), "Proxy.Senha"), EBalcDFeException);
}

// Several processes starting at once on a folder without a key file: each
// either creates it or uses the one another created, never one not yet
// written, and every value any of them encrypted decrypts under the key
// left on disk.
TEST_F(SettingsSecrets, KeyFileCreatedAtTheSameMomentIsOneKeyForAll) {
  constexpr int kVezes = 40;
  constexpr int kProcessos = 8;
  for (int vez = 0; vez < kVezes; ++vez) {
    // A new file name for every round makes the creation race happen again. Earlier key files
    // stay, so after round 2 the folder must hold 3 entries.
    const std::string caminho = pasta / ("corrida/" + std::to_string(vez) + ".key");
    // Sized before the threads start. Each thread writes only the element at its own index, so no
    // lock is needed as long as neither vector is resized.
    std::vector<std::string> cifrados(kProcessos);
    std::vector<std::string> erros(kProcessos);
    std::latch largada(kProcessos);
    std::vector<std::thread> processos;
    for (int i = 0; i < kProcessos; ++i)
      processos.emplace_back([&, i] {
        // Holds every thread until all eight have arrived, so that they reach the key file at
        // nearly the same time.
        largada.arrive_and_wait();
        try {
          cifrados[i] = TCofreConfiguracoes(caminho).Cifrar("valor " + std::to_string(i), "NFe.CSC");
        } catch (const std::exception& e) {
          // An exception leaving a thread function would end the process, so its text is kept and
          // checked after the join.
          erros[i] = e.what();
        }
      });
    for (std::thread& t : processos) t.join();
    TCofreConfiguracoes cofre(caminho);
    for (int i = 0; i < kProcessos; ++i) {
      // Stops here on an error, before an empty ciphertext would be handed to Decifrar.
      ASSERT_EQ(erros[i], "") << "vez " << vez;
      EXPECT_EQ(cofre.Decifrar(cifrados[i], "NFe.CSC"), "valor " + std::to_string(i)) << "vez " << vez;
    }
    // Only the key file is left in the folder.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(pasta / "corrida"),
                            std::filesystem::directory_iterator()),
              vez + 1);
  }
}

TEST(StrCrypt, ScramblesReversiblyAndKeepsBytesEqualToTheirKeyByte) {
  EXPECT_EQ(StrCrypt("abc", ""), "abc");
  EXPECT_EQ(StrCrypt("", "k"), "");
  EXPECT_EQ(StrCrypt("a", "a"), "a");
  // The one-byte key repeats over the text. The first byte equals its key byte, where XOR would
  // give zero, and is kept; the second becomes 0x62 ^ 0x61 = 0x03.
  EXPECT_EQ(StrCrypt("ab", "a"), std::string("a") + static_cast<char>('b' ^ 'a'));
  const std::string texto = "minhasenha 123";
  EXPECT_NE(StrCrypt(texto, "094512345"), texto);
  // The text has 14 bytes and the key 9, so the key starts over at the tenth byte in both passes.
  EXPECT_EQ(StrCrypt(StrCrypt(texto, "094512345"), "094512345"), texto);
}

}  // namespace
}  // namespace fiscal
