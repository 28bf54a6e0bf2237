// One new shop for the NFC-e tests: its data module and automation module
// started, a bare main form (the operator, the sale's customer), the
// scripted dialogs, the shop's settings for the test certificate (a Simples
// Nacional shop in Porto Alegre, homologation), a fixed clock and an
// emitter whose sends go to a scripted channel. Each test file of the
// folder includes it.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <deque>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "app/core/data/data_module.h"
#include "app/core/dialogs/message_dialogs.h"
#include "app/core/dialogs/scripted_dialogs.h"
#include "app/core/services/automation_module.h"
#include "app/core/startup/main_form.h"
#include "app/core/startup/shop_query.h"
#include "app/emission/nfce/nfce_emitter.h"
#include "engine/client/components/rovida_table.h"
#include "fiscal/model/codes/dfe_exception.h"
#include "fiscal/services/balc_nfe.h"
#include "fiscal/services/documents/notas_fiscais.h"
#include "tests/support/shop/field_text.h"
#include "tests/support/shop/shop_modules_test.h"

namespace app::testing_support {

// Both paths are fixed at build time by macros. SetUp stores this one in confignf.serie, with the
// password beside it in senha.
inline const std::string kNfcePfx =
    std::string(BALCORA_FIXTURES_DIR) + "/certs/cert_cnpj_06157250000116_senha_minhasenha.pfx";
// The trailing slash is part of the value; users append the package name directly.
inline const std::string kNfceSchemas = std::string(BALCORA_RESOURCES_DIR) + "/schemas/";

// One answer of the scripted channel: a status, or an error with its text
// (a time-out of the component when `tempo_esgotado`).
struct TPassoEnvio {
  // Tests fill these members by position, as in {204, "text", "error"}, so their order must stay.
  // The defaults describe an authorised send.
  int cStat = 100;
  std::string motivo = "Autorizado o uso da NF-e";
  // When not empty, the send ends in an exception carrying this text; when empty, even a rejection
  // status returns normally.
  std::string erro{};
  bool tempo_esgotado = false;
};

// Sends nothing: each send takes the next step (the last one repeats) and
// fills the note's protocol group as the authority would.
class TCanalRoteiro : public TCanalNFCe {
 public:
  // Must never be empty, because Enviar reads the front without checking. The initial step makes
  // an unscripted send succeed.
  std::deque<TPassoEnvio> Passos{TPassoEnvio{}};
  int Envios = 0;
  int Consultas = 0;
  // The status that a query about the note will report; tests set it apart from the send steps.
  int ConsultaStatus = 100;
  std::string UltimaMensagem;

  // Fills the note first and throws afterwards, so an emitter that catches the error still finds
  // status and message in place. The integer argument is ignored.
  void Enviar(fiscal::TBalcNFe& nfce, int) override {
    // Counted before any throw, so failed attempts are included in what tests compare with the
    // retry limit.
    ++Envios;
    // A copy, because pop_front below destroys the element.
    const TPassoEnvio passo = Passos.front();
    // The last step stays in the queue: with {539, 100} the first send is rejected and every later
    // one is authorised.
    if (Passos.size() > 1) Passos.pop_front();
    auto& nf = nfce.NotasFiscais()[0];
    auto& proc = nf.NFe().procNFe;
    proc.cStat = passo.cStat;
    proc.xMotivo = passo.motivo;
    proc.chNFe = nf.NumID();
    // Drops the protocol of an earlier send, so that a failure after a success does not look
    // authorised.
    proc.nProt.clear();
    retorno_ = passo.cStat;
    UltimaMensagem = passo.erro.empty() ? passo.motivo : passo.erro;
    // Tested before the general error; otherwise a time-out step with a text would be thrown as
    // the wrong type.
    if (passo.tempo_esgotado) throw fiscal::EBalcDFeExceptionTimeOut(passo.erro);
    if (!passo.erro.empty()) throw fiscal::EBalcDFeException(passo.erro);
    // Only these statuses receive a protocol. Its tail is 1000 plus the send count, so the first
    // send ends in 1001 and successive sends differ.
    if (passo.cStat == 100 || passo.cStat == 150 || passo.cStat == 124)
      proc.nProt = "14326000000" + std::to_string(1000 + Envios);
  }
  std::string Mensagem(fiscal::TBalcNFe&) override { return UltimaMensagem; }
  int RetornoCStat(fiscal::TBalcNFe&) override { return retorno_; }
  std::string RetornoMotivo(fiscal::TBalcNFe&) override { return UltimaMensagem; }
  // Only counts the query; the answer comes from ConsultaStatus.
  void Consultar(fiscal::TBalcNFe&) override { ++Consultas; }
  int ConsultaCStat(fiscal::TBalcNFe&) override { return ConsultaStatus; }
  std::string ConsultaMotivo(fiscal::TBalcNFe&) override { return "consulta"; }

