// Bad INI input, and documents the INI text cannot carry: each failure
// raises the fiscal engine's exception naming the section and the key.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fiscal/formats/ini/nfe_ini_reader.h"
#include "fiscal/formats/ini/nfe_ini_writer.h"
#include "fiscal/model/codes/dfe_exception.h"

namespace fiscal {
namespace {

const std::string kMinimo = "[Identificacao]\nnNF=1\n[Emitente]\nUF=SP\n[Produto001]\ncProd=P1\n";

std::string Erro(const std::string& texto) {
  TNFe nfe;
  try {
    TNFeIniReader(nfe).LerIni(texto);
  } catch (const EBalcDFeException& e) {
    return e.what();
  }
  return "<no error>";
}

struct Caso {
  const char* nome;
  std::string texto;
  std::string mensagem;
};

TEST(NFeIniErrors, EachFailureNamesTheSectionAndTheKey) {
  const std::vector<Caso> casos = {
      {"empty argument", "", "String INI informada não é válida."},
      {"JSON given", "{\"NFe\":1}", "String INI informada não é válida."},
      {"markup given", "<NFe>1</NFe>", "String INI informada não é válida."},
      {"no such file", "/nao/existe/nota.ini", "Arquivo: /nao/existe/nota.ini não encontrado."},
      {"no identification", "[Emitente]\nUF=SP\n[Produto001]\ncProd=1\n",
       "Seção [Identificacao] não encontrada no INI"},
      {"an empty identification", "[Identificacao]\n[Emitente]\nUF=SP\n[Produto001]\ncProd=1\n",
       "Seção [Identificacao] não encontrada no INI"},
      {"no issuer", "[ide]\nnNF=1\n[Produto001]\ncProd=1\n",
       "Seção [Emitente] não encontrada no INI"},
      {"no item", "[ide]\nnNF=1\n[emit]\nUF=SP\n", "Seção [Produto001] não encontrada no INI"},
      {"strict code", kMinimo + "[Identificacao]\ntpNFDebito=99\n",
       "Valor string inválido para TtpNFDebito: 99 (seção [Identificacao], chave tpNFDebito)"},
      {"reform code", kMinimo + "[IBSCBS001]\nCST=123\n",
       "Valor string inválido para TCSTIBSCBS: 123 (seção [IBSCBS001], chave CST)"},
      {"payment indicator", kMinimo + "[pag001]\ntPag=01\nindPag=7\n",
       "(seção [pag001], chave indPag)"},
      {"transit guide", kMinimo + "[guiaTransito]\ntpGuia=9\n",
       "Valor string inválido para TtpGuia: 9 (seção [guiaTransito], chave tpGuia)"},
      {"addition number", kMinimo + "[DI001001]\nnDi=1\n[LADI001001001]\nNumeroAdicao=abc\n",
       "'abc' não é um número inteiro válido (seção [LADI001001001], chave NumeroAdicao)"},
      {"supply day", kMinimo + "[forDia001]\ndia=x\n",
       "'x' não é um número inteiro válido (seção [forDia001], chave dia)"},
      {"service municipality", kMinimo + "[ISSQN001]\nvBC=10\n",
       "'' não é um número inteiro válido (seção [ISSQN001], chave cMunFG)"},
      {"number too large", kMinimo + "[Identificacao]\ncNF=99999999999\n",
       "Número grande demais: 99999999999 (seção [Identificacao], chave cNF)"},
      {"amount too large", kMinimo + "[Produto001]\nvProd=1e300\n",
       "Número grande demais: 1e300 (seção [Produto001], chave vProd)"},
      {"impossible date", kMinimo + "[Identificacao]\nEmissao=31/02/2025\n",
       "'31/02/2025' não é uma data válida (seção [Identificacao], chave Emissao)"},
  };
  for (const Caso& c : casos) {
    const std::string mensagem = Erro(c.texto);
    EXPECT_NE(mensagem.find(c.mensagem), std::string::npos)
        << c.nome << "\n  got: " << mensagem << "\n want: " << c.mensagem;
  }
}

// A list longer than its section numbers can count cannot be written: the
// writer refuses rather than reuse a number.
TEST(NFeIniErrors, ListsLongerThanTheirNumbersAreRefused) {
  TNFe nfe;
  nfe.infNFe.ID = "NFe35250311222333000181550010000030011123456780";
  TDetCollectionItem& det = nfe.Det.New();
  for (int i = 0; i < 10; ++i) det.Prod.CredPresumido.New().cCredPresumido = "C";
  try {
    TNFeIniWriter(nfe).GravarIni();
    FAIL() << "no error";
  } catch (const EBalcDFeException& e) {
    EXPECT_STREQ(e.what(), "O formato INI comporta até 9 ocorrências em [gCred]; a NFe tem 10");
  }
}

}  // namespace
}  // namespace fiscal
