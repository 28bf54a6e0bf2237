// The services table: every state and shared authoriser through its
// redirections, the versioned look-up rules, the replacement file, the
// messages, and the schema folder's say in the version.
#include <gtest/gtest.h>

#include "fiscal/model/codes/dfe_exception.h"
#include "fiscal/services/balc_nfe.h"
#include "platform/balc_exception.h"
#include "platform/program_folder.h"
#include "tests/fiscal/services/temp_folder.h"

namespace fiscal {
namespace {

const std::string kSchemas = std::string(BALCORA_RESOURCES_DIR) + "/schemas/PL_010_V1.30";
constexpr auto P = TBalcTipoAmbiente::taProducao;
constexpr auto H = TBalcTipoAmbiente::taHomologacao;

struct Resolvido {
  std::string url;
  std::string wsdl;
  std::string soap;
  double versao = 4.00;
};

class ServicesTable : public ::testing::Test {
 protected:
  // Service versions are settled against the schema files, so the look-ups need a folder that
  // holds them; SchemaFolderSettlesServiceVersions shows the error of an empty one.
  void SetUp() override { nfe.Configuracoes().Arquivos().SetPathSchemas(kSchemas); }

  Resolvido Resolver(std::string_view modelo, std::string_view uf, TBalcTipoAmbiente ambiente,
                     std::string_view servico, double versao = 4.00) {
    Resolvido r;
    r.versao = versao;
    // The version is passed by reference: it goes in as the highest one accepted and comes back as
    // the one found. RecepcaoEvento, asked at 4.00, comes back as 1.00.
    nfe.LerServicoDeParams(modelo, uf, ambiente, servico, r.versao, r.url, r.wsdl, r.soap);
    return r;
  }

  std::string Erro(std::string_view modelo, std::string_view uf, TBalcTipoAmbiente ambiente,
                   std::string_view servico) {
    try {
      Resolver(modelo, uf, ambiente, servico);
    } catch (const EBalcDFeException& e) {
      return e.what();
    }
    // Returned when the look-up succeeds, so that an expected message is compared with a readable
    // text. Exceptions of other types are not caught here and fail the test by themselves.
    return "(no error)";
  }

