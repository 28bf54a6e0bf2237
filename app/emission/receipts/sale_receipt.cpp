#include "app/emission/receipts/sale_receipt.h"

#include "app/core/base/number_formats.h"
#include "app/core/base/text_shaping.h"
#include "app/emission/printing/printer_tags.h"
#include "app/emission/printing/receipt_printer.h"
#include "app/emission/printing/workstation_printer.h"
#include "platform/rounding.h"

namespace app {

namespace {

double ValorConvenio(const TVendaRecibo& v) {
  const auto r =
      LinhasDados({"select sum(valor) total from cupom2 where evento = 2 and numero = :numero",
                   {{"numero", static_cast<std::int64_t>(v.numero)}}});
  return r.empty() ? 0 : r.front().Numero("total");
}

std::optional<double> LimiteCliente(const std::string& codigo) {
  const long long c = InteiroOuPadrao(codigo, -1);
  if (c < 0) return std::nullopt;
  const auto r = LinhasDados({"select limite_de_credito from cliente where codigo = :codigo",
                              {{"codigo", static_cast<std::int64_t>(c)}}});
  if (r.empty()) return std::nullopt;
  return r.front().Numero("limite_de_credito");
}

// The summary's lines after its first rule.
void CorpoResumo(TLinhas& l, const TVendaRecibo& v, double R) {
  if (R != v.total) {
    l.push_back("  Total da venda   R$ -> " + TextoValor(v.total));
    l.push_back("  Convênio         R$ -> " + TextoValor(R));
  } else {
    l.push_back("  Venda            R$ -> " + TextoValor(v.total));
  }
  const double S = Saldo_Devedor_Cliente(v.codigo);
  if (S != 0) {
    l.push_back("  Saldo Anterior   R$ -> " + TextoValor(S - R));
    l.push_back("  Devedor          R$ -> " + TextoValor(S));
  }
  const auto limite = LimiteCliente(v.codigo);
  if (limite && *limite > 0) {
    l.push_back("  Limite Cred.     R$ -> " + TextoValor(*limite));
    l.push_back("  Cred. Disponivel R$ -> " + TextoValor(*limite - S));
  }
}

void Assinatura(TLinhas& l, const TVendaRecibo& v, const TImpressoraRecibo& p) {
  l.push_back(Regua(p.N, '-'));
  l.push_back("Reconheco meu debito cfe. acima descrito.");
  l.push_back(" ");
  l.push_back("Ass.____________________________________");
  l.push_back(v.cnpj + " " + v.nome);
}

void LinhasItem(TLinhas& l, const TItemRecibo& it, const TImpressoraRecibo& p, bool economico) {
  const double x = platform::RoundABNT(it.valor_bruto_unitario, 2);
  const double t = it.qtde * it.valor_bruto_unitario;
  if (economico) {
    l.push_back(AlinhaDireita(QtdeAparada(it.qtde), 7) + " x " +
                AlinhaEsquerda(it.descricao, p.N - 26) + " " +
                AlinhaDireita(QtdeAparada(it.valor_liquido_unitario()), 7) + " " +
                AlinhaDireita(ValorAparado(it.valor_liquido_total()), 8));
  } else {
    l.push_back(p.c + AlinhaEsquerda(QtdeAparada(it.qtde) + " x " + it.descricao, p.C) + p.fc);
    l.push_back(p.c + AlinhaDireita(" R$ " + TextoValor(x) + " =>" + TextoValor(t), p.C - 2) +
                p.fc);
  }
  if (it.desconto_valor_total() > 0)
    l.push_back(" * Desconto -> " + it.desconto_percentual_texto + "% R$ " +
                ValorAparado(it.desconto_valor_total()) + " = " +
                ValorAparado(it.valor_liquido_total()));
  BlocoComplementos(l, it, p);
}

}  // namespace

double Saldo_Devedor_Cliente(const std::string& codigo) {
  const long long c = InteiroOuPadrao(codigo, -1);
  if (c < 0) return 0;
  if (LinhasDados({"select codigo from cliente where codigo = :codigo",
                   {{"codigo", static_cast<std::int64_t>(c)}}})
          .empty())
    return 0;
  double saldo = 0;
  for (const auto& f :
       LinhasDados({"select debito, credito, desconto, baixado from ficha where codigo = :codigo",
                    {{"codigo", static_cast<std::int64_t>(c)}}})) {
    if (TextoParaBool(f.Texto("baixado"))) continue;
    const double d = f.Numero("debito");
    saldo += d - d * f.Numero("desconto") / 100 - f.Numero("credito");
  }
  return saldo;
}

TLinhas Montar_Resumo_Convenio(const TVendaRecibo& venda, int largura) {
  TLinhas l;
  const double R = ValorConvenio(venda);
  if (!(R > 0)) return l;
  l.push_back(Regua(largura, '='));
  CorpoResumo(l, venda, R);
  return l;
}

TLinhas Montar_Comprovante_Venda(const TVendaRecibo& v, const TImpressoraRecibo& p,
                                 const TLogin& operador) {
  const TLinhas entrega = BlocoEnderecoEntrega(v, p);
  TLinhas l;
  l.push_back(Tag_Inicializar());
  l.push_back(Regua(p.N, '='));
  BlocoNumeroVenda(l, v, p);
  BlocoOperador(l, operador);
  BlocoVendedor(l, v);
  BlocoCliente(l, v, p);
  l.push_back(Regua(p.N, '='));
  BlocoTipoVenda(l, v, p);
  const bool economico = FlagPath("Nao_Fiscal_Modo_economico");
  for (const auto& it : v.itens) LinhasItem(l, it, p, economico);
  l.push_back(Regua(p.N, '-'));
  l.push_back(AlinhaDireita(" Total     ---> " + TextoValor(v.produtos), p.N));
  if (v.desconto + v.arredondamento + v.vl_frete + v.encargos > 0) {
    if (v.desconto + v.arredondamento > 0)
      l.push_back(
          AlinhaDireita(" Desconto   --> " + TextoValor(v.desconto + v.arredondamento), p.N));
    if (v.encargos > 0)
      l.push_back(AlinhaDireita(" Encargos   --> " + TextoValor(v.encargos), p.N));
    if (v.vl_frete > 0)
      l.push_back(AlinhaDireita(" Entrega    --> " + TextoValor(v.vl_frete), p.N));
    l.push_back(AlinhaDireita(" Liquido    --> " + TextoValor(v.total), p.N));
  } else if (v.produtos < v.total) {
    l.push_back(AlinhaDireita(" Liquido   ---> " + TextoValor(v.total), p.N));
  }
  l.push_back(Regua(p.N, '-'));
  l.push_back("   F O R M A   D E   P A G A M E N T O  ");
  l.push_back(std::string(40, '='));
  double pago = 0;
  for (const auto& pg : v.pagamentos) {
    l.push_back(AlinhaEsquerda(pg.forma, 20) + AlinhaDireita(ValorAparado(pg.liquido), 10));
    pago += platform::RoundABNT(pg.vl_pgto, 3);
  }
  l.push_back(Regua(p.N, '-'));
  if (v.total < pago) {
    l.push_back(" Pagamentos -> R$ " + TextoValor(pago));
    l.push_back(" Troco ------> R$ " + TextoValor(pago - v.total));
    l.push_back(Regua(p.N, '-'));
  }
  for (const auto& o : v.obs)
    if (!o.empty()) l.push_back(o);
  if (v.TemConvenio()) {
    if (FlagPath("CONVENIO_Imprimir_Resumo")) {
      const TLinhas resumo = Montar_Resumo_Convenio(v, p.N);
      l.insert(l.end(), resumo.begin(), resumo.end());
    }
    Assinatura(l, v, p);
  }
  l.insert(l.end(), entrega.begin(), entrega.end());
  const TLinhas rodape = LinhasRodape();
  l.insert(l.end(), rodape.begin(), rodape.end());
  l.push_back(Tag_Gaveta());
  return l;
}

bool Imprimir_Comprovante_Venda(long long numero, const TLogin& operador) {
  const auto venda = LerVendaRecibo(numero);
  if (!venda) return false;
  const TImpressoraRecibo p = TImpressoraRecibo::Configurar();
  const TLinhas linhas = Montar_Comprovante_Venda(*venda, p, operador);
  bool ok = true;
  if (venda->TemConvenio() && FlagPath("CONVENIO_Imprimir_Via_Adicional"))
    ok = Imprimir_Com_Cabecalho(linhas, true) && ok;
  ok = Imprimir_Com_Cabecalho(linhas, true) && ok;
  if (venda->TemConvenio() && FlagPath("Nao_Fiscal_imprimir_adicional_convenio"))
    ok = Imprimir_Termo_Compromisso(numero, operador) && ok;
  return ok;
}

TLinhas Montar_Termo_Compromisso(const TVendaRecibo& v, const TImpressoraRecibo& p,
                                 const TLogin& operador) {
  TLinhas l;
  const double R = ValorConvenio(v);
  if (!(R > 0)) return l;
  l.push_back(p.e + Centraliza("TERMO DE COMPROMISSO", p.E) + p.fe);
  l.push_back(Regua(p.N, '='));
  l.push_back("Nro.......:" + ZerosEsquerda(v.numero, 9));
  BlocoOperador(l, operador);
  BlocoVendedor(l, v);
  BlocoCliente(l, v, p);
  l.push_back(Regua(p.N, '='));
  CorpoResumo(l, v, R);
  Assinatura(l, v, p);
  return l;
}

bool Imprimir_Termo_Compromisso(long long numero, const TLogin& operador) {
  const auto venda = LerVendaRecibo(numero);
  if (!venda) return false;
  if (!(ValorConvenio(*venda) > 0)) return true;
  const TImpressoraRecibo p = TImpressoraRecibo::Configurar();
  return Imprimir_Com_Cabecalho(Montar_Termo_Compromisso(*venda, p, operador), false);
}

}  // namespace app
