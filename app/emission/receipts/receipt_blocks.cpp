#include "app/emission/receipts/receipt_blocks.h"

#include <filesystem>
#include <fstream>

#include "app/core/base/number_formats.h"
#include "app/core/base/text_shaping.h"
#include "app/core/services/automation_module.h"
#include "app/emission/printing/printer_tags.h"
#include "app/emission/printing/receipt_printer.h"
#include "app/emission/printing/workstation_printer.h"
#include "platform/pos_printer.h"
#include "platform/text_utils.h"

namespace app {

TImpressoraRecibo TImpressoraRecibo::Configurar() {
  Configurar_Impressora_Cupom(kModeloDaEstacao);
  const platform::TBalcPosPrinter& componente = ComponenteImpressora();
  TImpressoraRecibo p;
  p.N = componente.ColunasFonteNormal;
  p.C = componente.ColunasFonteCondensada();
  p.E = componente.ColunasFonteExpandida();
  p.LarguraExpandido = Largura_Expandido();
  p.e = Tag_Ativa_Expandido();
  p.fe = Tag_Desativa_Expandido();
  p.n = Tag_Ativa_Negrito();
  p.fn = Tag_Desativa_Negrito();
  p.c = Tag_Ativa_Comprimido();
  p.fc = Tag_Desativa_Comprimido();
  return p;
}

std::string Regua(int n, char caractere) {
  return RepeteCaractere(static_cast<char32_t>(caractere), n);
}

std::string TextoValor(double valor) { return FormataValor(valor); }
std::string ValorAparado(double valor) { return platform::Aparar(FormataValor(valor)); }
std::string QtdeAparada(double valor) { return platform::Aparar(FormataQtdeVariant(valor)); }

bool Contem_Digito(const std::string& texto) {
  return texto.find_first_of("0123456789") != std::string::npos;
}

bool FlagPath(const std::string& coluna) { return TextoParaBool(ValorPath(coluna)); }

void BlocoNumeroVenda(TLinhas& l, const TVendaRecibo& v, const TImpressoraRecibo& p) {
  if (FlagPath("imprimir_guia_producao_venda")) {
    const auto r = LinhasDados({"select * from cupom5 where numero = :numero",
                                {{"numero", static_cast<std::int64_t>(v.numero)}}});
    const long long ordem = r.empty() ? 0 : r.front().Inteiro("ordem_no_turno");
    l.push_back("Nro..:" + ZerosEsquerda(v.numero, 9));
    l.push_back("Ordem do dia.:" + p.e + std::to_string(ordem) + p.fe);
  } else {
    l.push_back("Nro.......:" + ZerosEsquerda(v.numero, 9));
  }
}

void BlocoOperador(TLinhas& l, const TLogin& operador) {
  l.push_back("Operador..:" + std::to_string(operador.Usuario_principal_codigo) + " " +
              operador.Usuario_principal_Nome);
}

void BlocoVendedor(TLinhas& l, const TVendaRecibo& v) {
  if (v.codigo_func > 0)
    l.push_back("Vendedor..:" + std::to_string(v.codigo_func) + " " + v.nome_func);
}

void BlocoCliente(TLinhas& l, const TVendaRecibo& v, const TImpressoraRecibo& p, bool cabeca) {
  if (cabeca) {
    l.push_back("Emitido em:" + v.data + " " + v.hora);
    l.push_back("Cliente...:" + v.codigo + " " + v.nome);
  }
  const auto negrito = [&](const std::string& t) { l.push_back(p.n + t + p.fn); };
  if (!v.endereco.empty())
    negrito(AlinhaEsquerda(v.endereco + " " + v.nro + " " + v.complemento, p.N));
  if (!v.bairro.empty()) negrito(AlinhaEsquerda(v.bairro, p.N));
  if (!v.cidade.empty()) negrito(AlinhaEsquerda(v.cidade + " " + v.uf, p.N));
  if (!v.referencia_endereco.empty()) negrito(v.referencia_endereco);
  if (Contem_Digito(v.telefone)) l.push_back(AlinhaEsquerda(v.telefone, p.N));
  if (!v.cnpj.empty()) l.push_back("CNPJ / CPF " + v.cnpj);
  if (!v.ie.empty()) l.push_back("Insc.Estadual / RG " + v.ie);
}

void BlocoTipoVenda(TLinhas& l, const TVendaRecibo& v, const TImpressoraRecibo& p) {
  const char* legenda = nullptr;
  switch (v.tipo_de_venda) {
    case 1: l.push_back(p.e + Centraliza("VENDA POR INTERNET", p.E) + p.fe); break;
    case 2: legenda = "TELE ATENDIMENTO"; break;
    case 3: legenda = "ENTREGA A DOMICILIO"; break;
    case 4: legenda = "VENDA FORA DO ESTABELECIMENTO"; break;
    case 5: legenda = "OUTRA FORMA DE VENDA"; break;
    default: return;
  }
  if (legenda != nullptr) l.push_back(p.e + Centraliza(legenda, p.LarguraExpandido) + p.fe);
  l.push_back(Regua(p.N, '='));
}

void BlocoComplementos(TLinhas& l, const TItemRecibo& item, const TImpressoraRecibo& p) {
  if (item.complementos.empty()) return;
  l.push_back(Regua(p.N, '-'));
  for (const auto& a : item.complementos) {
    if (a.valor > 0)
      l.push_back("   - " + AlinhaEsquerda(a.descricao, 27) + " " +
                  AlinhaEsquerda(ValorAparado(a.valor), 6));
    else
      l.push_back("   - " + AlinhaEsquerda(a.descricao, 33));
  }
  l.push_back(Regua(p.N, '-'));
}

TLinhas BlocoEnderecoEntrega(const TVendaRecibo& v, const TImpressoraRecibo& p) {
  TLinhas l;
  if (v.endereco_entrega <= 0) return l;
  const auto r = LinhasDados({"select * from cli2 where indice = :indice",
                              {{"indice", static_cast<std::int64_t>(v.endereco_entrega)}}});
  if (r.empty()) return l;
  const TLinhaRecibo& a = r.front();
  const auto expandido = [&](const std::string& t) { l.push_back(p.e + t + p.fe); };
  l.push_back(Regua(p.N, '='));
  expandido("ENDERECO DE ENTREGA");
  l.push_back(Regua(p.N, '='));
  l.push_back(Espacos(p.N));
  if (!a.Nulo("endereco")) expandido(a.Texto("endereco"));
  if (!a.Nulo("numero")) expandido("Numero " + a.Texto("numero"));
  if (!a.Nulo("complemento")) expandido("Complemento " + a.Texto("complemento"));
  if (!a.Nulo("bairro")) expandido("Bairro :" + a.Texto("bairro"));
  if (!a.Nulo("cidade")) expandido("Cidade :" + a.Texto("cidade") + " " + a.Texto("uf"));
  if (!a.Nulo("referencia")) expandido("Referencia :" + a.Texto("referencia"));
  l.push_back(Regua(p.N, '-'));
  return l;
}

TLinhas LinhasRodape() {
  TLinhas l;
  const auto arquivo = std::filesystem::path(AutomacaoDaImpressao().PastaTrabalho()) / "rodape.txt";
  std::ifstream in(arquivo, std::ios::binary);
  if (!in) return l;
  std::string linha;
  while (std::getline(in, linha)) {
    if (!linha.empty() && linha.back() == '\r') linha.pop_back();
    l.push_back(linha);
  }
  return l;
}

}  // namespace app
