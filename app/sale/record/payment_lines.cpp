#include "app/sale/record/payment_lines.h"

#include <cstdint>

#include "app/core/data/data_module.h"
#include "app/core/services/automation_module.h"
#include "app/core/services/script_transaction.h"
#include "app/core/startup/shop_query.h"
#include "app/sale/record/record_values.h"

namespace app {

namespace gv = gravacao;

namespace {

std::optional<int> Opcional(rovida::TROVIDAQuery& Q, const char* Coluna) {
  if (gv::Nulo(Q, Coluna)) return std::nullopt;
  return static_cast<int>(gv::Inteiro(Q, Coluna));
}

TValorSQL Valor(const std::optional<int>& v) {
  if (!v) return TNuloSQL{platform::TFieldType::ftInteger};
  return std::int64_t{*v};
}

}  // namespace

std::vector<TLinhaPagamento> Ler_Linhas_Pagamento(Tdm& Dados) {
  std::vector<TLinhaPagamento> linhas;
  TConsulta c(Dados.dblocal);
  auto& q = c.Abrir({"select * from vendanfce1", {}});
  for (; !q.Eof(); q.Next()) {
    TLinhaPagamento l;
    l.forma = gv::Texto(q, "forma");
    l.dup = gv::Texto(q, "dup");
    l.venc = gv::Nulo(q, "venc") ? 0 : q.FieldByName("venc").AsFloat();
    l.valor = gv::Real(q, "valor");
    l.valor_pgto_nfe = gv::Real(q, "valor_pgto_nfe");
    l.liquido = gv::Real(q, "liquido");
    l.acrescimo_p = gv::Real(q, "acrescimo_p");
    l.acrescimo_v = gv::Real(q, "acrescimo_v");
    l.evento = Opcional(q, "evento");
    l.tpIntegra = Opcional(q, "tpIntegra");
    l.indPag = Opcional(q, "indPag");
    l.tBand = Opcional(q, "tBand");
    l.CNPJ = gv::Texto(q, "CNPJ");
    l.NSU = gv::Texto(q, "NSU");
    l.rede = gv::Texto(q, "rede");
    l.Nome_do_Produto = gv::Texto(q, "Nome_do_Produto");
    l.cAut = gv::Texto(q, "cAut");
    l.E2E = gv::Texto(q, "E2E");
    linhas.push_back(std::move(l));
  }
  q.Close();
  return linhas;
}

void Gravar_Linhas_Pagamento(Tdm& Dados, const std::vector<TLinhaPagamento>& Linhas) {
  TConsulta c(Dados.dblocal);
  const auto texto = [](const std::string& t) -> TValorSQL {
    if (t.empty()) return TNuloSQL{};
    return t;
  };
  EmTransacao(Dados.dblocal, [&] {
    c.Executar({"delete from vendanfce1", {}});
    for (const auto& l : Linhas)
      c.Executar(
          {"insert into vendanfce1 "
           "(forma,dup,venc,valor,evento,valor_pgto_nfe,tpIntegra,CNPJ,indPag,"
           "tBand,NSU,rede,Nome_do_Produto,cAut,acrescimo_p,acrescimo_v,liquido,E2E) values(:forma,"
           ":dup,:venc,:valor,:evento,:nfe,:tpintegra,:cnpj,:indpag,:tband,:nsu,:rede,:produto,:"
           "caut,"
           ":acp,:acv,:liquido,:e2e)",
           {{"forma", l.forma},
            {"dup", texto(l.dup)},
            {"venc", l.venc == 0 ? TValorSQL{TNuloSQL{platform::TFieldType::ftDate}}
                                 : TValorSQL{TDataSQL{l.venc}}},
            {"valor", l.valor},
            {"evento", Valor(l.evento)},
            {"nfe", l.valor_pgto_nfe},
            {"tpintegra", Valor(l.tpIntegra)},
            {"cnpj", texto(l.CNPJ)},
            {"indpag", Valor(l.indPag)},
            {"tband", Valor(l.tBand)},
            {"nsu", texto(l.NSU)},
            {"rede", texto(l.rede)},
            {"produto", texto(l.Nome_do_Produto)},
            {"caut", texto(l.cAut)},
            {"acp", l.acrescimo_p},
            {"acv", l.acrescimo_v},
            {"liquido", l.liquido},
            {"e2e", texto(l.E2E)}}});
  });
}

void Preencher_Lista_Pagamentos(const std::vector<TPgto>& Pagamentos) {
  auto* lista = dmbalc == nullptr ? nullptr : dmbalc->Tabela("tblpgto");
  if (lista == nullptr) return;
  if (!lista->Active()) lista->Open();
  while (!lista->IsEmpty()) {
    lista->First();
    lista->Delete();
  }
  for (const TPgto& p : Pagamentos) {
    lista->Append();
    const auto texto = [lista](const char* Campo, const std::string& Valor) {
      if (auto* f = lista->FindField(Campo)) f->SetAsString(Valor);
    };
    const auto numero = [lista](const char* Campo, double Valor) {
      if (auto* f = lista->FindField(Campo)) f->SetAsFloat(Valor);
    };
    const auto inteiro = [lista](const char* Campo, int Valor) {
      if (auto* f = lista->FindField(Campo)) f->SetAsInteger(Valor);
    };
    texto("forma", p.forma);
    if (p.vencimento != 0)
      if (auto* f = lista->FindField("vencimento")) f->SetAsDateTime(p.vencimento);
    numero("valor", p.valor);
    numero("acrescimo_p", p.acrescimo_p);
    numero("acrescimo_v", p.acrescimo_v);
    numero("liquido", p.liquido);
    inteiro("evento", p.evento);
    inteiro("tpIntegra", p.tpIntegra);
    texto("CNPJ", p.CNPJ);
    inteiro("indPag", p.indPag);
    inteiro("tBand", p.tBand);
    texto("NSU", p.nsu);
    texto("rede", p.rede);
    texto("nome_do_produto", p.nome_do_produto);
    texto("cAut", p.cAut);
    texto("e2e", p.e2e);
    lista->Post();
  }
}

}  // namespace app
