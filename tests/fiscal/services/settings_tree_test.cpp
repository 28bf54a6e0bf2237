// The settings tree: defaults of every node, setters that correct or pass
// values on, INI round trip, damaged values and the back-end choices of
// older settings files.
#include <gtest/gtest.h>

#include <stdlib.h>

#include "fiscal/services/balc_nfe.h"
#include "fiscal/services/settings_tree.h"
#include "platform/program_folder.h"
#include "tests/fiscal/services/temp_folder.h"

namespace fiscal {
namespace {

// Exercises the settings tree through a live component, so a change made in a node can be observed
// both in its getter and in the SSL facade the component owns. Values enter in three ways: through
// setters, through LerIni from INI text, and through Assign from another tree. The tests check
// that corrections hold whichever of these is used. The fixture points the tree at a key file in
// its temporary folder and clears the key variable first, because saving a tree with secrets needs
// a key. Tests that compare a reload use a second component, so nothing can survive in memory.
class SettingsTree : public ::testing::Test {
 protected:
  void SetUp() override {
    ::unsetenv("BALCORA_SETTINGS_KEY");
    nfe.Configuracoes().SetArquivoChaveINI(pasta / "chave.key");
  }
  // Declared before nfe, so the component is destroyed first and the folder object outlives it.
  balcora_test::TempFolder pasta;
  TBalcNFe nfe;
};

TEST_F(SettingsTree, DefaultsOfEveryNode) {
  // Taken as const, so the getters are the only way in and the check cannot alter what it reads.
  const TConfiguracoesNFe& c = nfe.Configuracoes();
  EXPECT_EQ(c.SessaoIni, "NFe");
  EXPECT_EQ(c.ChaveCryptINI, "");

  const TGeralConfNFe& g = c.Geral();
  EXPECT_EQ(g.SSLLib(), TSSLLib::libNone);
  EXPECT_EQ(g.SSLCryptLib(), TSSLCryptLib::cryNone);
  EXPECT_EQ(g.SSLHttpLib(), TSSLHttpLib::httpNone);
  EXPECT_EQ(g.SSLXmlSignLib(), TSSLXmlSignLib::xsNone);
  EXPECT_EQ(g.FormaEmissao(), TBalcTipoEmissao::teNormal);
  // The enum and its numeric code are separate things: teNormal has code 1, and teOffLine further
  // down has code 9.
  EXPECT_EQ(g.FormaEmissaoCodigo(), 1);
  EXPECT_TRUE(g.Salvar);
  EXPECT_TRUE(g.ExibirErroSchema);
  EXPECT_EQ(g.FormatoAlerta(), "TAG:%TAGNIVEL% ID:%ID%/%TAG%(%DESCRICAO%) - %MSG%.");
  EXPECT_TRUE(g.RetirarAcentos);
  EXPECT_TRUE(g.RetirarEspacos);
  EXPECT_FALSE(g.IdentarXML);
  EXPECT_TRUE(g.ValidarDigest);
  EXPECT_EQ(g.ModeloDF(), TdocModeloDF::moNFe);
  EXPECT_EQ(g.ModeloDFCodigo(), 55);
  EXPECT_EQ(g.VersaoDF(), TdocVersaoDF::ve400);
  EXPECT_FALSE(g.AtualizarXMLCancelado);
  EXPECT_EQ(g.IdCSC(), "");
  EXPECT_EQ(g.CSC(), "");
  EXPECT_EQ(g.VersaoQRCode, TdocVersaoQrCode::veqr200);
  EXPECT_TRUE(g.CamposFatObrigatorios);
  EXPECT_EQ(g.ForcarGerarTagRejeicao938, TForcarGeracaoTag::fgtNunca);
  EXPECT_EQ(g.ForcarGerarTagRejeicao906, TForcarGeracaoTag::fgtNunca);

  const TWebServicesConf& w = c.WebServices();
  EXPECT_EQ(w.UF(), "SP");
  // The numeric code follows the state, using the IBGE numbering: SP is 35, MG is 31 and RS is 43.
  EXPECT_EQ(w.UFCodigo(), 35);
  EXPECT_EQ(w.Ambiente, TBalcTipoAmbiente::taHomologacao);
  EXPECT_EQ(w.AmbienteCodigo(), 2);
  EXPECT_FALSE(w.Visualizar);
  EXPECT_EQ(w.ProxyHost(), "");
  EXPECT_EQ(w.ProxyPort(), "");
  EXPECT_EQ(w.ProxyUser(), "");
  EXPECT_EQ(w.ProxyPass(), "");
  EXPECT_EQ(w.AguardarConsultaRet, 0u);
  EXPECT_EQ(w.Tentativas(), 5);
  // 1000 is also the floor that SetIntervaloTentativas enforces, so the default is the smallest
  // value accepted.
  EXPECT_EQ(w.IntervaloTentativas(), 1000u);
  EXPECT_FALSE(w.AjustaAguardaConsultaRet);
  EXPECT_FALSE(w.Salvar);
  EXPECT_EQ(w.TimeOut(), 5000);
  EXPECT_FALSE(w.TimeOutPorThread());
  EXPECT_EQ(w.SSLType(), TSSLType::LT_TLSv1_2);
  EXPECT_EQ(w.QuebradeLinha, "|");
  EXPECT_EQ(w.TimeZoneConf.ModoDeteccao, platform::TTimeZoneModoDeteccao::tzSistema);
  EXPECT_EQ(w.TimeZoneConf.TimeZoneStr(), "");
  EXPECT_TRUE(w.Params.empty());
  EXPECT_EQ(w.ResourceName, "BalcNFeServicos");

  const TCertificadosConf& k = c.Certificados();
  EXPECT_EQ(k.URLPFX(), "");
  EXPECT_EQ(k.ArquivoPFX(), "");
  EXPECT_EQ(k.DadosPFX(), "");
  EXPECT_EQ(k.NumeroSerie(), "");
  EXPECT_EQ(k.Senha(), "");
  EXPECT_TRUE(k.VerificarValidade);

  const TArquivosConfNFe& a = c.Arquivos();
  // The expected paths are built from the program's folder, not the working directory. The two
  // folder paths end in a slash, while the services file is a plain file name.
  const std::string programa = platform::PastaDoPrograma();
  EXPECT_EQ(a.PathSalvar(), programa + "/Docs/");
  EXPECT_EQ(a.PathSchemas(), programa + "/Schemas/");
  EXPECT_EQ(a.IniServicos(), programa + "/BalcNFeServicos.ini");
  EXPECT_TRUE(a.Salvar);
  EXPECT_FALSE(a.AdicionarLiteral);
  EXPECT_FALSE(a.SepararPorCNPJ);
  EXPECT_FALSE(a.SepararPorIE);
  EXPECT_FALSE(a.SepararPorModelo);
  EXPECT_FALSE(a.SepararPorAno);
  EXPECT_FALSE(a.SepararPorMes());
  EXPECT_FALSE(a.SepararPorDia());
  EXPECT_TRUE(a.OrdenacaoPath.empty());
  EXPECT_EQ(a.DownloadDFe.PathDownload, "");
  EXPECT_FALSE(a.DownloadDFe.SepararPorNome);
  EXPECT_FALSE(a.EmissaoPathNFe);
  EXPECT_FALSE(a.SalvarEvento);
  EXPECT_FALSE(a.SalvarApenasNFeProcessadas);
  EXPECT_FALSE(a.NormatizarMunicipios);
  EXPECT_EQ(a.PathNFe, "");
  EXPECT_EQ(a.PathInu, "");
  EXPECT_EQ(a.PathEvento, "");
  EXPECT_EQ(a.PathArquivoMunicipios, "");

  EXPECT_EQ(c.RespTec().IdCSRT, 0);
  EXPECT_EQ(c.RespTec().CSRT, "");

  // A tree of its own has the generic names and no program-folder paths.
  TConfiguracoes generica(nullptr);
  // With a null owner there is no component to supply names or paths, so the section name stays
  // empty and the resource name is the general one.
  EXPECT_EQ(generica.SessaoIni, "");
  EXPECT_EQ(generica.WebServices().ResourceName, "BalcServicos");
  EXPECT_EQ(generica.Arquivos().PathSalvar(), "");
  EXPECT_EQ(generica.Arquivos().IniServicos(), "");
  // This factory sets the section name at creation, here "CTe", again without an owner.
  EXPECT_EQ(TConfiguracoes::CreateNomearSessao(nullptr, "CTe")->SessaoIni, "CTe");
}

TEST_F(SettingsTree, SettersCorrectValuesAndReachTheFacade) {
  TConfiguracoesNFe& c = nfe.Configuracoes();
  TWebServicesConf& w = c.WebServices();
  // Below the floor, so 500 is raised to 1000; 1001 is just above it and passes unchanged.
  w.SetIntervaloTentativas(500);
  EXPECT_EQ(w.IntervaloTentativas(), 1000u);
  w.SetIntervaloTentativas(1001);
  EXPECT_EQ(w.IntervaloTentativas(), 1001u);
  // Zero attempts is not accepted and turns into the default of 5, not into the nearest valid
  // count.
  w.SetTentativas(0);
  EXPECT_EQ(w.Tentativas(), 5);
  w.SetTentativas(3);
  EXPECT_EQ(w.Tentativas(), 3);
  w.SetUF("sp");
  w.SetUF("MG");
  EXPECT_EQ(w.UF(), "MG");
  EXPECT_EQ(w.UFCodigo(), 31);
  // An unknown state is ignored and the previous one stays. Code that sets a state from user input
  // must read it back to learn whether it was taken.
  w.SetUF("XX");
  EXPECT_EQ(w.UF(), "MG");

  TGeralConfNFe& g = c.Geral();
  // The identifier is held as six digits padded with zeros: "12" becomes "000012". Text that is
  // not a number counts as zero and gives "000000".
  g.SetIdCSC("12");
  EXPECT_EQ(g.IdCSC(), "000012");
  g.SetIdCSC("abc");
  EXPECT_EQ(g.IdCSC(), "000000");
  // Blanks and tabs around the code are trimmed, so a pasted value with stray spaces still
  // matches.
  g.SetCSC("  0123456789ABCDEF \t");
  EXPECT_EQ(g.CSC(), "0123456789ABCDEF");
  // A format without %MSG% would produce alerts with no message, so it is replaced by the default.
  // The other markers are optional, as "%MSG%!" shows.
  g.SetFormatoAlerta("sem marcador");
  EXPECT_EQ(g.FormatoAlerta(), TGeralConf::kFormatoAlertaPadrao);
  g.SetFormatoAlerta("%MSG%!");
  EXPECT_EQ(g.FormatoAlerta(), "%MSG%!");
  g.SetModeloDF(TdocModeloDF::moNFCe);
  EXPECT_EQ(g.ModeloDFCodigo(), 65);
  // The component derives its model name from the settings node, so the change of model is visible
  // without a further call.
  EXPECT_EQ(nfe.GetNomeModeloDFe(), "NFCe");
  g.SetFormaEmissao(TBalcTipoEmissao::teOffLine);
  EXPECT_EQ(g.FormaEmissaoCodigo(), 9);

  TArquivosConf& a = c.Arquivos();
  // Separation by day implies separation by month. Turning day on turns month on, and turning
  // month off below turns day off with it, so day without month cannot be reached through these
  // setters.
  a.SetSepararPorDia(true);
  EXPECT_TRUE(a.SepararPorMes());
  EXPECT_TRUE(a.SepararPorDia());
  a.SetSepararPorMes(false);
  EXPECT_FALSE(a.SepararPorMes());
  EXPECT_FALSE(a.SepararPorDia());

  // What the facade needs arrives when it is set.
  w.SetProxyHost("proxy.local");
  w.SetProxyPort("3128");
  w.SetProxyUser("caixa");
  w.SetProxyPass("segredo");
  w.SetTimeOut(9000);
  w.SetTimeOutPorThread(true);
  w.SetSSLType(TSSLType::LT_TLSv1_3);
  TCertificadosConf& k = c.Certificados();
  // Spaces are dropped, inside as well as at the ends, and letters become uppercase: " ab 12 cd "
  // is held as "AB12CD". The facade receives this normalized form.
  k.SetNumeroSerie(" ab 12 cd ");
  EXPECT_EQ(k.NumeroSerie(), "AB12CD");
  k.SetSenha("minhasenha");
  EXPECT_EQ(k.Senha(), "minhasenha");
  // Setting the same password again must leave the getter returning the readable text, just as
  // after the first call.
  k.SetSenha("minhasenha");
  EXPECT_EQ(k.Senha(), "minhasenha");
  // A reference to the live facade, not a snapshot, so the change to the certificate source
  // further down shows through it as well.
  const TDFeSSL& ssl = nfe.SSL();
  EXPECT_EQ(ssl.ProxyHost, "proxy.local");
  EXPECT_EQ(ssl.ProxyPort, "3128");
  EXPECT_EQ(ssl.ProxyUser, "caixa");
  EXPECT_EQ(ssl.ProxyPass, "segredo");
  EXPECT_EQ(ssl.TimeOut, 9000);
  EXPECT_TRUE(ssl.TimeOutPorThread);
  EXPECT_EQ(ssl.SSLType, TSSLType::LT_TLSv1_3);
  EXPECT_EQ(ssl.NumeroSerie(), "AB12CD");
  EXPECT_EQ(ssl.Senha(), "minhasenha");
  // A PFX file as source clears the serial number the facade held.
  k.SetArquivoPFX("/certs/empresa.pfx");
  EXPECT_EQ(ssl.ArquivoPFX(), "/certs/empresa.pfx");
  EXPECT_EQ(ssl.NumeroSerie(), "");
  EXPECT_EQ(nfe.SSL().NameSpaceURI, "http://www.portalfiscal.inf.br/nfe");
}

// The Windows-only back-ends become this system's: the system store (a
// folder of PFX files) for CAPICOM and the libxml2 signer. The HTTP
// selectors are all kept: each is a back-end over the libcurl transport.
TEST_F(SettingsTree, BackEndPresetsAndWindowsChoices) {
  TGeralConf& g = nfe.Configuracoes().Geral();
  // One row gives a preset and the three selectors it is expected to expand to.
  struct Caso {
    TSSLLib preset;
    TSSLCryptLib crypt;
    TSSLHttpLib http;
    TSSLXmlSignLib xml;
  };
  // The three Windows rows share the same crypt and signing choices and differ only in the HTTP
  // selector. The last row, libNone, comes after the others and so shows that a preset also clears
  // earlier selections.
  const Caso casos[] = {
      {TSSLLib::libOpenSSL, TSSLCryptLib::cryOpenSSL, TSSLHttpLib::httpOpenSSL,
       TSSLXmlSignLib::xsLibXml2},
      {TSSLLib::libCapicom, TSSLCryptLib::cryWinCrypt, TSSLHttpLib::httpWinINet,
       TSSLXmlSignLib::xsLibXml2},
      {TSSLLib::libCapicomIndy, TSSLCryptLib::cryWinCrypt, TSSLHttpLib::httpIndy,
       TSSLXmlSignLib::xsLibXml2},
      {TSSLLib::libWinCrypt, TSSLCryptLib::cryWinCrypt, TSSLHttpLib::httpWinHttp,
       TSSLXmlSignLib::xsLibXml2},
      {TSSLLib::libNone, TSSLCryptLib::cryNone, TSSLHttpLib::httpNone, TSSLXmlSignLib::xsNone},
  };
  for (const Caso& c : casos) {
    g.SetSSLLib(c.preset);
    EXPECT_EQ(g.SSLLib(), c.preset);
    EXPECT_EQ(g.SSLCryptLib(), c.crypt);
    EXPECT_EQ(g.SSLHttpLib(), c.http);
    EXPECT_EQ(g.SSLXmlSignLib(), c.xml);
    // The facade is checked along with the node, since a selector that changed only in the
    // settings would have no effect on the connection.
    EXPECT_EQ(nfe.SSL().SSLCryptLib(), c.crypt);
    EXPECT_EQ(nfe.SSL().SSLHttpLib(), c.http);
    EXPECT_EQ(nfe.SSL().SSLXmlSignLib(), c.xml);
  }
  g.SetSSLLib(TSSLLib::libWinCrypt);
  // The preset follows the individual selectors. WinCrypt with no HTTP back-end matches no row, so
  // it reads as libCustom; putting httpWinHttp back completes the row and libWinCrypt returns.
  g.SetSSLHttpLib(TSSLHttpLib::httpNone);
  EXPECT_EQ(g.SSLLib(), TSSLLib::libCustom);
  g.SetSSLHttpLib(TSSLHttpLib::httpWinHttp);
  EXPECT_EQ(g.SSLHttpLib(), TSSLHttpLib::httpWinHttp);
  EXPECT_EQ(g.SSLLib(), TSSLLib::libWinCrypt);
  g.SetSSLHttpLib(TSSLHttpLib::httpOpenSSL);
  // After the HTTP change alone the mix matches no preset. This second change completes the
  // OpenSSL row, because the signer is already xsLibXml2.
  g.SetSSLCryptLib(TSSLCryptLib::cryOpenSSL);
  EXPECT_EQ(g.SSLLib(), TSSLLib::libOpenSSL);
  // Choosing the other signer is accepted without an error but ends as xsLibXml2, so the getter
  // may differ from the value just set.
  g.SetSSLXmlSignLib(TSSLXmlSignLib::xsXmlSec);
  EXPECT_EQ(g.SSLXmlSignLib(), TSSLXmlSignLib::xsLibXml2);

  // An older settings file naming CAPICOM, WinINet and MSXML still loads.
  platform::TBalcIniFile ini;
  ini.SetText("[DFe]\nSSLCryptLib=2\nSSLHttpLib=1\nSSLXmlSignLib=3\n");
  TBalcNFe outro;
  outro.Configuracoes().LerIni(ini);
  EXPECT_EQ(outro.Configuracoes().Geral().SSLCryptLib(), TSSLCryptLib::cryWinCrypt);
  EXPECT_EQ(outro.Configuracoes().Geral().SSLHttpLib(), TSSLHttpLib::httpWinINet);
  EXPECT_EQ(outro.Configuracoes().Geral().SSLXmlSignLib(), TSSLXmlSignLib::xsLibXml2);
  // The selectors equal the libCapicom row of the table, yet after a load the preset is expected
  // to be libCustom. A preset name chosen through SetSSLLib is therefore not always recovered from
  // the selectors.
  EXPECT_EQ(outro.Configuracoes().Geral().SSLLib(), TSSLLib::libCustom);
  platform::TBalcIniFile gravado;
  outro.Configuracoes().GravarIni(gravado);
  // The mapped choice is what gets saved: crypt 2 comes back as 3 and signer 3 as 4, while HTTP 1
  // is unchanged. Loading and saving an older file thus converts it.
  EXPECT_EQ(gravado.ReadString("DFe", "SSLCryptLib", ""), "3");
  EXPECT_EQ(gravado.ReadString("DFe", "SSLHttpLib", ""), "1");
  EXPECT_EQ(gravado.ReadString("DFe", "SSLXmlSignLib", ""), "4");
}

// The values set here differ from those checked in DefaultsOfEveryNode, so a field lost in writing
// or reading would come back as its default and fail.
TEST_F(SettingsTree, IniFileRoundTrips) {
  TConfiguracoesNFe& c = nfe.Configuracoes();
  c.Geral().SetSSLLib(TSSLLib::libOpenSSL);
  c.Geral().SetFormaEmissao(TBalcTipoEmissao::teOffLine);
  c.Geral().Salvar = false;
  c.Geral().ExibirErroSchema = false;
  c.Geral().SetFormatoAlerta("%TAG%: %MSG%");
  c.Geral().RetirarAcentos = false;
  c.Geral().RetirarEspacos = false;
  c.Geral().IdentarXML = true;
  c.Geral().ValidarDigest = false;
  c.Geral().SetModeloDF(TdocModeloDF::moNFCe);
  c.Geral().SetVersaoDF(TdocVersaoDF::ve310);
  c.Geral().AtualizarXMLCancelado = true;
  c.Geral().SetIdCSC("2");
  c.Geral().SetCSC("CSC-SECRETO-123");
  c.Geral().VersaoQRCode = TdocVersaoQrCode::veqr300;
  c.Geral().CamposFatObrigatorios = false;
  c.Geral().ForcarGerarTagRejeicao938 = TForcarGeracaoTag::fgtSomenteProducao;
  c.Geral().ForcarGerarTagRejeicao906 = TForcarGeracaoTag::fgtSempre;
  c.WebServices().SetUF("RS");
  c.WebServices().Ambiente = TBalcTipoAmbiente::taProducao;
  c.WebServices().Visualizar = true;
  c.WebServices().SetProxyHost("10.0.0.1");
  c.WebServices().SetProxyPort("8080");
  c.WebServices().SetProxyUser("usuario");
  c.WebServices().SetProxyPass("senha-do-proxy");
  c.WebServices().AguardarConsultaRet = 2500;
  c.WebServices().SetTentativas(7);
  c.WebServices().SetIntervaloTentativas(3000);
  c.WebServices().AjustaAguardaConsultaRet = true;
  c.WebServices().Salvar = true;
  c.WebServices().SetTimeOut(15000);
  c.WebServices().SetTimeOutPorThread(true);
  c.WebServices().SetSSLType(TSSLType::LT_TLSv1_3);
  c.WebServices().QuebradeLinha = ";";
  // Mode and offset are two separate entries in the file, TimeZone.Modo and TimeZone.Str, and both
  // must survive.
  c.WebServices().TimeZoneConf.ModoDeteccao = platform::TTimeZoneModoDeteccao::tzManual;
  c.WebServices().TimeZoneConf.SetTimeZoneStr("-04:00");
  c.Certificados().SetURLPFX("https://certs.local/empresa.pfx");
  c.Certificados().SetArquivoPFX("/certs/empresa.pfx");
  // The explicit length matters: the third byte is zero, and without the 4 the string would end
  // after two bytes. It also proves that binary data survives a text file.
  c.Certificados().SetDadosPFX(std::string("\x30\x82\x00\xff", 4));
  // URL, file, raw data and serial number are all set at once. The tree keeps every one of them,
  // although the facade drops its serial number when a PFX file is chosen.
  c.Certificados().SetNumeroSerie("0A1B");
  c.Certificados().SetSenha("senha-do-certificado");
  c.Certificados().VerificarValidade = false;
  c.Certificados().SetPastaStore(pasta / "certificados");
  // Given without a trailing slash; the node adds it, so the reload is compared with "/" appended.
  c.Arquivos().SetPathSalvar(pasta / "docs");
  c.Arquivos().SetPathSchemas(pasta / "schemas");
  c.Arquivos().SetIniServicos(pasta / "servicos.ini");
  c.Arquivos().Salvar = false;
  c.Arquivos().AdicionarLiteral = true;
  c.Arquivos().SepararPorCNPJ = true;
  c.Arquivos().SepararPorIE = true;
  c.Arquivos().SepararPorModelo = true;
  c.Arquivos().SepararPorAno = true;
  // Only the day is set. The month expected after the reload comes from the rule linking the two.
  c.Arquivos().SetSepararPorDia(true);
  c.Arquivos().DownloadDFe.PathDownload = pasta / "down";
  c.Arquivos().DownloadDFe.SepararPorNome = true;
  c.Arquivos().EmissaoPathNFe = true;
  c.Arquivos().SalvarEvento = true;
  c.Arquivos().SalvarApenasNFeProcessadas = true;
  c.Arquivos().NormatizarMunicipios = true;
  c.Arquivos().PathNFe = pasta / "nfe";
  c.Arquivos().PathInu = pasta / "inu";
  c.Arquivos().PathEvento = pasta / "evento";
  c.Arquivos().PathArquivoMunicipios = pasta / "municipios.txt";
  c.RespTec().IdCSRT = 3;
  c.RespTec().CSRT = "CSRT-SECRETO";

  const std::string arquivo = pasta / "confnf.ini";
  {
    // The inner scope ends this INI object after UpdateFile. The next one has to parse the file
    // from disk, so the real text is tested.
    platform::TBalcIniFile ini(arquivo);
    c.GravarIni(ini);
    ini.UpdateFile();
  }
  // Never told where the key file is. The path is read from the settings file, and the secrets
  // decrypt only if it is taken from there.
  TBalcNFe lido;
  platform::TBalcIniFile ini(arquivo);
  lido.Configuracoes().LerIni(ini);
  const TConfiguracoesNFe& r = lido.Configuracoes();
  EXPECT_EQ(r.Geral().SSLLib(), TSSLLib::libOpenSSL);
  EXPECT_EQ(r.Geral().FormaEmissao(), TBalcTipoEmissao::teOffLine);
  EXPECT_FALSE(r.Geral().Salvar);
  EXPECT_FALSE(r.Geral().ExibirErroSchema);
  EXPECT_EQ(r.Geral().FormatoAlerta(), "%TAG%: %MSG%");
  EXPECT_FALSE(r.Geral().RetirarAcentos);
  EXPECT_FALSE(r.Geral().RetirarEspacos);
  EXPECT_TRUE(r.Geral().IdentarXML);
  EXPECT_FALSE(r.Geral().ValidarDigest);
  EXPECT_EQ(r.Geral().ModeloDF(), TdocModeloDF::moNFCe);
  EXPECT_EQ(r.Geral().VersaoDF(), TdocVersaoDF::ve310);
  EXPECT_TRUE(r.Geral().AtualizarXMLCancelado);
  EXPECT_EQ(r.Geral().IdCSC(), "000002");
  EXPECT_EQ(r.Geral().CSC(), "CSC-SECRETO-123");
  EXPECT_EQ(r.Geral().VersaoQRCode, TdocVersaoQrCode::veqr300);
  EXPECT_FALSE(r.Geral().CamposFatObrigatorios);
  EXPECT_EQ(r.Geral().ForcarGerarTagRejeicao938, TForcarGeracaoTag::fgtSomenteProducao);
  EXPECT_EQ(r.Geral().ForcarGerarTagRejeicao906, TForcarGeracaoTag::fgtSempre);
  EXPECT_EQ(r.WebServices().UF(), "RS");
  EXPECT_EQ(r.WebServices().UFCodigo(), 43);
  EXPECT_EQ(r.WebServices().Ambiente, TBalcTipoAmbiente::taProducao);
  EXPECT_TRUE(r.WebServices().Visualizar);
  EXPECT_EQ(r.WebServices().ProxyHost(), "10.0.0.1");
  EXPECT_EQ(r.WebServices().ProxyPort(), "8080");
  EXPECT_EQ(r.WebServices().ProxyUser(), "usuario");
  EXPECT_EQ(r.WebServices().ProxyPass(), "senha-do-proxy");
  EXPECT_EQ(r.WebServices().AguardarConsultaRet, 2500u);
  EXPECT_EQ(r.WebServices().Tentativas(), 7);
  EXPECT_EQ(r.WebServices().IntervaloTentativas(), 3000u);
  EXPECT_TRUE(r.WebServices().AjustaAguardaConsultaRet);
  EXPECT_TRUE(r.WebServices().Salvar);
  EXPECT_EQ(r.WebServices().TimeOut(), 15000);
  EXPECT_TRUE(r.WebServices().TimeOutPorThread());
  EXPECT_EQ(r.WebServices().SSLType(), TSSLType::LT_TLSv1_3);
  EXPECT_EQ(r.WebServices().QuebradeLinha, ";");
  EXPECT_EQ(r.WebServices().TimeZoneConf.ModoDeteccao, platform::TTimeZoneModoDeteccao::tzManual);
  EXPECT_EQ(r.WebServices().TimeZoneConf.TimeZoneStr(), "-04:00");
  EXPECT_EQ(r.Certificados().URLPFX(), "https://certs.local/empresa.pfx");
  EXPECT_EQ(r.Certificados().ArquivoPFX(), "/certs/empresa.pfx");
  EXPECT_EQ(r.Certificados().DadosPFX(), std::string("\x30\x82\x00\xff", 4));
  EXPECT_EQ(r.Certificados().NumeroSerie(), "0A1B");
  EXPECT_EQ(r.Certificados().Senha(), "senha-do-certificado");
  EXPECT_FALSE(r.Certificados().VerificarValidade);
  EXPECT_EQ(r.Arquivos().PathSalvar(), (pasta / "docs") + "/");
  EXPECT_EQ(r.Arquivos().PathSchemas(), (pasta / "schemas") + "/");
  EXPECT_EQ(r.Arquivos().IniServicos(), pasta / "servicos.ini");
  EXPECT_FALSE(r.Arquivos().Salvar);
  EXPECT_TRUE(r.Arquivos().AdicionarLiteral);
  EXPECT_TRUE(r.Arquivos().SepararPorCNPJ);
  EXPECT_TRUE(r.Arquivos().SepararPorIE);
  EXPECT_TRUE(r.Arquivos().SepararPorModelo);
  EXPECT_TRUE(r.Arquivos().SepararPorAno);
  EXPECT_TRUE(r.Arquivos().SepararPorMes());
  EXPECT_TRUE(r.Arquivos().SepararPorDia());
  EXPECT_EQ(r.Arquivos().DownloadDFe.PathDownload, pasta / "down");
  EXPECT_TRUE(r.Arquivos().DownloadDFe.SepararPorNome);
  EXPECT_TRUE(r.Arquivos().EmissaoPathNFe);
  EXPECT_TRUE(r.Arquivos().SalvarEvento);
  EXPECT_TRUE(r.Arquivos().SalvarApenasNFeProcessadas);
  EXPECT_TRUE(r.Arquivos().NormatizarMunicipios);
  // These paths come back exactly as given, without the slash that PathSalvar and PathSchemas
  // receive.
  EXPECT_EQ(r.Arquivos().PathNFe, pasta / "nfe");
  EXPECT_EQ(r.Arquivos().PathInu, pasta / "inu");
  EXPECT_EQ(r.Arquivos().PathEvento, pasta / "evento");
  EXPECT_EQ(r.Arquivos().PathArquivoMunicipios, pasta / "municipios.txt");
  EXPECT_EQ(r.RespTec().IdCSRT, 3);
  EXPECT_EQ(r.RespTec().CSRT, "CSRT-SECRETO");
  // Read back into a component, the values reached its facade.
  EXPECT_EQ(lido.SSL().Senha(), "senha-do-certificado");
  // Loading goes on to the facade too, so a component is ready for use after LerIni without
  // setting anything again.
  EXPECT_EQ(lido.SSL().ProxyPass, "senha-do-proxy");
  EXPECT_EQ(lido.SSL().SSLCryptLib(), TSSLCryptLib::cryOpenSSL);
  EXPECT_EQ(r.Certificados().PastaStore(), pasta / "certificados");
  EXPECT_EQ(lido.SSL().PastaStore, pasta / "certificados");

  // Writing what was read gives the same file again (secrets aside, whose
  // nonces differ).
  platform::TBalcIniFile de_novo;
  lido.Configuracoes().GravarIni(de_novo);
  for (const std::string& secao : ini.ReadSections()) {
    for (const std::string& chave : ini.ReadSection(secao)) {
      // Encrypting the same secret twice gives different text, so these entries can never be
      // compared as strings.
      if (chave == "Senha" || chave == "CSC" || chave == "CSRT") continue;
      EXPECT_EQ(de_novo.ReadString(secao, chave, "<none>"), ini.ReadString(secao, chave, ""))
          << secao << "." << chave;
    }
  }
}

TEST_F(SettingsTree, GenericTreeWritesOnlyItsSharedSections) {
  TConfiguracoes generica(nullptr);
  generica.SetArquivoChaveINI(pasta / "chave.key");
  platform::TBalcIniFile ini;
  generica.GravarIni(ini);
  // The generic tree has an empty section name, so nothing beyond the shared sections may appear.
  // The comparison covers their order as well.
  EXPECT_EQ(ini.ReadSections(), (std::vector<std::string>{"DFe", "Proxy"}));
  EXPECT_TRUE(ini.ValueExists("DFe", "UF"));
  // The entry is written even though the password is empty, so existence of the key says nothing
  // about whether a password is set.
  EXPECT_TRUE(ini.ValueExists("DFe", "Senha"));
  EXPECT_TRUE(ini.ValueExists("Proxy", "Servidor"));
}

TEST_F(SettingsTree, DamagedValuesFallBack) {
  TConfiguracoesNFe& c = nfe.Configuracoes();
  // Set to a valid value other than the default. The 5 expected below then shows that a bad entry
  // in the file replaces the earlier value with the default instead of leaving it alone.
  c.WebServices().SetTentativas(4);
  platform::TBalcIniFile ini;
  // The bad entries cover several kinds of damage: numbers past the end of a range, negative
  // numbers, words where a number or a flag belongs, and text that cannot be decoded.
  ini.SetText(
      "[DFe]\nUF=xx\nSSLCryptLib=9\nSSLHttpLib=-1\nSSLXmlSignLib=abc\nTimeZone.Modo=7\n"
      "TimeZone.Str=hora certa\nDadosPFX=%%%\n"
      "[NFe]\nAmbiente=3\nSSLType=99\nTentativas=0\nIntervaloTentativas=-5\nTimeout=cinco\n"
      "FormaEmissao=12\nModeloDF=2\nVersaoDF=-1\nVersaoQRCode=8\nSalvarGer=talvez\n"
      "FormatoAlerta=nada\nIdCSC=x9\nTagNT2018005=4\n");
  // Must not throw. One bad entry may not stop the load, so every setting ends at a usable value.
  c.LerIni(ini);
  EXPECT_EQ(c.WebServices().UF(), "SP");
  EXPECT_EQ(c.Geral().SSLCryptLib(), TSSLCryptLib::cryNone);
  EXPECT_EQ(c.Geral().SSLHttpLib(), TSSLHttpLib::httpNone);
  EXPECT_EQ(c.Geral().SSLXmlSignLib(), TSSLXmlSignLib::xsNone);
  EXPECT_EQ(c.WebServices().TimeZoneConf.ModoDeteccao, platform::TTimeZoneModoDeteccao::tzSistema);
  EXPECT_EQ(c.WebServices().TimeZoneConf.TimeZoneStr(), "");
  // Data that does not decode gives an empty string, not a partial certificate.
  EXPECT_EQ(c.Certificados().DadosPFX(), "");
  EXPECT_EQ(c.WebServices().Ambiente, TBalcTipoAmbiente::taHomologacao);
  EXPECT_EQ(c.WebServices().SSLType(), TSSLType::LT_TLSv1_2);
  EXPECT_EQ(c.WebServices().Tentativas(), 5);
  // Taken straight into an unsigned type, -5 would become a huge number and pass the floor of
  // 1000, so the sign has to be dealt with before that.
  EXPECT_EQ(c.WebServices().IntervaloTentativas(), 1000u);
  EXPECT_EQ(c.WebServices().TimeOut(), 5000);
  EXPECT_EQ(c.Geral().FormaEmissao(), TBalcTipoEmissao::teNormal);
  EXPECT_EQ(c.Geral().ModeloDF(), TdocModeloDF::moNFe);
  EXPECT_EQ(c.Geral().VersaoDF(), TdocVersaoDF::ve400);
  EXPECT_EQ(c.Geral().VersaoQRCode, TdocVersaoQrCode::veqr200);
  // The word "talvez" is no valid flag, so the default, true, applies; it is not read as false.
  EXPECT_TRUE(c.Geral().Salvar);
  EXPECT_EQ(c.Geral().FormatoAlerta(), TGeralConf::kFormatoAlertaPadrao);
  // "x9" contains a digit but is not a number as a whole, so the result is zero padded to six
  // digits, not "000009".
  EXPECT_EQ(c.Geral().IdCSC(), "000000");
  EXPECT_EQ(c.Geral().ForcarGerarTagRejeicao938, TForcarGeracaoTag::fgtNunca);
}

TEST_F(SettingsTree, AssignCopiesEveryPart) {
  TConfiguracoesNFe& c = nfe.Configuracoes();
  c.Geral().SetSSLLib(TSSLLib::libOpenSSL);
  c.Geral().SetModeloDF(TdocModeloDF::moNFCe);
  c.Geral().SetCSC("CSC");
  c.WebServices().SetUF("BA");
  c.WebServices().SetProxyPass("p");
  c.Certificados().SetSenha("s");
  c.Arquivos().SetPathSalvar("/x");
  c.Arquivos().PathNFe = "/x/nfe";
  // This list is not part of the INI round trip above, so Assign is where its copying is tested.
  // The order of the entries is significant.
  c.Arquivos().OrdenacaoPath = {{TTagOrdenacaoPath::opIE}, {TTagOrdenacaoPath::opData}};
  c.RespTec().IdCSRT = 9;
  TBalcNFe copia;
  copia.Configuracoes().Assign(c);
  const TConfiguracoesNFe& r = copia.Configuracoes();
  EXPECT_EQ(r.Geral().SSLLib(), TSSLLib::libOpenSSL);
  EXPECT_EQ(r.Geral().ModeloDF(), TdocModeloDF::moNFCe);
  EXPECT_EQ(r.Geral().CSC(), "CSC");
  EXPECT_EQ(r.WebServices().UF(), "BA");
  EXPECT_EQ(r.WebServices().ProxyPass(), "p");
  EXPECT_EQ(r.Certificados().Senha(), "s");
  // Assign must reach the target's own facade as well; copying the fields alone would leave the
  // new component connecting without the password.
  EXPECT_EQ(copia.SSL().Senha(), "s");
  EXPECT_EQ(r.Arquivos().PathSalvar(), "/x/");
  EXPECT_EQ(r.Arquivos().PathNFe, "/x/nfe");
  // ASSERT ends the test when the size is wrong, so index 1 below is never read from a shorter
  // list.
  ASSERT_EQ(r.Arquivos().OrdenacaoPath.size(), 2u);
  EXPECT_EQ(r.Arquivos().OrdenacaoPath[1].Item, TTagOrdenacaoPath::opData);
  EXPECT_EQ(r.RespTec().IdCSRT, 9);
}

}  // namespace
}  // namespace fiscal
