/*
 * Finds the product behind a scale label, a 13-digit code or free text and sells it, or shows its
 * price when the terminal only checks prices. The lookups leave the product table `tblprod` on the
 * row found, and code, price and stock are read from that row, so the table must not move in
 * between. `Consultar_Produto_Venda` has to run before `Vender_Item`, as it puts the product into
 * the sale's current item. A product without a price goes to the price dialog instead.
 */
#include "app/sale/sale_screen.h"

#include "app/core/lookups/filter_text.h"
#include "app/core/lookups/module_parts.h"
#include "app/core/lookups/product_lookups.h"
#include "app/core/startup/main_form.h"
#include "app/core/startup/shop_query.h"
#include "app/sale/instore_barcode.h"
#include "app/sale/product_search.h"
#include "app/sale/sale_in_progress.h"
#include "app/sale/sale_screen_parts.h"

namespace app {

using namespace tela_venda;

// ---------------------------------------------------------------------------
// Products.

double Tfrmprinc::PrecoProduto() {
  // A missing or null price reads as 0, which the routes take as a price still to be asked for.
  auto& p = Componente(Dados(), "tblprod");
  auto* f = p.FindField("venda");
  return f == nullptr || f->IsNull() ? 0 : f->AsFloat();
}

void Tfrmprinc::AvisoEstoque() {
  auto& p = Componente(Dados(), "tblprod");
  auto* f = p.FindField("qtde");
  const double estoque = f == nullptr || f->IsNull() ? 0 : f->AsFloat();
  // This is a warning only: the caller goes on with the item. Zero, negative and null stock all
  // trigger it.
  if (!(estoque > 0) && Config().Avisar_Produto_sem_Estoque)
    Refusal("O produto selecionado está sem estoque !");
}

bool Tfrmprinc::PrecoMaximoPermitido() {
  // The unit price must already be the current product's, so this runs after
  // `Consultar_Produto_Venda`. A price equal to the limit passes: with a limit of 100, 100.00 goes
  // through at once and 100.01 needs a second user's authorization.
  if (Config().vl_max_prod >= Venda.Venda_Produto.valor_unitario) return true;
  SolicitaAutorizacao(kAcessoPrecoAcimaMaximo, true, Principal.login);
  return Principal.login.Usuario_secundario_logado;
}

bool Tfrmprinc::BalancaAguardando() {
  if (Venda.Balanca_Ligada && !(TextoParaValor(Venda.Linha.edtqtde.texto) > 0)) {
    Refusal("Aguarde a pesagem da balanca !!");
    return true;
  }
  return false;
}

// The found product sold, or shown in price-check mode; the line reset.
void Tfrmprinc::VenderOuConsultar(bool ChecarPrecoMaximo, const char* Recusa) {
  // Price-check mode is tested first, so showing a price does not ask for authorization. A refused
  // item resets the line just as a sold one does.
  if (Venda.Terminal_Consultar_item) {
    Venda.Consultar_Preco_Item();
  } else if (!ChecarPrecoMaximo || PrecoMaximoPermitido()) {
    Venda.Vender_Item();
  } else {
    Refusal(Recusa);
  }
  ProximoItem();
  AtualizarTotal();
}

void Tfrmprinc::DialogoPreco(const std::string& Codigo, bool ChecarPrecoMaximo,
                             const char* Recusa) {
  if (!VerificaAcesso(kAcessoPreco)) {
    Refusal("Operador não autorizado para a operação !");
  } else {
    // Zeroed before the dialog, so that closing it without a price cannot reuse the one typed for
    // an earlier product.
    Principal.preco_digitado = 0;
    if (Ligacoes.Preco_Produto) Ligacoes.Preco_Produto();
    if (Principal.preco_digitado > 0) {
      Venda.Consultar_Produto_Venda(Codigo, Principal.preco_digitado);
      return VenderOuConsultar(ChecarPrecoMaximo, Recusa);
    }
  }
  ProximoItem();
  AtualizarTotal();
}

bool Tfrmprinc::VenderPorDescricao(const std::string& Texto, bool AvisarEstoque) {
  auto& p = Componente(Dados(), "tblprod");
  ReabreComFiltro(p, "apagado<>true");
  if (!p.Locate("descricao", platform::TVariant(Texto), 0)) return false;
  if (AvisarEstoque) AvisoEstoque();
  Venda.Consultar_Produto_Venda(p.FieldByName("codigo").AsString(), 0);
  Venda.Vender_Item();
  ProximoItem();
  AtualizarTotal();
  return true;
}

void Tfrmprinc::NaoCadastrado() {
  Bipe();
  if (Config().beep_maior)
    for (int i = 0; i < 5; ++i) Bipe();
  Alerta("Produto não cadastrado !", 2);
  ProximoItem();
  AtualizarTotal();
}

void Tfrmprinc::EtiquetaBalanca(const std::string& Codigo) {
  const TConfig c = Config();
  TBalcInStore etiqueta;
  if (!c.mascara.empty()) etiqueta.Codificacao = c.mascara;
  try {
    etiqueta.Desmembrar(Codigo);
  } catch (const std::exception& e) {
    return Refusal(e.what());
  }
  TItem_Venda_NFCe& item = Venda.Venda_Produto;
  // A positive total on the label becomes the item's total; otherwise the label's weight becomes
  // the quantity.
  if (etiqueta.Total > 0)
    item.total_liquido = etiqueta.Total;
  else
    item.qtde = etiqueta.Peso;
  Venda.Linha.edtqtde.texto = FormataNumeroBR(etiqueta.Peso, 3);
  // An empty or all-zero product code, such as 0000, marks a label without a product. Its total is
  // then sold as one unit of the generic product: a total of 12.50 gives quantity 1 at 12.50.
  const bool diversos =
      etiqueta.Codigo.empty() || etiqueta.Codigo.find_first_not_of('0') == std::string::npos;
  std::string procurado = etiqueta.Codigo;
  if (diversos) {
    // The scale's generic product stands for a label without a product.
    procurado = TConsulta(Dados().dbdados)
                    .Texto({"select barra from produtos where codigo=:codigo",
                            {{"codigo", std::int64_t{c.codigo_diversos}}}});
    item.Valor_Unit_definido = true;
    item.valor_unitario = etiqueta.Total;
    item.qtde = 1;
  }
  bool achou = false;
  // Codes of up to six characters are tried as scale codes before barcodes, so the scale code wins
  // when both match. Longer codes, and the generic product's, are looked up as barcodes only.
  if (diversos || procurado.size() > 6) {
    achou = !procurado.empty() && FProdutos->LocalizaProdutoPorBarra(procurado);
  } else {
    achou = FProdutos->LocalizaProdutoPorCodigoBalanca(procurado) ||
            FProdutos->LocalizaProdutoPorBarra(procurado);
  }
  if (!achou) return NaoCadastrado();
  AvisoEstoque();
  const std::string codigo = Componente(Dados(), "tblprod").FieldByName("codigo").AsString();
  if (PrecoProduto() > 0) {
    Venda.Consultar_Produto_Venda(codigo, 0);
    return VenderOuConsultar(true, kPrecoAcimaProduto);
  }
  DialogoPreco(codigo, true, kPrecoAcimaProduto);
}

void Tfrmprinc::ProdutoTreze(const std::string& Codigo) {
  if (BalancaAguardando()) return;
  auto& p = Componente(Dados(), "tblprod");
  // The product lookup, the description and registration on the spot are tried in this order, each
  // only when the one before found nothing. The maximum price is not checked on this route.
  if (FProdutos->LocalizaProduto(Codigo)) {
    AvisoEstoque();
    const std::string codigo = p.FieldByName("codigo").AsString();
    if (PrecoProduto() > 0) {
      Venda.Consultar_Produto_Venda(codigo, 0);
      return VenderOuConsultar(false, kPrecoAcimaProduto);
    }
    return DialogoPreco(codigo, false, kPrecoAcimaProduto);
  }
  if (VenderPorDescricao(Codigo, false)) return;
  if (!Config().Desativar_AutoCadastro && Venda.Cadastrar_Produto_Servico(Codigo)) {
    const std::string codigo = p.FieldByName("codigo").AsString();
    if (PrecoProduto() > 0) {
      Venda.Consultar_Produto_Venda(codigo, 0);
      if (Venda.Terminal_Consultar_item)
        Venda.Consultar_Preco_Item();
      else
        Venda.Vender_Item();
    } else {
      if (Ligacoes.Preco_Produto) Ligacoes.Preco_Produto();
      // The product is located again after the dialog, so that the price test reads its row as it
      // now stands. If the price is still 0, nothing is sold and the line is reset.
      FProdutos->LocalizaProdutoPorCodigo(codigo);
      if (PrecoProduto() > 0) {
        Venda.Consultar_Produto_Venda(codigo, 0);
        Venda.Vender_Item();
      }
    }
    ProximoItem();
    AtualizarTotal();
    return;
  }
  NaoCadastrado();
}

void Tfrmprinc::ProdutoTexto(const std::string& Texto) {
  if (BalancaAguardando()) return;
  auto& p = Componente(Dados(), "tblprod");
  if (FProdutos->LocalizaProduto(Texto)) {
    AvisoEstoque();
    const TConfig c = Config();
    const std::string codigo = p.FieldByName("codigo").AsString();
    auto* balanca = p.FindField("balanca");
    const bool por_peso = balanca != nullptr && !balanca->IsNull() && balanca->AsBoolean();
    if (!Venda.Balanca_Ligada && por_peso && c.Balanca_checkout_pesar_automatico &&
        p.FieldByName("un").AsString() == "KG") {
      const double peso = Ligacoes.Obter_Peso_Pesagem ? Ligacoes.Obter_Peso_Pesagem() : 0;
      // A missing weight is stored as -1 because a quantity of 0 would pass the test below. A
      // reading of 0 therefore drops the item and resets the line, while 1.25 goes on as the
      // quantity.
      Venda.Linha.edtqtde.texto = FormataNumeroBR(peso == 0 ? -1 : peso, 3);
    }
    const double qtde = TextoParaValor(Venda.Linha.edtqtde.texto);
    if (qtde < 0) {
      ProximoItem();
      AtualizarTotal();
      return;
    }
    if (PrecoProduto() > 0) {
      Venda.Venda_Produto.qtde = qtde;
      Venda.Consultar_Produto_Venda(codigo, 0);
      if (Venda.Terminal_Consultar_item) {
        Venda.Consultar_Preco_Item();
      } else {
        // The offer may swap the product and its price, so the maximum price is tested after it,
        // on the product that now stands in the sale.
        if (c.Balanca_auto_codProdLivre > 0) OfertaProdutoLivre(c.Balanca_auto_codProdLivre);
        if (PrecoMaximoPermitido())
          Venda.Vender_Item();
        else
          Refusal(kPrecoAcimaTexto);
      }
      ProximoItem();
      AtualizarTotal();
      return;
    }
    return DialogoPreco(codigo, true, kPrecoAcimaTexto);
  }
  if (VenderPorDescricao(Texto, true)) return;
  const std::string filtro = Filtro_Pesquisa_Produto(Texto);
  // Filters take no parameters: the typed text goes in as a quoted literal.
  ReabreComFiltro(p, filtro);
  const bool tem = !p.IsEmpty();
  // Unlike `NaoCadastrado`, this leaves the line as typed, so the operator can correct the text.
  if (!tem) {
    Bipe();
    if (Config().beep_maior)
      for (int i = 0; i < 5; ++i) Bipe();
    Alerta("Produto não encontrado !", 2);
    return;
  }
  if (Ligacoes.Buscar_Produto) Ligacoes.Buscar_Produto(filtro);
}

void Tfrmprinc::OfertaProdutoLivre(int Livre) {
  const std::string preco = TConsulta(Dados().dbdados)
                                .Texto({"select venda from produtos where codigo=:codigo",
                                        {{"codigo", std::int64_t{Livre}}}});
  if (preco.empty()) return;
  const TItem_Venda_NFCe& item = Venda.Venda_Produto;
  // The offer needs an item total at or above the free product's price. With that price at 39.90,
  // 0.8 at 50.00 makes 40.00 and is offered; 0.7 makes 35.00 and is not.
  if (item.qtde * item.valor_unitario < TextoParaValor(preco)) return;
  if (!Alerta("O valor é igual ou maior que o produto livre, deseja substituir?", 1)) return;
  Venda.Venda_Produto.qtde = 1;
  Venda.Linha.edtqtde.texto = FormataNumeroBR(1, 3);
  Venda.Consultar_Produto_Venda(std::to_string(Livre), 0);
}

}  // namespace app
