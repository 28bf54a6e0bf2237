// The NFC-e of a recorded 100-item sale as the emission makes it: the
// component set up, the note built from the sale's rows, generated,
// signed with the test A1 certificate, validated against the schemas, sent
// (answered at once by an in-process stand-in of the authority) and
// recorded before and after the send. The shop is made in a temporary
// folder; each emission takes a number of its own.
//
//   bench_nfce_emission [EMISSIONS]     (default 30)
//
// Lines: the time to make the shop, then the median, 90th percentile and
// slowest emission in milliseconds; with BENCH_FASES set, each emission's
// set-up, build and send (with its records) first.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "app/core/data/data_module.h"
#include "app/core/services/automation_module.h"
#include "app/core/startup/shop_query.h"
#include "app/emission/nfce/nfce_emitter.h"
#include "fiscal/services/balc_nfe.h"
#include "fiscal/services/documents/notas_fiscais.h"
#include "tests/support/shop/shop_workstation.h"

namespace {

using Clock = std::chrono::steady_clock;

double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

// Authorises every note at once.
class TAutoridadeImediata : public app::TCanalNFCe {
 public:
  void Enviar(fiscal::TBalcNFe& nfce, int) override {
    auto& nf = nfce.NotasFiscais()[0];
    auto& proc = nf.NFe().procNFe;
    proc.cStat = 100;
    proc.xMotivo = "Autorizado o uso da NF-e";
    proc.chNFe = nf.NumID();
    proc.nProt = "143260000000" + std::to_string(++n_);
  }
  std::string Mensagem(fiscal::TBalcNFe&) override { return "Autorizado o uso da NF-e"; }
  int RetornoCStat(fiscal::TBalcNFe&) override { return 100; }
  std::string RetornoMotivo(fiscal::TBalcNFe&) override { return {}; }
  void Consultar(fiscal::TBalcNFe&) override {}
  int ConsultaCStat(fiscal::TBalcNFe&) override { return 100; }
  std::string ConsultaMotivo(fiscal::TBalcNFe&) override { return {}; }

 private:
  int n_ = 0;
};

}  // namespace

int main(int argc, char** argv) {
  const int emissoes = argc > 1 ? std::max(1, std::atoi(argv[1])) : 30;
  test_support::ShopWorkstation loja;
  const auto inicio = Clock::now();
  loja.Start({.Activate = false});
  auto& dados = loja.Dados();
  loja.FillShared([&](app::TConsulta& banco) {
    banco.Executar({"delete from sistema", {}});
    banco.Executar({"delete from confignf", {}});
    banco.Executar(
        {"insert into cidades (id,uf,cidade) values('4314902','RS','PORTO ALEGRE')", {}});
    banco.Executar(
        {"insert into sistema (razao,fantasia,cnpj,ie,endereco,bairro,cidade,uf,cep,telefone,nro,"
         "numero_nfce,movimento) values('LOJA TESTE LTDA','LOJA','06157250000116','0960000001',"
         "'RUA A','CENTRO','Porto Alegre','RS','90020000','5133330000','1',0,1)",
         {}});
    banco.Executar(
        {"insert into confignf "
         "(operacao,serie,senha,nfce_id_token,nfce_token,modalidade,NFCE_Serie,"
         "tributos_nacionais,NCM_Padrao,NFCe_CFOP_Sem_ST,NFCe_CSOSN_Sem_ST,PIS_COFINS_CST) "
         "values(0,:serie,'minhasenha','000001','TESTE-CSC',0,1,10,'21069090','102','102','49')",
         {{"serie", std::string(BALCORA_FIXTURES_DIR) +
                        "/certs/cert_cnpj_06157250000116_senha_minhasenha.pfx"}}});
    banco.Executar({"insert into formas (descricao,forma_nfce,evento) values('DINHEIRO',0,0)", {}});
    banco.Executar(
        {"insert into cupom (numero,data,movimento,codigo_func) values(1,'2026-03-10',9001,0)",
         {}});
    for (int codigo = 1; codigo <= 100; ++codigo) {
      banco.Executar(
          {"insert into produtos(codigo,ref,descricao,un,venda,ncm,apagado) "
           "values(:c,:ref,:d,'UN',2,'22021000',false)",
           {{"c", std::int64_t{codigo}},
            {"ref", "R" + std::to_string(codigo)},
            {"d", "PRODUTO " + std::to_string(codigo)}}});
      banco.Executar(
          {"insert into "
           "cupom1(numero,codigo,barra,qtde,valor_bruto_unitario,desconto_percentual) "
           "values(1,:c,'',1,2,0)",
           {{"c", std::int64_t{codigo}}}});
    }
    banco.Executar(
        {"insert into cupom2(numero,forma,liquido,tpIntegra) values(1,'DINHEIRO',200,0)", {}});
  });
  std::printf("shop with a recorded 100-item sale: %.0f ms\n", Ms(Clock::now() - inicio));

  app::TEmissorNFCe emissor(dados, *app::dmbalc, *loja.principal,
                            {.Agora = {},
                             .InternetAtiva = [] { return true; },
                             .Canal = std::make_shared<TAutoridadeImediata>(),
                             .IdentificarConsumidor = {},
                             .PastaSchemas = {}});
  std::vector<double> tempos;
  for (int i = 1; i <= emissoes; ++i) {
    if (std::getenv("BENCH_FASES")) {
      const auto c0 = Clock::now();
      emissor.Configurar_NFCe();
      std::printf("configure %.1f ", Ms(Clock::now() - c0));
    }
    const auto t0 = Clock::now();
    emissor.Montar_NFCe(1, 0, i);
    const auto t1 = Clock::now();
    app::TRetorno_NFe_Sefaz retorno;
    emissor.Transmitir_NFCe(retorno);
    tempos.push_back(Ms(Clock::now() - t0));
    if (std::getenv("BENCH_FASES"))
      std::printf("build %.1f send %.1f\n", Ms(t1 - t0), Ms(Clock::now() - t1));
    if (retorno.retorno != 0) {
      std::fprintf(stderr, "emission %d: %d %s\n", i, retorno.retorno, retorno.xMotivo.c_str());
      return 1;
    }
  }
  std::sort(tempos.begin(), tempos.end());
  std::printf(
      "emission of a 100-item NFC-e: median %.1f ms, p90 %.1f ms, slowest %.1f ms (%d emissions)\n",
      tempos[tempos.size() / 2], tempos[tempos.size() * 9 / 10], tempos.back(), emissoes);
  return 0;
}