 private:
  int retorno_ = 0;
};

// A product of the register with its fiscal rows.
struct TProdutoNFCe {
  // Links the product to its prod6 and prod9 rows and to the sale's items, so products recorded
  // together need different codes.
  int codigo = 1;
  std::string ref = "P1";
  std::string descricao = "PRODUTO";
  std::string un = "UN";
  std::string ncm = "22030000";
  std::string CEST{};
  int origem = 0;
  bool apagado = false;
  // prod6 (no row when all are empty)
  std::string cst_icms{}, cfop{}, ANP{}, cst_pis_cofins{}, UN_Trib{};
  double icms = 0, red_bc = 0, pFCP = 0, pis = 0, cofins = 0, Qtde_Trib = 0;
  // prod9 (a row when `reforma`)
  bool reforma = false;
  // Left empty, these let the emitter's default codes show.
  std::string cstis{}, cstcbs{}, cclasstribcbs{};
};

// valor, arredondamento and encargos are per unit, while the discount is a percentage of the line.
// The default barcode is deliberately not a GTIN.
struct TItemNFCe {
  int codigo = 1;
  std::string barra = "SEM";
  double qtde = 1;
  double valor = 10;
  double desconto_percentual = 0;
  double arredondamento = 0;
  double encargos = 0;
};

// forma is matched with the descriptions in formas, so a new name needs a row there or it counts
// as cash. E2E and tBand are stored as null when not given.
struct TPagamentoNFCe {
  std::string forma = "DINHEIRO";
  double liquido = 10;
  int tpIntegra = 0;
  int evento = 0;
  std::string CNPJ{};
  std::string NSU{};
  std::optional<std::string> E2E{};
  std::string cAut{};
  std::optional<int> tBand{};
};

// The rows of a select, the columns joined by "|".
inline std::vector<std::string> LinhasNFCe(const Tdm& dados, const std::string& sql) {
  // The query belongs to c, and q only refers to it, so c has to live until the rows are read.
  TConsulta c(dados.dbdados);
  auto& q = c.Abrir({sql, {}});
  std::vector<std::string> linhas;
  // A row reads like "12|False|True", and a null field like "null". A select without rows gives an
  // empty vector.
  for (; !q.Eof(); q.Next()) {
    std::string linha;
    for (int i = 0; i < q.FieldCount(); ++i)
      linha += (i ? "|" : "") + test_support::FieldText(q.Fields(i));
    linhas.push_back(linha);
  }
  q.Close();
  return linhas;
}

// A file's whole text.
inline std::string TEmissorNFCeArquivo(const std::filesystem::path& caminho) {
  // Binary mode keeps line ends as stored. A missing file yields an empty text, not an error.
  std::ifstream arquivo(caminho, std::ios::binary);
  std::ostringstream texto;
  texto << arquivo.rdbuf();
  return texto.str();
}

class NfceShopTest : public ShopModulesTest {
 protected:
  // Puts the scripted dialogs in place of the real ones for as long as the fixture lives.
  NfceShopTest() : scope(dialogs) {}