  TBalcNFe nfe;
};

// Which authoriser serves each state, by model.
const char* AutorizadorNFe(const std::string& uf) {
  // A state in the list is its own authoriser. Otherwise MA goes to SVAN and the rest to SVRS, so
  // AC gives SVRS. The pointers returned are string literals and stay valid after the loop.
  for (const char* propria : {"AM", "BA", "GO", "MG", "MS", "MT", "PE", "PR", "RS", "SP"})
    if (uf == propria) return propria;
  return uf == "MA" ? "SVAN" : "SVRS";
}

const char* AutorizadorNFCe(const std::string& uf) {
  // BA and PE are absent here although they serve their own NF-e: their NFC-e goes to SVRS. So
  // does that of MA, which has no SVAN case for this model.
  for (const char* propria : {"AM", "GO", "MG", "MS", "MT", "PR", "RS", "SP"})
    if (uf == propria) return propria;
  return "SVRS";
}

const std::vector<std::string> kUFs = {"AC", "AL", "AP", "AM", "BA", "CE", "DF", "ES", "GO",
                                       "MA", "MT", "MS", "MG", "PA", "PB", "PR", "PE", "PI",
                                       "RJ", "RN", "RS", "RO", "RR", "SC", "SP", "SE", "TO"};

// Resolves a state and its authoriser separately and expects the same address. For a state that is
// its own authoriser this holds by itself, so those are also required to differ from SVRS. With 27
// states, 2 models, 2 environments and 6 services it covers 648 combinations.
TEST_F(ServicesTable, EveryStateResolvesThroughItsAuthoriser) {
  const char* servicos[] = {"NFeStatusServico",     "NFeAutorizacao",  "NFeRetAutorizacao",
                            "NFeConsultaProtocolo", "NfeInutilizacao", "RecepcaoEvento"};
  for (const auto& [modelo, autorizador] :
       {std::pair{"NFe", &AutorizadorNFe}, std::pair{"NFCe", &AutorizadorNFCe}}) {
    for (const std::string& uf : kUFs) {
      for (TBalcTipoAmbiente ambiente : {P, H}) {
        for (const char* servico : servicos) {
          SCOPED_TRACE(std::string(modelo) + " " + uf + " " + servico +
                       (ambiente == P ? " P" : " H"));
          const Resolvido r = Resolver(modelo, uf, ambiente, servico);
          const Resolvido a = Resolver(modelo, autorizador(uf), ambiente, servico);
          EXPECT_EQ(r.url.rfind("https://", 0), 0u) << r.url;
          EXPECT_EQ(r.url, a.url);
          // Version 4.00 is asked for each time; events have a version of their own, apart from
          // that of the document layout.
          EXPECT_EQ(r.versao, std::string(servico) == "RecepcaoEvento" ? 1.00 : 4.00);
          if (std::string(autorizador(uf)) != "SVRS" && std::string(autorizador(uf)) != "SVAN") {
            EXPECT_NE(r.url, Resolver(modelo, "SVRS", ambiente, servico).url);
          }
        }
      }
    }
  }
}

TEST_F(ServicesTable, AddressesOfStatesAndSharedAuthorisers) {
  struct Caso {
    const char* modelo;
    const char* uf;
    TBalcTipoAmbiente ambiente;
    const char* servico;
    const char* url;
    double versao;
  };
  // The shared authorisers SVC-AN, SVC-RS and AN can be asked for in place of a state. The entries
  // for AC, for MA and for PE in NFC-e end at addresses of SVRS or SVAN, so they exercise the
  // redirection.
  const Caso casos[] = {
      {"NFe", "SP", P, "NFeAutorizacao", "https://nfe.fazenda.sp.gov.br/ws/nfeautorizacao4.asmx",
       4},
      {"NFe", "SP", H, "NFeAutorizacao",
       "https://homologacao.nfe.fazenda.sp.gov.br/ws/nfeautorizacao4.asmx", 4},
      {"NFe", "AC", P, "NFeAutorizacao",
       "https://nfe.svrs.rs.gov.br/ws/NfeAutorizacao/NFeAutorizacao4.asmx", 4},
      {"NFe", "MA", H, "NFeStatusServico",
       "https://hom.sefazvirtual.fazenda.gov.br/NFeStatusServico4/NFeStatusServico4.asmx", 4},
      {"NFe", "SVC-AN", P, "NFeAutorizacao",
       "https://www.sefazvirtual.fazenda.gov.br/NFeAutorizacao4/NFeAutorizacao4.asmx", 4},
      {"NFe", "SVC-RS", H, "NFeStatusServico",
       "https://nfe-homologacao.svrs.rs.gov.br/ws/NfeStatusServico/NfeStatusServico4.asmx", 4},
      {"NFe", "AN", P, "RecepcaoEvento",
       "https://www.nfe.fazenda.gov.br/NFeRecepcaoEvento4/NFeRecepcaoEvento4.asmx", 1},
      {"NFe", "AN", P, "NFeDistribuicaoDFe",
       "https://www1.nfe.fazenda.gov.br/NFeDistribuicaoDFe/NFeDistribuicaoDFe.asmx", 1.01},
      {"NFe", "AN", H, "NFeDistribuicaoDFe",
       "https://hom1.nfe.fazenda.gov.br/NFeDistribuicaoDFe/NFeDistribuicaoDFe.asmx", 1.01},
      {"NFe", "SP", P, "NfeConsultaCadastro",
       "https://nfe.fazenda.sp.gov.br/ws/cadconsultacadastro4.asmx", 2},
      {"NFe", "AC", H, "NfeConsultaCadastro",
       "https://cad-homologacao.svrs.rs.gov.br/ws/cadconsultacadastro/cadconsultacadastro4.asmx",
       2},
      {"NFe", "RS", P, "NfeConsultaCadastro",
       "https://cad.svrs.rs.gov.br/ws/cadconsultacadastro/cadconsultacadastro4.asmx", 2},
      {"NFe", "BA", H, "NfeConsultaCadastro",
       "https://hnfe.sefaz.ba.gov.br/webservices/CadConsultaCadastro4/CadConsultaCadastro4.asmx",
       2},
      {"NFCe", "SP", H, "NFeAutorizacao",
       "https://homologacao.nfce.fazenda.sp.gov.br/ws/NFeAutorizacao4.asmx", 4},
      {"NFCe", "PE", P, "NFeAutorizacao",
       "https://nfce.svrs.rs.gov.br/ws/NfeAutorizacao/NFeAutorizacao4.asmx", 4},
      {"NFCe", "AM", P, "AdministrarCSCNFCe",
       "https://nfce.sefaz.am.gov.br/nfce-services/services/CscNFCe", 1},
      {"NFCe", "GO", H, "AdministrarCSCNFCe",
       "https://homolog.sefaz.go.gov.br/nfe/services/v2/CscNFCe", 1},
      {"NFCe", "SP", P, "EventoEPEC",
       "https://nfce.epec.fazenda.sp.gov.br/EPECws/RecepcaoEPEC.asmx", 1},
  };
  for (const Caso& c : casos) {
    const Resolvido r = Resolver(c.modelo, c.uf, c.ambiente, c.servico);
    EXPECT_EQ(r.url, c.url) << c.modelo << " " << c.uf << " " << c.servico;
    EXPECT_DOUBLE_EQ(r.versao, c.versao) << c.modelo << " " << c.uf << " " << c.servico;
  }
}

TEST_F(ServicesTable, MissingServicesNameSectionAndResource) {
  EXPECT_EQ(Erro("NFe", "AM", P, "NfeConsultaCadastro"),
            "URL para o serviço \"NfeConsultaCadastro\" não encontrada na sessão \"NFe_AM_P\" no "
            "arquivo \"BalcNFeServicos\"");
  // MA is redirected to SVAN, so the message names NFe_SVAN_H, the section where the search ended,
  // and not the section of the state asked for.
  EXPECT_EQ(Erro("NFe", "MA", H, "NfeConsultaCadastro"),
            "URL para o serviço \"NfeConsultaCadastro\" não encontrada na sessão \"NFe_SVAN_H\" no "
            "arquivo \"BalcNFeServicos\"");
  // An empty address counts as none.
  EXPECT_EQ(Erro("NFCe", "MG", P, "NfeConsultaCadastro"),
            "URL para o serviço \"NfeConsultaCadastro\" não encontrada na sessão \"NFCe_MG_P\" no "
            "arquivo \"BalcNFeServicos\"");
  // SVAN has a section for NFC-e but no address for this service, so the service is reported
  // missing. For XX below there is no section at all, and the message says that instead.
  EXPECT_EQ(Erro("NFCe", "SVAN", P, "NFeAutorizacao"),
            "URL para o serviço \"NFeAutorizacao\" não encontrada na sessão \"NFCe_SVAN_P\" no "
            "arquivo \"BalcNFeServicos\"");
  EXPECT_EQ(Erro("NFe", "XX", P, "NFeAutorizacao"),
            "Sessão \"NFe_XX_P\", não encontrada no arquivo \"BalcNFeServicos\"");
  EXPECT_EQ(Erro("", "SP", P, "NFeAutorizacao"), "ModeloDFe não pode ser vazio");
  EXPECT_EQ(Erro("NFe", "", P, "NFeAutorizacao"), "UF não pode ser vazia");
}

TEST_F(ServicesTable, BahiaTakesItsSoapActionsFromItsOwnSection) {
  struct Caso {
    const char* servico;
    const char* soap;
    double versao;
  };
  // The expected SOAP action is empty for the registry query: where the table gives none, soap
  // comes back empty and no error is raised. The same holds for SP and AC at the end of the test.
  const Caso casos[] = {
      {"NFeConsultaProtocolo", "http://www.portalfiscal.inf.br/nfe/wsdl/NFeConsulta4/nfeConsultaNF",
       4},
      {"RecepcaoEvento",
       "http://www.portalfiscal.inf.br/nfe/wsdl/NFeRecepcaoEvento4/nfeRecepcaoEventoNF", 1},
      {"NFeAutorizacao",
       "http://www.portalfiscal.inf.br/nfe/wsdl/NFeAutorizacao4/nfeAutorizacaoLote", 4},
      {"NfeConsultaCadastro", "", 2},
  };
  for (TBalcTipoAmbiente ambiente : {P, H}) {
    for (const Caso& c : casos) {
      const Resolvido r = Resolver("NFe", "BA", ambiente, c.servico);
      EXPECT_NE(r.url.find("sefaz.ba.gov.br"), std::string::npos) << r.url;
      EXPECT_EQ(r.soap, c.soap) << c.servico;
      EXPECT_EQ(r.wsdl, "") << c.servico;
      EXPECT_DOUBLE_EQ(r.versao, c.versao) << c.servico;
    }
  }
  EXPECT_EQ(Resolver("NFe", "SP", P, "NFeConsultaProtocolo").soap, "");
  EXPECT_EQ(Resolver("NFe", "AC", P, "NFeConsultaProtocolo").soap, "");
}

// The look-up rules, over a table of the test's own.
class ServicesTableRules : public ::testing::Test {
 protected:
  void SetUp() override {
    // Sections are named by model, state and environment, keys by service and version. WSDL and
    // SoapAction name a further section to look in, and Usar sends the whole look-up to another
    // one. A and B point at each other, E is empty, and T2 holds version 3.10 twice, once spelled
    // with a comma.
    dfe.Configuracoes().WebServices().Params = {
        "[NFe_T1_P]",
        "NfeStatusServico_3.10=https://t1/310",
        "NfeStatusServico_1.00=https://t1/100",
        "NfeConsultaCadastro_2.0=https://t1/cad",
        "URL-QRCode=https://t1/qr",
        "[NFe_T2_P]",
        "NfeStatusServico_1.00=https://t2/100",
        "NfeStatusServico_3.10=https://t2/310-first",
        "NfeStatusServico_3,10=https://t2/310-second",
        "[NFe_R_P]",
        "NfeStatusServico_3.10=https://r/310",
        "WSDL=WSDL_T",
        "SoapAction=SOAP_T",
        "[WSDL_T]",
        "NfeStatusServico_2.00=w200",
        "NfeStatusServico_4.00=w400",
        "[SOAP_T]",
        "NfeStatusServico_2.00=s200",
        "NfeStatusServico_3.10=s310",
        "[NFe_V_P]",
        "Usar=NFe_T1_P",
        "[NFe_A_P]",
        "Usar=NFe_B_P",
        "[NFe_B_P]",
        "Usar=NFe_A_P",
        "[NFe_E_P]",
    };
  }

