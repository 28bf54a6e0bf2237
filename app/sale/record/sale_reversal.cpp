// Reversing a recorded sale (stock back, ledger rows gone, the providers'
// payments cancelled, one reversing cash row per payment line) or erasing
// it, in one script and one transaction whose file stays in "temp".
#include <cmath>
#include <cstdint>

#include "app/core/base/number_formats.h"
#include "app/core/base/system_routines.h"
#include "app/core/data/data_module.h"
#include "app/core/dialogs/message_dialogs.h"
#include "app/core/services/automation_module.h"
#include "app/core/services/script_transaction.h"
#include "app/core/startup/access_rights.h"
#include "app/core/startup/main_form.h"
#include "app/core/startup/shop_query.h"
#include "app/sale/record/cash_movements.h"
#include "app/sale/record/record_values.h"
#include "app/sale/record/sale_finish.h"
#include "app/sale/sale_in_progress.h"
#include "app/sale/sale_screen.h"

namespace app {

namespace gv = gravacao;

namespace {

constexpr const char* kJaEstornada = "Esta venda já foi estornada !";

// Snapshot of one `cupom` row and the customer's name, taken before any change; `existe` stays
// false when there is no such row.
struct TVendaGravada {
  long long numero = 0, movimento = 0, turno = 0, nfce = 0, cliente = 0;
  double total = 0;
  std::string data, hora, nome;
  bool tem_nfce = false, tem_nfe = false, estornada = false, existe = false;
};

// Reads the sale afresh on each call, so both the confirmation dialog and the reversal see the
// stored flags. A missing sale gives a default record rather than an error, and callers test
// `existe`.
TVendaGravada LerVenda(Tdm& Dados, long long Numero) {
  TVendaGravada v;
  TConsulta c(Dados.dbdados);
  auto& q =
      c.Abrir({"select * from cupom where numero=:numero", {{"numero", std::int64_t{Numero}}}});
  if (!q.Eof()) {
    v.existe = true;
    v.numero = gv::Inteiro(q, "numero");
    v.movimento = gv::Inteiro(q, "movimento");
    v.turno = gv::Inteiro(q, "turno_numero");
    v.nfce = gv::Inteiro(q, "nfce_numero");
    v.cliente = gv::Inteiro(q, "codigo");
    v.total = gv::Real(q, "total");
    v.data = gv::Texto(q, "data");
    v.hora = gv::Texto(q, "hora");
    v.tem_nfce = gv::Marcado(q, "tem_nfce");
    // This flag comes from the number being filled in, unlike `tem_nfce`, which has a column of
    // its own.
    v.tem_nfe = !gv::Nulo(q, "NFe_numero");
    v.estornada = gv::Marcado(q, "venda_estornada");
  }
  q.Close();
  if (v.existe)
    v.nome =
        TConsulta(Dados.dbdados)
            .Texto({"select nome from cliente where codigo=:c", {{"c", std::int64_t{v.cliente}}}});
  return v;
}

}  // namespace

// Works on the sale in `cupom_atual`, which the caller sets first. With `apagar` the sale's rows
// are deleted; without it they stay, the payments are cancelled and the sale is flagged as
// reversed. Both ways return the stock and remove the ledger rows, and the statements gathered
// along the way are run by the single `Executar` near the end, so an earlier return leaves these
// tables as they were.
void TFinalizacaoVenda::Estornar_Venda(bool apagar) {
  Tdm& D = Dados();
  TPrincipal& P = Principal();
  const TVendaGravada venda = LerVenda(D, cupom_atual);
  if (!venda.existe) return;
  // Stock and exits are given back once: a second reversal is refused.
  if (!apagar && venda.estornada) {
    Bipe();
    Alerta(kJaEstornada, 0);
    return;
  }
  const std::string num = std::to_string(venda.numero);
  const platform::TDateTime agora = platform::Now();
  const TLogOperacoes log(P.Opcoes().PastaTrabalho);
  // The sale number and the time stamp in the name keep the files of separate attempts apart.
  TScriptTransacao script(D.dbdados, log,
                          "canc_cupom" + num + "_" + gv::CarimboArquivo(agora) + ".txt", true);
  Gravar_log("DESFAZIMENTO DA VENDA Nr." + num + " R$ " + FormataValor(venda.total) + " NFCe-" +
             std::to_string(venda.nfce));

  // Stock back, item by item.
  struct TItem {
    // `chave` is the line number within the sale (`cupom1.item`), which links to the components in
    // `cupom4`; `codigo` is the product.
    long long chave = 0, codigo = 0;
    double qtde = 0;
  };
  std::vector<TItem> itens;
  {
    TConsulta c(D.dbdados);
    auto& q = c.Abrir({"select item,codigo,qtde from cupom1 where numero=:numero order by item",
                       {{"numero", std::int64_t{venda.numero}}}});
    for (; !q.Eof(); q.Next())
      itens.push_back({gv::Inteiro(q, "item"), gv::Inteiro(q, "codigo"), gv::Real(q, "qtde")});
    q.Close();
  }
  // A product whose `prod1` row names another product in `codigo_da_composicao` gives its stock
  // back to that product, multiplied by the row's `qtde`. Two sold with a `qtde` of 12 add 24 to
  // the other product, and the sold code's own stock is not touched. Other products get back just
  // the quantity sold.
  for (const TItem& it : itens) {
    TConsulta c(D.dbdados);
    auto& p = c.Abrir({"select codigo_da_composicao,qtde from prod1 where codigo=:codigo",
                       {{"codigo", std::int64_t{it.codigo}}}});
    const bool pacote = !p.Eof() && !gv::Nulo(p, "codigo_da_composicao");
    const long long unidade = pacote ? gv::Inteiro(p, "codigo_da_composicao") : 0;
    // A null `qtde` counts as 1, so the quantity sold is returned unmultiplied.
    const double fator = pacote && !gv::Nulo(p, "qtde") ? gv::Real(p, "qtde") : 1;
    p.Close();
    if (pacote)
      script.Adicionar("update produtos set qtde=qtde+" + gv::Num(it.qtde * fator) +
                       " where codigo=" + std::to_string(unidade));
    else
      script.Adicionar("update produtos set qtde=qtde+" + gv::Num(it.qtde) +
                       " where codigo=" + std::to_string(it.codigo));
    // Components recorded for this line are returned as well. `qtde_vendida` is added as stored,
    // with no multiplication by the line's quantity. `unidade` and `fator` were copied out above,
    // before `c` is opened again here.
    auto& k =
        c.Abrir({"select codigo_da_composicao,qtde_vendida from cupom4 where numero=:numero "
                 "and item_na_venda=:item",
                 {{"numero", std::int64_t{venda.numero}}, {"item", std::int64_t{it.chave}}}});
    for (; !k.Eof(); k.Next())
      script.Adicionar("update produtos set qtde=qtde+" + gv::Num(gv::Real(k, "qtde_vendida")) +
                       " where codigo=" + std::to_string(gv::Inteiro(k, "codigo_da_composicao")));
    k.Close();
  }

  bool problema = false;
  if (apagar) {
    // These tables are keyed by the sale number, while `pdv1` is cleared by movement, so all cash
    // rows sharing the sale's movement go with it.
    for (const char* tabela : {"cupom", "cupom1", "cupom2", "cupom3", "cupom4", "cupom7", "cupom8"})
      script.Adicionar(std::string("delete from ") + tabela + " where numero=" + num);
    script.Adicionar("delete from pdv1 where movimento=" + std::to_string(venda.movimento));
  } else {
    struct TLinha {
      std::string forma, nsu, caut, rede, e2e;
      double valor = 0, vl_pgto = 0;
      // A null `evento` becomes -1, which matches none of the cancellation branches; such a line
      // only gets its reversing cash row.
      long long evento = -1;
    };
    std::vector<TLinha> linhas;
    {
      TConsulta c(D.dbdados);
      auto& q =
          c.Abrir({"select forma,valor,vl_pgto,evento,NSU,cAut,rede,E2E from cupom2 where "
                   "numero=:numero",
                   {{"numero", std::int64_t{venda.numero}}}});
      for (; !q.Eof(); q.Next())
        linhas.push_back({gv::Texto(q, "forma"), gv::Texto(q, "NSU"), gv::Texto(q, "cAut"),
                          gv::Texto(q, "rede"), gv::Texto(q, "E2E"), gv::Real(q, "valor"),
                          gv::Real(q, "vl_pgto"),
                          gv::Nulo(q, "evento") ? -1 : gv::Inteiro(q, "evento")});
      q.Close();
    }
    // The reversing row is entered in the terminal's current shift, whichever shift made the sale,
    // and the entry type tells the two cases apart. A sale of shift 12 reversed in shift 15 is
    // written under 15 with `kLancamentoEstornoOutroTurno`.
    const int tipo = venda.turno == P.Terminal_numero_do_turno ? kLancamentoEstorno
                                                               : kLancamentoEstornoOutroTurno;
    auto& pg = FServicos.Pagamento;
    // The providers are called while the script is still being gathered, so that a refused
    // cancellation can hold back the database changes.
    for (const TLinha& l : linhas) {
      if (l.evento == 5) {
        if (pg.Cancelar_Payer)
          pg.Cancelar_Payer(l.nsu, l.caut, l.forma, ValorParaSQL(l.vl_pgto), venda.data,
                            venda.hora);
      } else if (l.evento == 7) {
        // An unset service counts as a refusal here and for event 8, because a payment that cannot
        // be cancelled must keep the sale from being marked as reversed.
        if (!pg.SA_Cancelar_tef_paygo || !pg.SA_Cancelar_tef_paygo(l.nsu, l.caut, l.rede, l.valor))
          problema = true;
      } else if (l.evento == 8) {
        if (!pg.SA_Cancelar_pix || !pg.SA_Cancelar_pix(l.e2e)) problema = true;
      }
      // The amount goes into `valor_saida` with `valor_entrada` at 0, so a line of 50.00 lowers
      // the shift's entries less exits by 50.00, the figure `Verificar_Limite_Sangria` sums. The
      // payment form is text read from the database and is bound as a parameter; the other values
      // are numbers, booleans and formatted dates.
      script.Adicionar(
          "insert into pdv1(numero,data,hora,forma_pagamernto,valor_entrada,valor_saida,movimento,"
          "cupom_numero,tipo_lancamento,codigo_operador,codigo_func,Emitido_NFCe,Emitido_NFe) "
          "values(" +
              std::to_string(P.Terminal_numero_do_turno) + "," + gv::DataSQL(agora) + "," +
              gv::HoraSQL(agora) + ",:forma,0," + gv::Num(l.valor) + "," +
              std::to_string(venda.movimento) + "," + num + "," + std::to_string(tipo) + "," +
              std::to_string(P.login.Usuario_principal_codigo) + "," +
              std::to_string(P.login.Usuario_secundario_codigo) + "," +
              (venda.tem_nfce ? "true" : "false") + "," + (venda.tem_nfe ? "true" : "false") + ")",
          {{"forma", l.forma}});
    }
    // `LerVenda` reads this flag back as `estornada`, which is what refuses a second reversal and
    // a second return of the stock.
    script.Adicionar("update cupom set venda_estornada=true where numero=" + num);
  }
  script.Adicionar("delete from ficha where movimento=" + std::to_string(venda.movimento));
  // Leaving before `Executar` keeps stock, cash rows and the flag unchanged, so the sale still
  // counts as not reversed.
  if (problema) {
    Bipe();
    Alerta("Problema no estorno financeiro, Estorno/cancelamento não realizado!", 0);
    return;
  }
  if (!apagar && Alerta("Imprimir o comprovante de cancelamento ?!", 1) &&
      FServicos.Emissao.Imprimir_Cancelamento_Venda)
    FServicos.Emissao.Imprimir_Cancelamento_Venda(static_cast<int>(venda.numero));
  script.Executar();
  // An erased sale can no longer be the current one; a reversed sale still exists and stays
  // selected.
  if (apagar && cupom_atual == venda.numero) cupom_atual = 0;
}

// Takes the sale number from the code field or, when that is empty, from `Buscar_Receita`, shows
// the sale for confirmation and hands it to `Estornar_Venda`. Every way out clears the code field.
void TFinalizacaoVenda::btcancelamentoClick() {
  TPrincipal& P = Principal();
  // The code is held both in the screen control and in the entry line, and the second is read when
  // the first is empty. Clearing only one would let an old number be picked up by the next click.
  const auto limpar = [this] {
    FTela.edtref.Text.clear();
    Venda().Linha.edtref.texto.clear();
  };
  if (!VerificaAcesso(kAcessoEstornar)) {
    Bipe();
    Alerta("Usuário não autorizado a efetuar a operação (510) !", 0);
    return limpar();
  }
  std::string texto = FTela.edtref.Text;
  if (texto.empty()) texto = Venda().Linha.edtref.texto;
  long long numero = 0;
  if (!texto.empty()) {
    // Eighteen digits always fit in a `long long`, whose largest value has nineteen, so
    // `std::stoll` below cannot overflow.
    if (!ContemSoDigitos(texto) || texto.size() > 18) {
      Bipe();
      Alerta("A solicitação para cancelamento não pode ser processada !!", 0);
      return limpar();
    }
    const std::string achado = TConsulta(Dados().dbdados)
                                   .Texto({"select numero from cupom where venda_estornada<>true "
                                           "and numero=:numero",
                                           {{"numero", std::int64_t{std::stoll(texto)}}}});
    if (achado.empty()) {
      Bipe();
      Alerta("O numero do cupom de venda solicitado não foi encontrado !!", 0);
      return limpar();
    }
    numero = std::llround(TextoParaValor(achado));
  } else if (FServicos.Pedidos.Buscar_Receita) {
    numero = FServicos.Pedidos.Buscar_Receita();
  }
  // Zero means that nothing was typed and no sale was chosen; the click then only clears the
  // field.
  if (numero > 0) {
    const TVendaGravada v = LerVenda(Dados(), numero);
    if (v.existe) {
      // `Estornar_Venda` has no number parameter and reads `cupom_atual`, so it must be set before
      // that call.
      cupom_atual = numero;
      Bipe();
      const std::vector<std::string> linhas = {
          "Numero:" + std::to_string(v.numero), "Emitido em :" + v.data + " " + v.hora,
          "Cliente:" + std::to_string(v.cliente) + " " + v.nome,
          "Valor:" + FormataNumeroBR(v.total, 2)};
      if (Alerta2("O movimento selecionado será estornado ?!", "Os dados do movimento abaixo...",
                  &linhas, 1)) {
        // A number from `Buscar_Receita` has not passed the `venda_estornada` filter of the typed
        // path, so the flag is tested here too.
        if (v.estornada) {
          Bipe();
          Alerta(kJaEstornada, 0);
        } else {
          Gravar_log("ESTORNO DA VENDA NRo." + std::to_string(v.numero) + " R$ " +
                     FormataValor(v.total));
          if (Alerta("Imprimir o comprovante de cancelamento ?!", 1) &&
              FServicos.Emissao.Imprimir_Cancelamento_Venda)
            FServicos.Emissao.Imprimir_Cancelamento_Venda(static_cast<int>(v.numero));
          Estornar_Venda(false);
        }
      }
    }
  }
  (void)P;
  limpar();
}

// The stages of a home delivery, each programmed at its start: fixed
// minutes, or a share of what the fixed stages leave of the time.
void TFinalizacaoVenda::Programar_Etapas_Entrega(long long Numero) {
  Tdm& D = Dados();
  TConsulta c(D.dbdados);
  auto& q =
      c.Abrir({"select cupom8.data_para_entregar,cupom8.hora_para_entregar,cupom.data,"
               "cupom.hora from cupom8,cupom where cupom.numero=cupom8.numero and "
               "cupom8.numero=:numero",
               {{"numero", std::int64_t{Numero}}}});
  if (q.Eof()) {
    q.Close();
    return;
  }
  // Takes the whole part of the date column and the fraction of the time column, so a stray time
  // in one or date in the other is not added twice. 45000 and 0.5 give 45000.5, noon of that day;
  // a null column counts as 0.
  const auto momento = [&q](const char* Data, const char* Hora) {
    auto& d = q.FieldByName(Data);
    auto& h = q.FieldByName(Hora);
    const double dia = d.IsNull() ? 0 : std::floor(d.AsFloat());
    const double hora = h.IsNull() ? 0 : h.AsFloat() - std::floor(h.AsFloat());
    return dia + hora;
  };
  const double inicio = momento("data", "hora");
  const double alvo = momento("data_para_entregar", "hora_para_entregar");
  q.Close();
  // Rounding absorbs the floating-point error of the day fractions, which could otherwise lose a
  // minute.
  const long long minutos = std::llround((alvo - inicio) * 1440);
  auto& f = c.Abrir({"select sum(tempo_fixo) tempo from statuspd", {}});
  const long long fixo = f.Eof() ? 0 : gv::Inteiro(f, "tempo");
  f.Close();
  const double resto = static_cast<double>(minutos - fixo);
  double cursor = inicio;
  const TLogOperacoes log(Principal().Opcoes().PastaTrabalho);
  TScriptTransacao script(D.dbdados, log, "etapas_");
  auto& e =
      c.Abrir({"select cupom7.codigo_status,statuspd.tempo_fixo,statuspd.tempo_proporcional "
               "from cupom7,statuspd where statuspd.codigo=cupom7.codigo_status and "
               "cupom7.numero=:numero",
               {{"numero", std::int64_t{Numero}}}});
  for (; !e.Eof(); e.Next()) {
    // The cursor is written before it is advanced, so a stage gets its start and not its end.
    script.Adicionar("update cupom7 set data_programada=" + gv::DataSQL(cursor) +
                     ",hora_programada=" + gv::HoraSQL(cursor) +
                     " where numero=" + std::to_string(Numero) +
                     " and codigo_status=" + std::to_string(gv::Inteiro(e, "codigo_status")));
    const long long tempo_fixo = gv::Inteiro(e, "tempo_fixo");
    const long long proporcional = gv::Inteiro(e, "tempo_proporcional");
    // A fixed time takes precedence over a share. A stage with neither leaves the cursor where it
    // is, and the next one starts at the same moment.
    if (tempo_fixo > 0)
      cursor += static_cast<double>(tempo_fixo) / 1440;
    else if (proporcional > 0)
      cursor += static_cast<double>(proporcional) / 100 * resto / 1440;
  }
  e.Close();
  script.Executar();
}

// Only warns; it neither blocks the sale nor records a withdrawal. An empty, zero or negative
// limit turns the check off.
void TFinalizacaoVenda::Verificar_Limite_Sangria() {
  Tdm& D = Dados();
  const std::string limite_texto =
      TConsulta(D.dbdados).Texto({"select Limite_Sangria from confignf", {}});
  const double limite = limite_texto.empty() ? 0 : TextoParaValor(limite_texto);
  if (!(limite > 0)) return;
  TConsulta c(D.dbdados);
  // The balance covers the terminal's current shift and just the payment forms with `forma_nfce`
  // 0.
  auto& q =
      c.Abrir({"select sum(pdv1.valor_entrada-pdv1.valor_saida)total from pdv1 inner join "
               "formas on pdv1.forma_pagamernto=formas.descricao where formas.forma_nfce=0 "
               "and pdv1.numero=:turno",
               {{"turno", std::int64_t{Principal().Terminal_numero_do_turno}}}});
  const double saldo = q.Eof() ? 0 : gv::Real(q, "total");
  q.Close();
  // Reaching the limit exactly already warns: with a limit of 500, a balance of 500 alerts and
  // 499.99 does not.
  if (!(limite > saldo)) {
    Bipe();
    Alerta("O valor em dinheiro em caixa atingiu o limite para fazer sangria !", 0);
  }
}

}  // namespace app