  // Some tests call this again inside a loop, so it must work on a used shop: it empties the
  // tables before filling them and replaces form, channel and emitter. It does not restore agora,
  // internet or the dialogs already shown.
  void SetUp() override {
    // The databases outlive a single test, so rows left by the previous one would otherwise
    // collide with or alter the new sale.
    for (const char* t : {"cupom", "cupom1", "cupom2", "cupom6", "produtos", "prod6", "prod9", "cf",
                          "formas", "cliente", "nfce", "nfce1", "nfce2", "pdv1", "anp", "composic",
                          "cidades", "sistema", "confignf"})
      Shared({std::string("delete from ") + t, {}});
    // Files from earlier notes and a services table written by another test must go too.
    std::filesystem::remove_all(Pasta() / "xml");
    std::filesystem::remove(Pasta() / "BalcNFeServicos.ini");
    // The only city known, needed to turn the city name of shop and customer into its code.
    Shared({"insert into cidades (id,uf,cidade) values('4314902','RS','PORTO ALEGRE')", {}});
    // numero_nfce is the last number used, so the first note issued is 11.
    Shared(
        {"insert into sistema "
         "(fantasia,razao,cnpj,ie,endereco,bairro,cidade,uf,cep,telefone,nro,complemento,"
         "numero_nfce,movimento) values('LOJA TESTE','LOJA TESTE "
         "LTDA','06.157.250/0001-16','096/0000001',"
         "'RUA DOS ANDRADAS','CENTRO','Porto "
         "Alegre','RS','90020-000','5133330000','100','',10,500)",
         {}});
    // The values follow the column list by position. Many expected results in the tests rest on
    // these settings, such as the fallback CFOP and CSOSN codes, so changing one here changes
    // them.
    Shared(
        {"insert into confignf "
         "(operacao,serie,senha,nfce_id_token,nfce_token,modalidade,NFCE_Serie,"
         "tributos_nacionais,NCM_Padrao,NFCe_CFOP_Com_ST,NFCe_CFOP_Sem_ST,NFCe_CFOP_Produtos_Com_"
         "ANP,"
         "NFCe_CSOSN_Com_ST,NFCe_CSOSN_Sem_ST,NFCe_CSOSN_Produtos_Com_ANP,PIS_COFINS_CST,"
         "NFCE_Emitir_em_Contingencia,aliqfixasreformatrib2026) "
         "values(0,:serie,'minhasenha','000001',"
         "'TESTE-CSC-HOMOLOGACAO',0,1,10,'21069090','405','102','656','500','102','500','49',true,"
         "false)",
         {{"serie", kNfcePfx}}});
    // The second value is the fiscal means of payment written to the note, so CARTAO becomes 2; a
    // 0 is read as cash.
    Shared({"insert into formas (descricao,forma_nfce,evento) values('DINHEIRO',0,0)", {}});
    Shared({"insert into formas (descricao,forma_nfce,evento) values('CARTAO',2,3)", {}});
    Shared({"insert into formas (descricao,forma_nfce,evento) values('PIX',12,8)", {}});
    Shared({"insert into formas (descricao,forma_nfce,evento) values('PIX MANUAL',12,0)", {}});
    Shared({"insert into formas (descricao,forma_nfce,evento) values('FALHA HW',20,0)", {}});
    // These settings live in the local database, not in the shared one. pix_psp_atual decides the
    // provider's CNPJ of integrated PIX payments.
    Local(
        {"update path set NFCE_NFE_TLS_Protocolo=-1, NFCE_Processar_Pendencia_na_Emissao=false, "
         "Omitir_ICMS_Efetivo=false, pix_psp_atual=2",
         {}});
    Retentativas(3);
    // The emitter is given a reference to this form, so the form is created before Emissor runs.
    principal = std::make_unique<TPrincipal>(TOpcoesPrograma{.PastaTrabalho = Shop->WorkingFolder});
    principal->login.Usuario_principal_codigo = 1;
    principal->login.Usuario_principal_Nome = "ADMIN";
    canal = std::make_shared<TCanalRoteiro>();
    Emissor();
  }

  // A new emitter (over the scripted channel unless one is given).
  void Emissor(std::shared_ptr<TCanalNFCe> outro = {}) {
    // The lambdas read the fixture's members at each call, so a test can change agora or internet
    // without a new emitter.
    emissor = std::make_unique<TEmissorNFCe>(
        *Data, *Automacao, *principal,
        TOpcoesEmissorNFCe{.Agora = [this] { return agora; },
                           .InternetAtiva = [this] { return internet; },
                           .Canal = outro ? outro : canal,
                           .IdentificarConsumidor = {},
                           .PastaSchemas = kNfceSchemas + "PL_010_V1.30"});
    // The test certificate's company is the shop.
  }

