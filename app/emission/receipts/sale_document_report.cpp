#include "app/emission/receipts/sale_document_report.h"

#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/core/base/text_shaping.h"
#include "app/core/services/automation_module.h"
#include "app/emission/printing/workstation_printer.h"
#include "platform/balc_exception.h"
#include "platform/text_utils.h"

namespace app {

namespace {

constexpr double kMM = fiscal::kRLUnidadesPorMM;

fiscal::TRLItem TextoRel(double x, double y, double largura, const std::string& texto,
                         double tamanho = 9, bool negrito = false,
                         fiscal::TRLAlinhamento alinhamento = fiscal::TRLAlinhamento::Esquerda) {
  fiscal::TRLItem i;
  i.Tipo = fiscal::TRLTipoItem::Texto;
  i.Esquerda = x * kMM;
  i.Topo = y * kMM;
  i.Largura = largura * kMM;
  i.Altura = 5 * kMM;
  i.Texto = texto;
  i.Fonte.Tamanho = tamanho;
  i.Fonte.Negrito = negrito;
  i.Alinhamento = alinhamento;
  return i;
}

fiscal::TRLItem LinhaRel(double y, double largura) {
  fiscal::TRLItem i;
  i.Tipo = fiscal::TRLTipoItem::Linha;
  i.Topo = y * kMM;
  i.Largura = largura * kMM;
  i.Espessura = 1;
  return i;
}

std::string Logo() {
  const auto arquivo = std::filesystem::path(AutomacaoDaImpressao().PastaTrabalho()) / "logo.bmp";
  std::ifstream in(arquivo, std::ios::binary);
  if (!in) return {};
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// Columns of the item lines: left edge and width in millimetres.
struct TColuna {
  const char* titulo;
  double x, largura;
  fiscal::TRLAlinhamento alinhamento;
};
constexpr TColuna kColunas[] = {{"Referência", 0, 22, fiscal::TRLAlinhamento::Esquerda},
                                {"Descrição do Produto", 23, 62, fiscal::TRLAlinhamento::Esquerda},
                                {"UN", 86, 10, fiscal::TRLAlinhamento::Esquerda},
                                {"Marca / Fabricante", 97, 30, fiscal::TRLAlinhamento::Esquerda},
                                {"Qtde", 128, 15, fiscal::TRLAlinhamento::Direita},
                                {"Preço", 144, 15, fiscal::TRLAlinhamento::Direita},
                                {"Desc. %", 160, 12, fiscal::TRLAlinhamento::Direita},
                                {"Total", 173, 17, fiscal::TRLAlinhamento::Direita}};

}  // namespace

TLinhas Memo_Pagamentos_Venda(const TVendaRecibo& venda) {
  TLinhas l;
  double troco = 0;
  for (const auto& p : venda.pagamentos) {
    if (p.valor < p.vl_pgto) troco += p.vl_pgto - p.valor;
    l.push_back(AlinhaEsquerda(p.forma, 20) + " " + TextoValor(p.vl_pgto));
  }
  if (troco > 0) l.push_back("             TROCO = " + TextoValor(troco));
  return l;
}

fiscal::TRLRelatorio RelatorioDocumentoVenda(long long numero) {
  const auto venda = LerVendaRecibo(numero);
  if (!venda) throw platform::EBalcException("Venda " + std::to_string(numero) + " não encontrada");
  const TVendaRecibo& v = *venda;
  const auto empresas = LinhasDados({"select * from sistema", {}});
  const TLinhaRecibo empresa = empresas.empty() ? TLinhaRecibo() : empresas.front();
  fiscal::TRLRelatorio r;
  r.Titulo = "Venda " + std::to_string(numero);
  r.Pagina.MargemSuperior = r.Pagina.MargemInferior = r.Pagina.MargemEsquerda =
      r.Pagina.MargemDireita = 10;
  constexpr double W = 190;

  fiscal::TRLBanda cabeca;
  cabeca.Nome = "cabecalho";
  cabeca.Tipo = fiscal::TRLTipoBanda::CabecalhoPagina;
  cabeca.Altura = 62 * kMM;
  double x0 = 0;
  if (const std::string logo = Logo(); !logo.empty()) {
    fiscal::TRLItem i;
    i.Tipo = fiscal::TRLTipoItem::Imagem;
    i.Largura = 25 * kMM;
    i.Altura = 25 * kMM;
    i.Imagem = logo;
    cabeca.Adicionar(i);
    x0 = 28;
  }
  cabeca.Adicionar(TextoRel(x0, 0, 120, empresa.Texto("fantasia"), 14, true));
  cabeca.Adicionar(TextoRel(x0, 6, 120, empresa.Texto("razao"), 9));
  cabeca.Adicionar(TextoRel(x0, 11, 120,
                            "Endereço: " + empresa.Texto("endereco") + ", " + empresa.Texto("nro") +
                                "   Bairro: " + empresa.Texto("bairro")));
  cabeca.Adicionar(TextoRel(x0, 16, 120,
                            "Cidade: " + empresa.Texto("cidade") + "   UF: " + empresa.Texto("uf") +
                                "   Telefone(s): " + empresa.Texto("telefone")));
  cabeca.Adicionar(TextoRel(x0, 21, 120, "E-Mail: " + empresa.Texto("email")));
  cabeca.Adicionar(TextoRel(150, 0, 40, "Número: " + std::to_string(v.numero), 10, true));
  cabeca.Adicionar(TextoRel(150, 6, 40, "Data: " + v.data));
  cabeca.Adicionar(TextoRel(150, 11, 40, "Hora: " + v.hora));
  cabeca.Adicionar(TextoRel(150, 16, 40, "Página: {pagina}"));
  cabeca.Adicionar(LinhaRel(28, W));
  const auto clientes = LinhasDados({"select email from cliente where codigo = :codigo",
                                     {{"codigo", Inteiro64(InteiroOuPadrao(v.codigo))}}});
  const std::string email = clientes.empty() ? std::string() : clientes.front().Texto("email");
  cabeca.Adicionar(TextoRel(0, 30, W, "Cliente: " + v.codigo + " " + v.nome, 10, true));
  cabeca.Adicionar(TextoRel(0, 35, W, "Telefone: " + v.telefone + "   Email: " + email));
  cabeca.Adicionar(TextoRel(0, 40, W,
                            "Endereço: " + v.endereco + "   Nro.: " + v.nro +
                                "   Compl.: " + v.complemento + "   Bairro: " + v.bairro +
                                "   Cidade: " + v.cidade + "   UF: " + v.uf));
  std::string obs;
  for (const auto& o : v.obs)
    if (!o.empty()) obs += (obs.empty() ? "" : " ") + o;
  cabeca.Adicionar(TextoRel(0, 45, W, "Observações - > " + obs));
  cabeca.Adicionar(LinhaRel(51, W));
  for (const auto& c : kColunas)
    cabeca.Adicionar(TextoRel(c.x, 53, c.largura, c.titulo, 8, true, c.alinhamento));
  cabeca.Adicionar(LinhaRel(59, W));
  r.Adicionar(std::move(cabeca));

  for (const auto& it :
       LinhasDados({"select cupom1.*, produtos.ref, produtos.descricao, produtos.un, "
                    "produtos.marca from cupom1 left join produtos on produtos.codigo = "
                    "cupom1.codigo where cupom1.numero = :numero",
                    {{"numero", Inteiro64(numero)}}})) {
    fiscal::TRLBanda b;
    b.Tipo = fiscal::TRLTipoBanda::Detalhe;
    b.Altura = 5 * kMM;
    const double qtde = it.Numero("qtde"), unitario = it.Numero("valor_bruto_unitario");
    const double desconto = it.Numero("desconto_percentual");
    const std::string textos[] = {
        it.Texto("ref"),        it.Texto("descricao"),
        it.Texto("un"),         it.Texto("marca"),
        QtdeAparada(qtde),      ValorAparado(unitario),
        ValorAparado(desconto), ValorAparado(unitario * (1 - desconto / 100) * qtde)};
    for (std::size_t i = 0; i < std::size(kColunas); ++i)
      b.Adicionar(TextoRel(kColunas[i].x, 0, kColunas[i].largura, textos[i], 8, false,
                           kColunas[i].alinhamento));
    r.Adicionar(std::move(b));
  }

  fiscal::TRLBanda s;
  s.Nome = "sumario";
  s.Tipo = fiscal::TRLTipoBanda::Sumario;
  s.Altura = 32 * kMM;
  s.Adicionar(LinhaRel(1, W));
  const std::pair<const char*, double> totais[] = {
      {"Valor bruto R$", v.produtos},
      {"Desconto em itens R$", v.desconto},
      {"Desconto do total R$", v.arredondamento},
      {"Total de descontos R$", v.desconto + v.arredondamento},
      {"Total R$", v.total}};
  double y = 3;
  for (const auto& [rotulo, valor] : totais) {
    s.Adicionar(TextoRel(125, y, 40, rotulo, 9, true, fiscal::TRLAlinhamento::Direita));
    s.Adicionar(
        TextoRel(166, y, 24, ValorAparado(valor), 9, true, fiscal::TRLAlinhamento::Direita));
    y += 5;
  }
  fiscal::TRLItem memo = TextoRel(0, 3, 120, "", 9);
  memo.Nome = "obs";
  memo.Fonte.Nome = "Courier New";
  memo.QuebraLinha = true;
  memo.Cresce = true;
  for (const auto& linha : Memo_Pagamentos_Venda(v))
    memo.Texto += (memo.Texto.empty() ? "" : "\n") + linha;
  s.Adicionar(memo);
  r.Adicionar(std::move(s));
  return r;
}

void Imprimir_Recibo_Venda(long long numero) {
  fiscal::TRLRelatorio r = RelatorioDocumentoVenda(numero);
  fiscal::MotorRelatorios().Imprimir({&r}, {.Impressora = {},
                                            .Copias = 1,
                                            .MostrarDialogo = false,
                                            .MostrarProgresso = false,
                                            .Visualizar = FlagPath("nfce_preview"),
                                            .TituloJob = r.Titulo});
}

std::string PDF_Recibo_Venda(long long numero) {
  fiscal::TRLRelatorio r = RelatorioDocumentoVenda(numero);
  std::ostringstream pdf;
  fiscal::MotorRelatorios().GerarPDF(
      {&r},
      {.Titulo = r.Titulo, .PalavrasChave = {}, .Criador = "Balcora", .Assunto = {}, .Autor = {}},
      pdf);
  return pdf.str();
}

}  // namespace app
