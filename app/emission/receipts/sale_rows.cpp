#include "app/emission/receipts/sale_rows.h"

#include <algorithm>
#include <cctype>
#include <map>

#include "app/core/base/number_formats.h"
#include "app/core/data/data_module.h"
#include "app/core/startup/shop_query.h"
#include "app/emission/printing/workstation_printer.h"
#include "engine/client/components/rovida_query.h"
#include "platform/rounding.h"
#include "platform/text_utils.h"

namespace app {

namespace {

std::string Minusculas(std::string texto) {
  std::transform(texto.begin(), texto.end(), texto.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return texto;
}

bool Numerico(platform::TFieldType tipo) {
  using platform::TFieldType;
  switch (tipo) {
    case TFieldType::ftSmallint:
    case TFieldType::ftInteger:
    case TFieldType::ftWord:
    case TFieldType::ftFloat:
    case TFieldType::ftCurrency:
    case TFieldType::ftBCD:
    case TFieldType::ftAutoInc:
    case TFieldType::ftLargeint:
    case TFieldType::ftFMTBcd:
    // Dates as their day numbers.
    case TFieldType::ftDate:
    case TFieldType::ftTime:
    case TFieldType::ftDateTime: return true;
    default: return false;
  }
}

std::vector<TLinhaRecibo> Linhas(const rovida::TROVIDADatabase& banco, const TComandoSQL& comando) {
  TConsulta consulta(banco);
  auto& q = consulta.Abrir(comando);
  std::vector<TLinhaRecibo> linhas;
  for (; !q.Eof(); q.Next()) linhas.push_back(TLinhaRecibo::Ler(q));
  q.Close();
  return linhas;
}

// A number as a column shows it: its places up to four, no trailing
// zeros, the decimal comma ("10", "12,5").
std::string TextoNumero(double valor) {
  std::string t = FormataNumeroBR(valor, 4);
  while (!t.empty() && t.back() == '0') t.pop_back();
  if (!t.empty() && t.back() == ',') t.pop_back();
  return t;
}

TParametrosSQL Numero(long long numero) { return {{"numero", static_cast<std::int64_t>(numero)}}; }

}  // namespace

TLinhaRecibo TLinhaRecibo::Ler(const rovida::TROVIDAQuery& q) {
  TLinhaRecibo linha;
  for (int i = 0; i < q.FieldCount(); ++i) {
    const platform::TField& campo = q.Fields(i);
    TValor v;
    v.nome = Minusculas(campo.FieldName());
    v.nulo = campo.IsNull();
    if (!v.nulo) {
      v.texto = platform::Aparar(campo.AsString());
      if (Numerico(campo.DataType())) v.numero = campo.AsFloat();
    }
    linha.colunas_.push_back(std::move(v));
  }
  return linha;
}

const TLinhaRecibo::TValor* TLinhaRecibo::Valor(const std::string& coluna) const {
  const std::string chave = Minusculas(coluna);
  for (const auto& v : colunas_)
    if (v.nome == chave) return &v;
  return nullptr;
}

bool TLinhaRecibo::Nulo(const std::string& coluna) const {
  const TValor* v = Valor(coluna);
  return v == nullptr || v->nulo;
}

std::string TLinhaRecibo::Texto(const std::string& coluna) const {
  const TValor* v = Valor(coluna);
  return v == nullptr ? std::string() : v->texto;
}

double TLinhaRecibo::Numero(const std::string& coluna) const {
  const TValor* v = Valor(coluna);
  return v == nullptr ? 0 : v->numero;
}

long long TLinhaRecibo::Inteiro(const std::string& coluna) const {
  return static_cast<long long>(Numero(coluna));
}

double TItemRecibo::valor_liquido_unitario() const {
  return valor_bruto_unitario * (1 - desconto_percentual / 100);
}
double TItemRecibo::desconto_valor_total() const {
  return desconto_percentual / 100 * valor_bruto_unitario * qtde;
}
double TItemRecibo::valor_liquido_total() const { return valor_liquido_unitario() * qtde; }

bool TVendaRecibo::TemConvenio() const {
  return std::any_of(pagamentos.begin(), pagamentos.end(),
                     [](const TPagamentoRecibo& p) { return p.evento == 2; });
}

std::vector<TLinhaRecibo> LinhasDados(const TComandoSQL& comando) {
  return Linhas(DadosDaImpressao().dbdados, comando);
}

std::vector<TLinhaRecibo> LinhasLocais(const TComandoSQL& comando) {
  return Linhas(DadosDaImpressao().dblocal, comando);
}

std::optional<TVendaRecibo> LerVendaRecibo(long long numero) {
  const auto cupom = LinhasDados({"select * from cupom where numero = :numero", Numero(numero)});
  if (cupom.empty()) return std::nullopt;
  const TLinhaRecibo& c = cupom.front();
  TVendaRecibo v;
  v.numero = numero;
  v.data = c.Texto("data");
  v.hora = c.Texto("hora");
  v.codigo = c.Texto("codigo");
  v.codigo_func = c.Inteiro("codigo_func");
  v.tipo_de_venda = c.Inteiro("tipo_de_venda");
  v.endereco_entrega = c.Inteiro("endereco_entrega");
  v.nfce_numero = c.Inteiro("nfce_numero");
  v.produtos = c.Numero("produtos");
  v.desconto = c.Numero("desconto");
  v.arredondamento = c.Numero("arredondamento");
  v.encargos = c.Numero("encargos");
  v.vl_frete = c.Numero("vl_frete");
  v.total = c.Numero("total");
  if (!c.Nulo("codigo")) {
    const auto cli = LinhasDados({"select * from cliente where codigo = :codigo",
                                  {{"codigo", static_cast<std::int64_t>(c.Inteiro("codigo"))}}});
    if (!cli.empty()) {
      const TLinhaRecibo& k = cli.front();
      v.nome = k.Texto("nome");
      v.endereco = k.Texto("endereco");
      v.nro = k.Texto("numero");
      v.complemento = k.Texto("complemento");
      v.bairro = k.Texto("bairro");
      v.cidade = k.Texto("cidade");
      v.uf = k.Texto("uf");
      v.referencia_endereco = k.Texto("referencia");
      v.telefone = k.Texto("fone");
      v.cnpj = k.Texto("cnpj");
      v.ie = k.Texto("ie");
    }
  }
  if (v.codigo_func > 0) {
    const auto f = LinhasDados({"select nome from usuarios where codigo = :codigo",
                                {{"codigo", static_cast<std::int64_t>(v.codigo_func)}}});
    if (!f.empty()) v.nome_func = f.front().Texto("nome");
  }
  const auto obs = LinhasDados({"select * from cupom6 where numero = :numero", Numero(numero)});
  if (!obs.empty())
    for (int i = 0; i < 4; ++i)
      v.obs[static_cast<std::size_t>(i)] =
          obs.front().Texto("obs" + std::to_string(i + 1) + "_venda");
  // Items with their products' descriptions, and every add-on of the sale,
  // each in one statement.
  std::map<long long, std::vector<TComplementoRecibo>> complementos;
  for (const auto& a : LinhasDados(
           {"select item, descricao, valor from cupom3 where numero = :numero", Numero(numero)}))
    complementos[a.Inteiro("item")].push_back({a.Texto("descricao"), a.Numero("valor")});
  for (const auto& r :
       LinhasDados({"select cupom1.*, produtos.descricao from cupom1 left join produtos on "
                    "produtos.codigo = cupom1.codigo where cupom1.numero = :numero",
                    Numero(numero)})) {
    TItemRecibo it;
    it.item = r.Inteiro("item");
    it.codigo = r.Inteiro("codigo");
    it.qtde = r.Numero("qtde");
    it.valor_bruto_unitario = r.Numero("valor_bruto_unitario");
    it.desconto_percentual = r.Numero("desconto_percentual");
    it.desconto_percentual_texto = TextoNumero(it.desconto_percentual);
    it.impressora = r.Inteiro("impressora");
    it.descricao = r.Texto("descricao");
    if (const auto c = complementos.find(it.item); c != complementos.end())
      it.complementos = c->second;
    v.itens.push_back(std::move(it));
  }
  for (const auto& r :
       LinhasDados({"select * from cupom2 where numero = :numero", Numero(numero)})) {
    TPagamentoRecibo p;
    p.forma = r.Texto("forma");
    p.venc = r.Texto("venc");
    p.dup = r.Texto("dup");
    p.liquido = r.Numero("liquido");
    p.vl_pgto = r.Numero("vl_pgto");
    p.valor = r.Numero("valor");
    p.evento = r.Inteiro("evento");
    v.pagamentos.push_back(p);
  }
  return v;
}

}  // namespace app