  static std::filesystem::path Pasta() { return Shop->WorkingFolder; }
  // Local reaches the machine's own database, such as the path table; Shared reaches the shop's,
  // with products, sales and notes.
  static void Local(const TComandoSQL& comando) { TConsulta(Data->dblocal).Executar(comando); }
  static void Shared(const TComandoSQL& comando) { TConsulta(Data->dbdados).Executar(comando); }
  static std::string Texto(const std::string& sql) {
    return TConsulta(Data->dbdados).Texto({sql, {}});
  }
  // Meant for counts: stoi throws when the text is empty or not a number.
  static int Conta(const std::string& sql) { return std::stoi(Texto(sql)); }

  // Changes the first row of the automation module's settings table; the new value is stored only
  // by Post.
  static void Retentativas(int n) {
    auto& t = Automacao->tblconf_nf();
    t.First();
    t.Edit();
    t.FieldByName("retentativas").SetAsInteger(n);
    t.Post();
  }
  // SetUp resets only retentativas, so a test that changes another field has to put it back
  // itself, as the journey tests do with TimeOut.
  static void ConfNF(const std::string& campo, int valor) {
    auto& t = Automacao->tblconf_nf();
    t.First();
    t.Edit();
    t.FieldByName(campo).SetAsInteger(valor);
    t.Post();
  }

  // The register price is always 10; what a sale charges comes from the valor of its item.
  static void Produto(const TProdutoNFCe& p) {
    Shared(
        {"insert into produtos(codigo,ref,descricao,un,ncm,CEST,origem,apagado,venda) "
         "values(:c,:ref,:d,:un,:ncm,:cest,:origem,:apagado,10)",
         {{"c", std::int64_t{p.codigo}},
          {"ref", p.ref},
          {"d", p.descricao},
          {"un", p.un},
          {"ncm", p.ncm},
          {"cest", p.CEST},
          {"origem", std::int64_t{p.origem}},
          {"apagado", p.apagado}}});
    // red_bc, pFCP, pis and cofins do not cause a row by themselves. Give them together with icms
    // or one of the codes, as the normal-regime test does.
    if (!p.cst_icms.empty() || !p.cfop.empty() || !p.ANP.empty() || !p.cst_pis_cofins.empty() ||
        p.icms > 0 || !p.UN_Trib.empty() || p.Qtde_Trib > 0)
      Shared(
          {"insert into "
           "prod6(codigo,cst_icms,cfop,ANP,cst_pis_cofins,icms,red_bc,pFCP,pis,cofins,UN_Trib,"
           "Qtde_Trib) values(:c,:cst,:cfop,:anp,:pc,:icms,:red,:fcp,:pis,:cofins,:untrib,:qtrib)",
           {{"c", std::int64_t{p.codigo}},
            {"cst", p.cst_icms},
            {"cfop", p.cfop},
            {"anp", p.ANP},
            {"pc", p.cst_pis_cofins},
            {"icms", p.icms},
            {"red", p.red_bc},
            {"fcp", p.pFCP},
            {"pis", p.pis},
            {"cofins", p.cofins},
            {"untrib", p.UN_Trib},
            {"qtrib", p.Qtde_Trib}}});
    // Both rates are written as 0, so any rate seen in the note comes from the emitter.
    if (p.reforma)
      Shared(
          {"insert into prod9(codigo,cstis,cstcbs,cclasstribcbs,aliqibsuf,aliqcbs) "
           "values(:c,:is,:cbs,:cl,0,0)",
           {{"c", std::int64_t{p.codigo}},
            {"is", p.cstis},
            {"cbs", p.cstcbs},
            {"cl", p.cclasstribcbs}}});
  }

