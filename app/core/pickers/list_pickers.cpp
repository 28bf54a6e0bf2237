#include "app/core/pickers/list_pickers.h"

#include <algorithm>

#include "app/core/base/number_formats.h"
#include "app/core/dialogs/message_dialogs.h"
#include "app/core/lookups/latin_text.h"
#include "app/core/pickers/descriptions_picker.h"
#include "engine/client/components/rovida_table.h"

namespace app {

namespace {

const std::vector<std::string> kCSTIcms = {
    "00 - Tributada integralmente",
    "10 - Tributada e com cobrança do ICMS por substituição tributária",
    "20 - Com redução de base de cálculo",
    "30 - Isenta ou não tributada e com cobrança do ICMS por substituição tributária",
    "40 - Isenta",
    "41 - Não tributada",
    "50 - Suspensão",
    "51 - Diferimento",
    "60 - ICMS cobrado anteriormente por substituição tributária",
    "70 - Com redução de base de cálculo e cobrança do ICMS por substituição tributária",
    "90 - Outras",
};

const std::vector<std::string> kCSOSN = {
    "101 - Tributada pelo Simples Nacional com permissão de crédito",
    "102 - Tributada pelo Simples Nacional sem permissão de crédito",
    "103 - Isenção do ICMS no Simples Nacional para faixa de receita bruta",
    "201 - Tributada pelo Simples Nacional com permissão de crédito e com cobrança do ICMS por substituição tributária",
    "202 - Tributada pelo Simples Nacional sem permissão de crédito e com cobrança do ICMS por substituição tributária",
    "203 - Isenção do ICMS no Simples Nacional para faixa de receita bruta e com cobrança do ICMS por substituição "
    "tributária",
    "300 - Imune",
    "400 - Não tributada pelo Simples Naciona",
    "500 - ICMS cobrado anteriormente por substituição tributária (substituído) ou por antecipação",
    "900 - Outros",
};

const std::vector<std::string> kCSTPisCofins = {
    "01 - Operação Tributável com Alíquota Básica",
    "02 - Operação Tributável com Alíquota Diferenciada",
    "03 - Operação Tributável com Alíquota por Unidade de Medida de Produto",
    "04 - Operação Tributável Monofásica - Revenda a Alíquota Zero",
    "05 - Operação Tributável por Substituição Tributária",
    "06 - Operação Tributável a Alíquota Zero",
    "07 - Operação Isenta da Contribuição",
    "08 - Operação sem Incidência da Contribuição",
    "09 - Operação com Suspensão da Contribuição",
    "49 - Outras Operações de Saída",
    "50 - Operação com Direito a Crédito - Vinculada Exclusivamente a Receita Tributada no Mercado Interno",
    "51 - Operação com Direito a Crédito - Vinculada Exclusivamente a Receita Não Tributada no Mercado Interno",
    "52 - Operação com Direito a Crédito - Vinculada Exclusivamente a Receita de Exportação",
    "53 - Operação com Direito a Crédito - Vinculada a Receitas Tributadas e Não-Tributadas no Mercado Interno",
    "54 - Operação com Direito a Crédito - Vinculada a Receitas Tributadas no Mercado Interno e de Exportação",
    "55 - Operação com Direito a Crédito - Vinculada a Receitas Não-Tributadas no Mercado Interno e de Exportação",
    "56 - Operação com Direito a Crédito - Vinculada a Receitas Tributadas e Não-Tributadas no Mercado Interno, e de "
    "Exportação",
    "60 - Crédito Presumido - Operação de Aquisição Vinculada Exclusivamente a Receita Tributada no Mercado Interno",
    "61 - Crédito Presumido - Operação de Aquisição Vinculada Exclusivamente a Receita Não-Tributada no Mercado Interno",
    "62 - Crédito Presumido - Operação de Aquisição Vinculada Exclusivamente a Receita de Exportação",
    "63 - Crédito Presumido - Operação de Aquisição Vinculada a Receitas Tributadas e Não-Tributadas no Mercado Interno",
    "64 - Crédito Presumido - Operação de Aquisição Vinculada a Receitas Tributadas no Mercado Interno e de Exportação",
    "65 - Crédito Presumido - Operação de Aquisição Vinculada a Receitas Não-Tributadas no Mercado Interno e de "
    "Exportação",
    "66 - Crédito Presumido - Operação de Aquisição Vinculada a Receitas Tributadas e Não-Tributadas no Mercado "
    "Interno, e de Exportação",
    "67 - Crédito Presumido - Outras Operações",
    "70 - Operação de Aquisição sem Direito a Crédito",
    "71 - Operação de Aquisição com Isenção",
    "72 - Operação de Aquisição com Suspensão",
    "73 - Operação de Aquisição a Alíquota Zero",
    "74 - Operação de Aquisição sem Incidência da Contribuição",
    "75 - Operação de Aquisição por Substituição Tributária",
    "98 - Outras Operações de Entrada",
    "99 - Outras Operações",
};

const std::vector<std::string> kCSTIpi = {
    "00 - Entrada com recuperação de crédito",
    "01 - Entrada tributada com alíquota zero",
    "02 - Entrada isenta",
    "03 - Entrada não-tributada",
    "04 - Entrada imune",
    "05 - Entrada com suspensão",
    "49 - Outras entradas",
    "50 - Saída tributada",
    "51 - Saída tributada com alíquota zero",
    "52 - Saída isenta",
    "53 - Saída não-tributada",
    "54 - Saída imune",
    "55 - Saída com suspensão",
    "99 - Outras saídas",
};

TDialogAnswer Mostra(const std::string& form, const std::string& titulo, std::vector<std::string> itens, int kind = 0,
                     std::map<std::string, std::string> valores = {}) {
  TDialogRequest pedido;
  pedido.Form = form;
  pedido.Kind = kind;
  pedido.Texts = {titulo};
  pedido.Items = std::move(itens);
  pedido.Values = std::move(valores);
  return Dialogs().Show(pedido);
}

bool Escolheu(const TDialogAnswer& r, std::size_t total) {
  return r.Confirmed && r.Index >= 0 && static_cast<std::size_t>(r.Index) < total;
}

}  // namespace

TListaCodigos ListaCodigosTributarios(int tipo, const std::string& modalidade) {
  switch (tipo) {
    case 0:
      if (modalidade.empty() || TextoParaValor(modalidade) == 0) return {"SELECIONAR CSOSN de ICMS", kCSOSN, 3};
      return {"SELECIONAR CST de ICMS", kCSTIcms, 2};
    case 1: return {"SELECIONAR CST de PIS e COFINS", kCSTPisCofins, 2};
    case 2: return {"SELECIONAR CST de IPI", kCSTIpi, 2};
    default: return {};
  }
}

std::string BuscaCSOSN(int tipo, const std::string& modalidade) {
  const auto lista = ListaCodigosTributarios(tipo, modalidade);
  const auto r = Mostra("Tfrmbuscacsosn", lista.titulo, lista.linhas, tipo, {{"selecionado", "0"}});
  if (!Escolheu(r, lista.linhas.size())) return {};
  return lista.linhas[static_cast<std::size_t>(r.Index)].substr(0, lista.digitos);
}

const std::vector<std::string>& ModelosImpressora() {
  static const std::vector<std::string> modelos = {"Bematech", "Daruma",   "Diebold",    "Elgin Vox", "Epson",  "Texto",
                                                   "Epson P2", "Custom Pos", "PosStar", "ZJiang",    "GPrinter"};
  return modelos;
}

int BuscaModeloImpressora() {
  const auto r = Mostra("Tfrmbuscamodelos", "Modelos de impressoras", ModelosImpressora());
  return Escolheu(r, ModelosImpressora().size()) ? r.Index : -1;
}

std::string SelecionaServidorBD(const std::vector<std::string>& lista) {
  const auto r = Mostra("Tfrmselecionabd", "Selecionar servidor de Banco de dados", lista);
  return Escolheu(r, lista.size()) ? lista[static_cast<std::size_t>(r.Index)] : std::string();
}

std::string BuscaImpressora(const std::vector<std::string>& instaladas, const std::string& porta_impressora) {
  const auto atual = std::find(instaladas.begin(), instaladas.end(), porta_impressora);
  const std::string selecionado = atual == instaladas.end() ? "-1" : std::to_string(atual - instaladas.begin());
  const auto r = Mostra("Tfrmbuscaimpressoras", "Impressoras", instaladas, 0, {{"selecionado", selecionado}});
  return Escolheu(r, instaladas.size()) ? instaladas[static_cast<std::size_t>(r.Index)] : std::string();
}

TDescricaoEscolhida BuscaDescricao(const std::vector<std::string>& lista, const std::vector<std::string>& barras, int tipo) {
  TDescricoes descricoes(lista, barras, tipo);
  descricoes.Executar();
  return {descricoes.linha, descricoes.barra};
}

TDefinicaoPicker THistoricoTributos::Definicao() {
  return {"Tfrmhisttrib",
          "Histórico de tributos",
          {{"Ocorrências", "qtde", true},
           {"Cód.Barras", "barra"},
           {"NCM", "ncm"},
           {"UF Origem", "uf_origem"},
           {"UF Destino", "uf_destino"},
           {"MVA %", "mva", true},
           {"ICMS Inter.", "icms", true},
           {"Redução %", "reducao", true},
           {"CEST", "cest"},
           {"ICMS Ret. %", "pST", true},
           {"Base ICMS Ret.", "vBCSTRet", true}},
          ""};
}

bool THistoricoTributos::Confirmar() {
  auto texto = [&](const char* campo) {
    auto* f = tabela_.Active() && !tabela_.IsEmpty() ? tabela_.FindField(campo) : nullptr;
    return f == nullptr || f->IsNull() ? std::string() : f->AsString();
  };
  auto numero = [&](const char* campo) {
    auto* f = tabela_.Active() && !tabela_.IsEmpty() ? tabela_.FindField(campo) : nullptr;
    return f == nullptr || f->IsNull() ? 0.0 : f->AsFloat();
  };
  if (texto("barra").empty()) {
    Bipe();
    Alerta("Não foi selecionado nenhum item !", 0);
    return false;
  }
  retorno = {};
  retorno.definido = true;
  retorno.barra = texto("barra");
  retorno.uf_origem = texto("uf_origem");
  retorno.uf_destino = texto("uf_destino");
  retorno.mva = numero("mva");
  retorno.icms = numero("icms");
  retorno.reducao = numero("reducao");
  retorno.ncm = texto("ncm");
  retorno.cest = texto("cest");
  retorno.pST = numero("pST");
  retorno.vBCSTRet = numero("vBCSTRet");
  const double qtde = TextoParaValor(texto("qtde"));
  retorno.qtde = texto("qtde").empty() || qtde == 0 ? 1 : static_cast<int>(qtde);
  return true;
}

THistorico_tributos THistoricoTributos::Executar() {
  for (;;) {
    TDialogRequest pedido;
    pedido.Form = "Tfrmhisttrib";
    pedido.Texts = {"Histórico de tributos"};
    pedido.Model = this;
    const auto r = Dialogs().Show(pedido);
    if (!r.Confirmed) {
      Cancelar();
      break;
    }
    if (r.Index >= 0 && tabela_.Active()) {
      tabela_.First();
      tabela_.MoveBy(r.Index);
    }
    if (Confirmar()) break;
  }
  return retorno;
}

std::string PedeIdentificador() {
  const auto r = Mostra("Tfrmid", "Identificação", {}, 0, {{"rotulo", "Identificador"}});
  return r.Confirmed ? MaiusculasLatinas(r.Value("edtid")) : std::string();
}

}  // namespace app
