/*
 * Finds customers, municipalities, users and payment forms in the data module's shared tables and
 * fills in the customer of a sale. The table look-ups close and reopen their table under their own
 * filter, so the view a caller had there is lost and the cursor moves. A chosen customer travels
 * from the picker through the current row of tblcli into the sale record, and the open balance is
 * then added by a query on the shared qru. Screens arrive as optional functions, and an absent one
 * is skipped.
 */
#include "app/core/lookups/module_parts.h"
#include "app/core/lookups/customer_lookups.h"

#include <charconv>

#include "app/core/base/app_errors.h"
#include "app/core/base/number_formats.h"
#include "app/core/base/text_shaping.h"
#include "app/core/data/data_module.h"
#include "app/core/lookups/filter_text.h"
#include "app/core/lookups/latin_text.h"
#include "app/core/lookups/open_query.h"
#include "app/core/lookups/tax_numbers.h"

namespace app {

namespace {

// An absent column and a null value both give an empty text, so callers can't tell them apart.
std::string Texto(rovida::TROVIDATable& tabela, const char* campo) {
  auto* f = tabela.FindField(campo);
  return f == nullptr || f->IsNull() ? std::string() : f->AsString();
}

// Without a filter, on the primary index.
void ReabreSemFiltro(rovida::TROVIDATable& tabela) {
  // Index and filter are changed while the table is closed and take effect together at Open. The
  // index must be reset too, because FindKey in LocalizaCliente searches on the active one.
  tabela.Close();
  tabela.SetIndexName("");
  tabela.SetFilterText("");
  tabela.SetFiltered(false);
  tabela.Open();
}

}  // namespace

TBuscasCliente::TBuscasCliente(Tdm& dm, TTelasCliente telas) : dm_(dm), telas_(std::move(telas)) {}

bool TBuscasCliente::LocalizaCliente(int codigo) {
  auto& clientes = Componente(dm_, "tblcli");
  ReabreSemFiltro(clientes);
  return clientes.FindKey({platform::TVariant(codigo)});
}

bool TBuscasCliente::LocalizaClientePorCNPJ(const std::string& documento) {
  auto& clientes = Componente(dm_, "tblcli");
  ReabreSemFiltro(clientes);
  // The attempts run from the text as typed to the most processed form, so a number stored in an
  // unusual shape is still found first.
  if (clientes.Locate("cnpj", platform::TVariant(documento), 0)) return true;
  const std::string digitos = ExtraiDigitos(documento);
  if (clientes.Locate("cnpj", platform::TVariant(digitos), 0)) return true;
  if (digitos.empty() || digitos.size() > 14) return false;
  // Leading zeros lost in typing are restored before punctuating: 12 digits get two zeros in
  // front. More than 14 digits were refused above, which also keeps the subtraction from wrapping
  // around.
  const std::string cnpj = FormataCNPJ(std::string(14 - digitos.size(), '0') + digitos);
  return clientes.Locate("cnpj", platform::TVariant(cnpj), 0);
}

bool TBuscasCliente::CidadeHomonima(const std::string& nome) {
  auto& cidades = Componente(dm_, "tblcidades");
  cidades.Close();
  // The index set here stays on tblcidades afterwards; ReabreComFiltro replaces the filter but not
  // the index.
  cidades.SetIndexName("cidade");
  cidades.SetFilterText("cidade=" + LiteralFiltro(nome));
  cidades.SetFiltered(true);
  cidades.Open();
  return cidades.RecordCount() > 1;
}

int TBuscasCliente::CodigoIBGECidade(const std::string& nome, const std::string& uf) {
  auto& cidades = Componente(dm_, "tblcidades");
  ReabreComFiltro(cidades, "cidade=" + LiteralFiltro(RemoveAcentos(nome)) + " and uf=" + LiteralFiltro(uf));
  if (cidades.IsEmpty()) return -1;
  cidades.First();
  const std::string id = Texto(cidades, "id");
  int codigo = 0;
  const auto [fim, erro] = std::from_chars(id.data(), id.data() + id.size(), codigo);
  // The whole id must be a number that fits an int: "12a", an empty id or an overflow raises
  // EConvertError, while a municipality that isn't found gives -1.
  if (id.empty() || erro != std::errc() || fim != id.data() + id.size())
    throw EConvertError("'" + id + "' não é um valor inteiro válido");
  return codigo;
}

std::string TBuscasCliente::NomeUsuario(int codigo) {
  auto& usuarios = Componente(dm_, "tblusuarios");
  ReabreComFiltro(usuarios, "");
  return usuarios.Locate("codigo", platform::TVariant(codigo), 0) ? Texto(usuarios, "nome") : std::string();
}

int TBuscasCliente::EventoDaForma(const std::string& descricao) {
  auto& formas = Componente(dm_, "tblforma");
  ReabreComFiltro(formas, "");
  if (!formas.Locate("descricao", platform::TVariant(descricao), 0)) return -1;
  auto* evento = formas.FindField("evento");
  // Zero means the form exists without an event, which callers must keep apart from the -1 for an
  // unknown form.
  return evento == nullptr || evento->IsNull() ? 0 : evento->AsInteger();
}

std::string RotuloCliente(const TCadastro_cliente& cliente) {
  return "Cliente : " + cliente.cnpj + " - " + cliente.nome;
}

void TBuscasCliente::LimpaClienteVenda(TVendaCliente& venda) {
  // The record is replaced as a whole first, so nothing of the previous customer, balance
  // included, survives. The label is built last because it reads the new name and tax number.
  venda.Venda_cliente = TCadastro_cliente{};
  venda.Venda_cliente.consultou = false;
  venda.Venda_cliente.codigo = 1;
  venda.Venda_cliente.nome = "CONSUMIDOR";
  venda.status_cliente = RotuloCliente(venda.Venda_cliente);
}

double TBuscasCliente::SaldoEmAberto(int codigo) {
  TConsultaAberta consulta(dm_.qru, {"select sum(debito) debito,sum(credito) credito,"
                                     "sum(debito*(desconto/100)) desconto_debito from ficha "
                                     "where codigo=:codigo and baixado<>true",
                                     {{"codigo", std::int64_t{codigo}}}});
  // With debits of 100 at a 10 percent discount and credits of 30 the balance is 100 - 10 - 30 =
  // 60. Without unsettled rows the sums are null and count as 0; a negative result means the
  // customer has credit.
  return consulta.Numero("debito") - consulta.Numero("desconto_debito") - consulta.Numero("credito");
}

// Copies the current row of tblcli, so the caller must have positioned the table first.
void TBuscasCliente::CarregaClienteVenda(TVendaCliente& venda) {
  auto& clientes = Componente(dm_, "tblcli");
  auto& c = venda.Venda_cliente;
  auto* codigo = clientes.FindField("codigo");
  c.codigo = codigo == nullptr || codigo->IsNull() ? 0 : codigo->AsInteger();
  c.cnpj = Texto(clientes, "cnpj");
  c.ie = Texto(clientes, "ie");
  c.nome = Texto(clientes, "nome");
  c.fantasia = Texto(clientes, "fantasia");
  c.endereco = Texto(clientes, "endereco");
  c.numero = Texto(clientes, "numero");
  c.complemento = Texto(clientes, "complemento");
  c.bairro = Texto(clientes, "bairro");
  c.cep = Texto(clientes, "cep");
  c.cidade = Texto(clientes, "cidade");
  c.uf = Texto(clientes, "uf");
  c.fone = Texto(clientes, "fone");
  c.email = Texto(clientes, "email");
  c.email_nfe = Texto(clientes, "email_nfe");
  c.consultou = true;
  // Needs the code assigned above, since the balance is looked up by it.
  c.debito = SaldoEmAberto(c.codigo);
}

void TBuscasCliente::SelecionaClienteVenda(TVendaCliente& venda, const std::string& filtro,
                                           const std::string& ordenacao) {
  TPedidoCliente pedido;
  pedido.consulta_pedidos = venda.Terminal_Tipo_de_Movimento == 3;
  // Customer 1 is the unnamed one, so the picker gets 0 and starts without a current customer.
  pedido.codigo = venda.Venda_cliente.codigo != 1 ? venda.Venda_cliente.codigo : 0;
  pedido.filtro = filtro;
  pedido.ordenacao = ordenacao;
  TRespostaCliente resposta;
  if (telas_.EscolheCliente) resposta = telas_.EscolheCliente(pedido);
  auto& clientes = Componente(dm_, "tblcli");
  // The picker's choice is read from the current row of tblcli, not from its reply. A closed or
  // empty table means no choice, and the sale keeps its customer.
  const std::string escolhido = clientes.Active() && !clientes.IsEmpty() ? Texto(clientes, "codigo") : std::string();
  if (!escolhido.empty()) {
    // Address and fee are taken over only when the customer changes; choosing the same one again
    // keeps those of the sale. The comparison must come before CarregaClienteVenda, which
    // overwrites the code.
    if (escolhido != std::to_string(venda.Venda_cliente.codigo)) {
      venda.Venda_Endereco_entrega = resposta.Venda_Endereco_entrega;
      venda.Terminal_Vl_Frete = resposta.Venda_Taxa_entrega;
    }
    CarregaClienteVenda(venda);
  }
  venda.status_cliente = RotuloCliente(venda.Venda_cliente);
  if (venda.Venda_cliente.debito != 0)
    venda.status_cliente += " R$ " + FormataNumeroBR(venda.Venda_cliente.debito, 2);
  if (telas_.AtualizaVenda) telas_.AtualizaVenda();
}

void TBuscasCliente::ConfirmaTeleEntrega(int cliente, int endereco) {
  if (telas_.ConfirmaTeleEntrega) telas_.ConfirmaTeleEntrega(cliente, endereco);
}


namespace {

// What both company look-ups copy into the customer record.
void CopiaEmpresa(const TDadosEmpresa& e, TCadastro_cliente& cliente) {
  // An empty name marks a failed look-up, yet the fields below are still overwritten, so callers
  // have to check consultou.
  cliente.consultou = !e.nome.empty();
  cliente.cnpj = e.cnpj;
  cliente.nome = e.nome;
  cliente.fantasia = e.fantasia;
  cliente.endereco = e.endereco;
  cliente.numero = e.numero;
  cliente.complemento = e.complemento;
  cliente.bairro = e.bairro;
  cliente.cep = e.cep;
  cliente.cidade = e.cidade;
  cliente.uf = e.uf;
}

}  // namespace

void TBuscasCliente::ConsultaCNPJReceita(const std::string& documento, TCadastro_cliente& cliente) {
  if (!telas_.ConsultaReceita) return;
  const auto e = telas_.ConsultaReceita(FormataCNPJ(ExtraiDigitos(documento)));
  CopiaEmpresa(e, cliente);
  // The state registration is cleared so that one from an earlier company can't stay beside the
  // new data.
  cliente.ie.clear();
  cliente.fone = e.fone;
  cliente.email = e.email;
}

void TBuscasCliente::ConsultaCNPJSefaz(const std::string& documento, const std::string& uf,
                                       TCadastro_cliente& cliente) {
  if (!telas_.ConsultaSefaz) return;
  const auto e = telas_.ConsultaSefaz(documento, uf);
  CopiaEmpresa(e, cliente);
  // Phone and e-mail keep their earlier values here, unlike in ConsultaCNPJReceita.
  cliente.ie = e.ie;
}

}  // namespace app