  // Records sale `numero` with its items and payments; the customer code
  // when given.
  static void Venda(int numero, const std::vector<TItemNFCe>& itens,
                    const std::vector<TPagamentoNFCe>& pagamentos, std::optional<int> cliente = {},
                    double frete = 0, int tipo_de_venda = 0) {
    // movimento is 7000 plus the sale number and ends up as the note's cNF. The sale date is the
    // day of the fixed clock. Without a customer the code is a typed null, not 0.
    Shared(
        {"insert into cupom(numero,data,codigo,movimento,tipo_de_venda,vl_frete,codigo_func) "
         "values(:n,'2026-03-10',:cli,:mov,:tipo,:frete,0)",
         {{"n", std::int64_t{numero}},
          {"cli", cliente ? TValorSQL{std::int64_t{*cliente}}
                          : TValorSQL{TNuloSQL{platform::TFieldType::ftInteger}}},
          {"mov", double(7000 + numero)},
          {"tipo", std::int64_t{tipo_de_venda}},
          {"frete", frete}}});
    // The order given here is the order in which tests expect the items in Det.
    for (const auto& i : itens)
      Shared(
          {"insert into cupom1(numero,codigo,barra,qtde,valor_bruto_unitario,desconto_percentual,"
           "valor_arredondamento_unitario,vl_encargos) values(:n,:c,:b,:q,:v,:d,:a,:e)",
           {{"n", std::int64_t{numero}},
            {"c", std::int64_t{i.codigo}},
            {"b", i.barra},
            {"q", i.qtde},
            {"v", i.valor},
            {"d", i.desconto_percentual},
            {"a", i.arredondamento},
            {"e", i.encargos}}});
    for (const auto& p : pagamentos)
      Shared(
          {"insert into "
           "cupom2(numero,forma,liquido,tpIntegra,evento,CNPJ,NSU,E2E,cAut,tBand,indPag) "
           "values(:n,:f,:l,:ti,:ev,:cnpj,:nsu,:e2e,:caut,:tband,0)",
           {{"n", std::int64_t{numero}},
            {"f", p.forma},
            {"l", p.liquido},
            {"ti", std::int64_t{p.tpIntegra}},
            {"ev", std::int64_t{p.evento}},
            {"cnpj", p.CNPJ},
            {"nsu", p.NSU},
            {"e2e", p.E2E ? TValorSQL{*p.E2E} : TValorSQL{TNuloSQL{}}},
            {"caut", p.cAut},
            {"tband", p.tBand ? TValorSQL{std::int64_t{*p.tBand}}
                              : TValorSQL{TNuloSQL{platform::TFieldType::ftInteger}}}}});
    // Every sale also gets its pdv1 row, with a fixed 10 whatever the payments are.
    Shared({"insert into pdv1(numero,cupom_numero,valor_entrada) values(1,:n,10)",
            {{"n", std::int64_t{numero}}}});
  }

  // The simplest sale: one product, one cash payment of 10.00.
  static void VendaSimples(int numero = 1) {
    // Records product 1 each time, so use it once per SetUp and add further sales with Venda.
    Produto({});
    Venda(numero, {TItemNFCe{}}, {TPagamentoNFCe{}});
  }

  // Texts of one form come first and those of the other after them, so across the two forms the
  // order is not that in which they appeared.
  std::vector<std::string> Alertas2() const {
    std::vector<std::string> textos;
    for (const auto& r : dialogs.Shown(kFormAlerta2)) textos.push_back(r.Text(0));
    for (const auto& r : dialogs.Shown(kFormAlerta)) textos.push_back(r.Text(0));
    return textos;
  }

  // Must be declared before scope: members are built in this order and destroyed in reverse, so
  // the dialogs exist as long as the scope uses them.
  TScriptedDialogs dialogs;
  TDialogServiceScope scope;
  std::unique_ptr<TPrincipal> principal;
  // Shared with the emitter, so a test can script steps and read counters while the emitter uses
  // the same channel.
  std::shared_ptr<TCanalRoteiro> canal;
  std::unique_ptr<TEmissorNFCe> emissor;
  // A day in 2026, which the tax-reform tests depend on.
  platform::TDateTime agora = platform::EncodeDateTime(2026, 3, 10, 10, 30, 0, 0);
  bool internet = true;
};

}  // namespace app::testing_support