  Resolvido Resolver(std::string_view uf, std::string_view servico, double versao) {
    Resolvido r;
    r.versao = versao;
    dfe.LerServicoDeParams("NFe", uf, P, servico, r.versao, r.url, r.wsdl, r.soap);
    return r;
  }

  std::string Erro(std::string_view uf, std::string_view servico) {
    try {
      Resolver(uf, servico, 4);
    } catch (const EBalcDFeException& e) {
      return e.what();
    }
    return "(no error)";
  }

  TBalcDFe dfe;
};

TEST_F(ServicesTableRules, BestVersionNotAboveTheOneAsked) {
  struct Caso {
    const char* uf;
    const char* servico;
    double pedida;
    const char* url;
    double versao;
  };
  // For T1 asked at 2.00, 3.10 is too high and 1.00 is taken. T2 asked at 4.00 finds 3.10 although
  // 1.00 stands first, so the order of keys decides only between equal versions, where the first
  // one stays. Service names match without regard to case.
  const Caso casos[] = {
      {"T1", "NfeStatusServico", 4.00, "https://t1/310", 3.10},
      {"T1", "NfeStatusServico", 3.10, "https://t1/310", 3.10},
      {"T1", "NfeStatusServico", 2.00, "https://t1/100", 1.00},
      {"T2", "NfeStatusServico", 4.00, "https://t2/310-first", 3.10},
      {"T1", "nfestatusservico", 4.00, "https://t1/310", 3.10},
      {"T1", "NfeConsultaCadastro", 2.00, "https://t1/cad", 2.00},
      // A plain key serves when no versioned one fits, and the version
      // asked stays.
      {"T1", "URL-QRCode", 2.00, "https://t1/qr", 2.00},
      // Redirected, the version asked starts again in the new section.
      {"V", "NfeStatusServico", 4.00, "https://t1/310", 3.10},
      // Address, WSDL name and SOAP action share the working version.
      {"R", "NfeStatusServico", 4.00, "https://r/310", 2.00},
  };
  for (const Caso& c : casos) {
    const Resolvido r = Resolver(c.uf, c.servico, c.pedida);
    EXPECT_EQ(r.url, c.url) << c.uf << " " << c.servico << " " << c.pedida;
    EXPECT_DOUBLE_EQ(r.versao, c.versao) << c.uf << " " << c.servico << " " << c.pedida;
  }
  // The address brings the working version from 4.00 down to 3.10. In WSDL_T that rules out 4.00
  // and leaves 2.00, hence w200. The SOAP action is then sought at 2.00, so s310 is passed over
  // for s200. Swapping the last two look-ups would give s310.
  const Resolvido r = Resolver("R", "NfeStatusServico", 4.00);
  EXPECT_EQ(r.wsdl, "w200");
  EXPECT_EQ(r.soap, "s200");
}

TEST_F(ServicesTableRules, FailuresNameTheSectionAndTheResource) {
  // A leads to B and B back to A; meeting a section seen before stops a search that would
  // otherwise never end.
  EXPECT_EQ(Erro("A", "NfeStatusServico"),
            "Redirecionamento circular detectado: Sessão \"NFe_A_P\" no arquivo \"BalcServicos\"");
  EXPECT_EQ(Erro("XX", "NfeStatusServico"),
            "Sessão \"NFe_XX_P\", não encontrada no arquivo \"BalcServicos\"");
  EXPECT_EQ(Erro("E", "NfeStatusServico"),
            "URL para o serviço \"NfeStatusServico\" não encontrada na sessão \"NFe_E_P\" no "
            "arquivo \"BalcServicos\"");
  // Versions below every key and no plain key: no address.
  try {
    // Resolver is called directly because Erro asks at version 4. At 0.50 both keys of T1, 3.10
    // and 1.00, are too high.
    Resolver("T1", "NfeStatusServico", 0.50);
    FAIL();
  } catch (const EBalcDFeException& e) {
    EXPECT_EQ(std::string(e.what()),
              "URL para o serviço \"NfeStatusServico\" não encontrada na sessão \"NFe_T1_P\" no "
              "arquivo \"BalcServicos\"");
  }
}

TEST_F(ServicesTableRules, NewParamsTakeEffectOnlyWhenTheTableIsRebuilt) {
  EXPECT_EQ(Resolver("T1", "URL-QRCode", 2).url, "https://t1/qr");
  // The first look-up has already built the table from Params, so this assignment alone changes
  // nothing. Code that replaces Params after a look-up has to call LerParamsIni for it to count.
  dfe.Configuracoes().WebServices().Params = {"[NFe_T1_P]", "URL-QRCode=https://novo/qr"};
  EXPECT_EQ(Resolver("T1", "URL-QRCode", 2).url, "https://t1/qr");
  dfe.LerParamsIni(false);
  EXPECT_EQ(Resolver("T1", "URL-QRCode", 2).url, "https://novo/qr");
}

TEST_F(ServicesTable, ReplacementFileWinsWhole) {
  balcora_test::TempFolder pasta;
  const std::string arquivo = pasta.Write(
      "BalcNFeServicos.ini", "[NFe_SP_P]\r\nNFeAutorizacao_4.00=https://substituto/aut\r\n");
  EXPECT_EQ(nfe.Configuracoes().Arquivos().IniServicos(),
            platform::PastaDoPrograma() + "/BalcNFeServicos.ini");
  nfe.Configuracoes().Arquivos().SetIniServicos(arquivo);
  EXPECT_EQ(Resolver("NFe", "SP", P, "NFeAutorizacao").url, "https://substituto/aut");
  // Nothing of the built-in table is merged in; messages still name the
  // resource.
  EXPECT_EQ(Erro("NFe", "SP", H, "NFeAutorizacao"),
            "Sessão \"NFe_SP_H\", não encontrada no arquivo \"BalcNFeServicos\"");

  TBalcNFe outro;
  try {
    outro.Configuracoes().LerParams(pasta / "nenhum.ini");
    FAIL();
  } catch (const EBalcDFeException& e) {
    EXPECT_EQ(std::string(e.what()),
              "Arquivo de Parâmetro não encontrado: " + (pasta / "nenhum.ini"));
  }
  outro.Configuracoes().LerParams(arquivo);
  // Params holds the file's lines one by one, without their carriage returns and line feeds.
  EXPECT_EQ(outro.Configuracoes().WebServices().Params,
            (std::vector<std::string>{"[NFe_SP_P]", "NFeAutorizacao_4.00=https://substituto/aut"}));

  // A generic component has no built-in table of its name.
  TBalcDFe generico;
  try {
    // True asks for the built-in table; false, used in the rules above, is enough to reread
    // Params.
    generico.LerParamsIni(true);
    FAIL();
  } catch (const platform::EBalcException& e) {
    EXPECT_EQ(std::string(e.what()), "Recurso \"BalcServicos\" não encontrado");
  }
}

TEST_F(ServicesTable, SchemaFolderSettlesServiceVersions) {
  balcora_test::TempFolder vazia;
  nfe.Configuracoes().Arquivos().SetPathSchemas(vazia.Path().string());
  // The address is in the table, but the version has to be settled against a schema and the folder
  // has none. The QR-code address just below still resolves, because NomeServicoToNomeSchema gives
  // it no schema name.
  EXPECT_EQ(Erro("NFe", "SP", P, "NFeAutorizacao"),
            "Nenhum arquivo de Schema encontrado na pasta: \r\n" + vazia.Path().string() + "/");
  // Address keys have no schema.
  EXPECT_EQ(Resolver("NFCe", "SP", P, "URL-QRCode", 2).url,
            "https://www.nfce.fazenda.sp.gov.br/qrcode");

  balcora_test::TempFolder pasta;
  // The files are empty because their names are enough for the search. envEventoCancNFe_v1.00
  // begins with envEvento and has the version asked for further down, yet it must not be taken for
  // that schema.
  pasta.Write("nfe_v4.00.xsd", "");
  pasta.Write("envEvento_v0.50.xsd", "");
  pasta.Write("envEventoCancNFe_v1.00.xsd", "");
  pasta.Write("leiaute.txt", "");
  nfe.Configuracoes().Arquivos().SetPathSchemas(pasta.Path().string());
  double versao = 4.00;
  EXPECT_EQ(nfe.AchaArquivoSchema("Nfe", versao), pasta / "nfe_v4.00.xsd");
  EXPECT_DOUBLE_EQ(versao, 4.00);
  versao = 4.10;  // the fallback scan compares the prefix with case
  EXPECT_EQ(nfe.AchaArquivoSchema("Nfe", versao), "");
  EXPECT_DOUBLE_EQ(versao, 0);
  versao = 1.00;
  // No envEvento file has version 1.00, so the search falls back to a lower one and writes its
  // version, 0.50, into versao.
  EXPECT_EQ(nfe.AchaArquivoSchema("envEvento", versao), pasta / "envEvento_v0.50.xsd");
  EXPECT_DOUBLE_EQ(versao, 0.50);
  versao = 1.00;
  EXPECT_EQ(nfe.AchaArquivoSchema("", versao), "");
  EXPECT_EQ(nfe.LerVersaoDeNomeSchema("envCancelPProrrogNFe_v1.0.xsd"), "1.0");
  EXPECT_EQ(nfe.LerVersaoDeNomeSchema("nfe.xsd"), "");
  EXPECT_EQ(nfe.VersaoSchemaDoubleToStr(4), "4.00");
  EXPECT_EQ(nfe.VersaoSchemaDoubleToStr(0), "");
  // A comma is read as decimal separator, and text that is no number gives 0 instead of an
  // exception.
  EXPECT_DOUBLE_EQ(nfe.VersaoSchemaStrToDouble("1,01"), 1.01);
  EXPECT_DOUBLE_EQ(nfe.VersaoSchemaStrToDouble("v1"), 0);
}

TEST_F(ServicesTable, NFeComponentFormsByLayout) {
  TConfiguracoesNFe& c = nfe.Configuracoes();
  c.WebServices().SetUF("MG");
  c.WebServices().Ambiente = P;
  // Starting from 0 shows that the 4.00 checked below was written by the look-up. This form takes
  // state and environment from the configuration, which is why they are set first.
  double versao = 0;
  std::string url;
  nfe.LerServicoDeParams(TLayOut::LayNfeAutorizacao, versao, url);
  EXPECT_EQ(url, "https://nfe.fazenda.mg.gov.br/nfe2/services/NFeAutorizacao4");
  // The emission form overrides the state: MG stays configured, but the address is now that of a
  // contingency authoriser, SVC-AN here and SVC-RS next.
  c.Geral().SetFormaEmissao(TBalcTipoEmissao::teSVCAN);
  nfe.LerServicoDeParams(TLayOut::LayNfeAutorizacao, versao, url);
  EXPECT_EQ(url, "https://www.sefazvirtual.fazenda.gov.br/NFeAutorizacao4/NFeAutorizacao4.asmx");
  c.Geral().SetFormaEmissao(TBalcTipoEmissao::teSVCRS);
  nfe.LerServicoDeParams(TLayOut::LayNfeAutorizacao, versao, url);
  EXPECT_EQ(url, "https://nfe.svrs.rs.gov.br/ws/NfeAutorizacao/NFeAutorizacao4.asmx");
  EXPECT_DOUBLE_EQ(versao, 4.00);
  EXPECT_EQ(nfe.LerVersaoDeParams(TLayOut::LayNfeCadastro), "2.00");
  EXPECT_EQ(nfe.LerVersaoDeParams(TLayOut::LayNFeEvento), "1.00");
  EXPECT_EQ(nfe.LerVersaoDeParams(TLayOut::LayNfeStatusServico), "4.00");

  // A service name gives the stem of its schema file. The QR-code key gives an empty stem, and
  // GerarNomeArqSchema likewise returns an empty file name for its layout, without an error.
  EXPECT_EQ(nfe.NomeServicoToNomeSchema("NFeAutorizacao"), "Nfe");
  EXPECT_EQ(nfe.NomeServicoToNomeSchema("NfeConsultaCadastro"), "consCad");
  EXPECT_EQ(nfe.NomeServicoToNomeSchema("RecepcaoEvento"), "envEvento");
  EXPECT_EQ(nfe.NomeServicoToNomeSchema("URL-QRCode"), "");
  EXPECT_EQ(nfe.GerarNomeArqSchema(TLayOut::LayNfeAutorizacao, 4.00), kSchemas + "/nfe_v4.00.xsd");
  EXPECT_EQ(nfe.GerarNomeArqSchema(TLayOut::LayNFeURLQRCode, 4.00), "");
  // The file name is built from the letter e, the event code and the version; EPEC also gets NFe
  // after the code. Version 0 gives an empty name.
  EXPECT_EQ(nfe.GerarNomeArqSchemaEvento(TSchemaNFe::schEnvEPEC, 1),
            kSchemas + "/e110140NFe_v1.00.xsd");
  EXPECT_EQ(nfe.GerarNomeArqSchemaEvento(TSchemaNFe::schEnvCCe, 1),
            kSchemas + "/e110110_v1.00.xsd");
  EXPECT_EQ(nfe.GerarNomeArqSchemaEvento(TSchemaNFe::schEnvCCe, 0), "");

  // The kind of event is read from tpEvento with surrounding blanks removed. Without an event,
  // infInut or infCanc decides, and text with none of these is taken for an NF-e.
  EXPECT_EQ(nfe.IdentificaSchema("<evento><infEvento><tpEvento> 210240 </tpEvento>"),
            TSchemaNFe::schEnvConfRecebto);
  EXPECT_EQ(nfe.IdentificaSchema("<infEvento><tpEvento>110111</tpEvento>"),
            TSchemaNFe::schEnvEventoCancNFe);
  EXPECT_EQ(nfe.IdentificaSchema("<infEvento><tpEvento>110140</tpEvento>"), TSchemaNFe::schEnvEPEC);
  EXPECT_EQ(nfe.IdentificaSchema("<infEvento><tpEvento>110110</tpEvento>"), TSchemaNFe::schEnvCCe);
  EXPECT_EQ(nfe.IdentificaSchema("<infInut>"), TSchemaNFe::schInutNFe);
  EXPECT_EQ(nfe.IdentificaSchema("<infCanc>"), TSchemaNFe::schcancNFe);
  EXPECT_EQ(nfe.IdentificaSchema("<outro/>"), TSchemaNFe::schNfe);

  // Layout and model count together: with 13 as the last argument, 3.10 is accepted for NF-e but
  // not for NFC-e, which is accepted at 4.00.
  EXPECT_FALSE(TBalcNFe::EhAutorizacao(TdocVersaoDF::ve310, TdocModeloDF::moNFCe, 13));
  EXPECT_TRUE(TBalcNFe::EhAutorizacao(TdocVersaoDF::ve400, TdocModeloDF::moNFCe, 13));
  EXPECT_TRUE(TBalcNFe::EhAutorizacao(TdocVersaoDF::ve310, TdocModeloDF::moNFe, 13));
  EXPECT_FALSE(TBalcNFe::EhAutorizacao(TdocVersaoDF::ve300, TdocModeloDF::moNFe, 35));
  EXPECT_FALSE(TBalcNFe::EhAutorizacao(TdocVersaoDF::ve200, TdocModeloDF::moNFCe, 35));
  // The confirmed codes are not one range: 150 is among them, but 101, which lies between 100 and
  // 150, is not.
  EXPECT_TRUE(TBalcNFe::CstatConfirmada(150));
  EXPECT_FALSE(TBalcNFe::CstatConfirmada(101));
  EXPECT_TRUE(TBalcNFe::CstatCancelada(155));
  EXPECT_FALSE(TBalcNFe::CstatCancelada(100));
}

}  // namespace
}  // namespace fiscal
