/*
 * Turns lists of text lines into print jobs: the POS-printer component writes them to its port
 * file and that file is spooled raw. A job configures the shared component, activates it, sends
 * its lines or a single command, deactivates it and spools. The component keeps its settings
 * between jobs and the width functions can depend on them, so configuration has to come before a
 * receipt is laid out. The framed receipt builds its header, rules and cut as ordinary lines and
 * then takes the same path as plain lines.
 */
#include "app/emission/printing/receipt_printer.h"

#include <filesystem>

#include "app/core/base/display_row.h"
#include "app/core/base/display_rules.h"
#include "app/core/base/number_formats.h"
#include "app/core/base/system_routines.h"
#include "app/core/base/text_shaping.h"
#include "app/core/base/utf8_chars.h"
#include "app/core/data/data_module.h"
#include "app/core/services/automation_module.h"
#include "app/core/startup/shop_query.h"
#include "app/emission/printing/printer_tags.h"
#include "app/emission/printing/raw_spool.h"
#include "app/emission/printing/workstation_printer.h"
#include "platform/pos_printer.h"

namespace app {

namespace {

using platform::TBalcPosPaginaCodigo;
using platform::TBalcPosPrinterModelo;

// Counts characters, not UTF-8 bytes, so an accented name is measured as it prints: "São" is 3
// here and 4 in bytes.
std::size_t Comprimento(const std::string& texto) { return Caracteres(texto).size(); }

// The component is active for one job only: activation rewrites the port
// file, and the job ends deactivated whatever happens in it.
class TComponenteAtivo {
 public:
  explicit TComponenteAtivo(platform::TBalcPosPrinter& componente) : componente_(componente) {
    componente_.Ativar();
  }
  // Runs on exceptions too, so a failed line does not leave the component active for the next job.
  // If Ativar itself throws in the constructor, this does not run.
  ~TComponenteAtivo() { componente_.Desativar(); }
  TComponenteAtivo(const TComponenteAtivo&) = delete;
  TComponenteAtivo& operator=(const TComponenteAtivo&) = delete;

 private:
  platform::TBalcPosPrinter& componente_;
};

// The custom model's own commands (drawer, cut and the tags a line may
// still carry) come from the workstation's escape set.
platform::TBalcPosComandosCustom ComandosDaEstacao() {
  platform::TBalcPosComandosCustom c;
  const auto set = EscapesCustom(ValorPath("nfce_impressora_padrao"));
  // Without a row the default-constructed commands go back, and assigning them replaces those of
  // an earlier set.
  if (!set) return c;
  c.Inicializar = Decodificar_Escape(set->inicializar);
  c.Gaveta = Decodificar_Escape(set->gaveta);
  c.Guilhotina = Decodificar_Escape(set->guilhotina);
  c.Barras = Decodificar_Escape(set->barras);
  c.LigaNegrito = Decodificar_Escape(set->ativa_negrito);
  c.DesligaNegrito = Decodificar_Escape(set->desativa_negrito);
  c.LigaCondensado = Decodificar_Escape(set->ativa_comprimido);
  c.DesligaCondensado = Decodificar_Escape(set->desativa_comprimido);
  c.LigaExpandido = Decodificar_Escape(set->ativa_expandido);
  c.DesligaExpandido = Decodificar_Escape(set->desativa_expandido);
  return c;
}

// The company's current row of `sistema`, read afresh for each header.
struct TEmpresa {
  std::string fantasia, razao, endereco_completo, bairro, cidade, uf, cnpj, ie, telefone, email;
};

TEmpresa Empresa() {
  TConsulta consulta(DadosDaImpressao().dbdados);
  auto& q =
      consulta.Abrir({"select fantasia, razao, endereco, nro, complemento, bairro, cidade, uf, "
                      "cnpj, ie, telefone, email "
                      "from sistema",
                      {}});
  TEmpresa e;
  if (q.Eof()) return e;
  auto texto = [&](const char* campo) {
    const auto& f = q.FieldByName(campo);
    return f.IsNull() ? std::string() : f.AsString();
  };
  e.fantasia = texto("fantasia");
  e.razao = texto("razao");
  // The address comes from the display rule for this field; the stored street text is used only
  // when the rule yields none.
  e.endereco_completo =
      TextoExibido("tblsistema", "endereco_completo", TLinhaDataSet(q)).value_or(texto("endereco"));
  e.bairro = texto("bairro");
  e.cidade = texto("cidade");
  e.uf = texto("uf");
  e.cnpj = texto("cnpj");
  e.ie = texto("ie");
  e.telefone = texto("telefone");
  e.email = texto("email");
  return e;
}

void Cabecalho(std::vector<std::string>& quadro, int n, int e) {
  const TEmpresa empresa = Empresa();
  if (TextoParaBool(ValorPath("Nao_Fiscal_Modo_economico"))) {
    quadro.push_back(Centraliza(empresa.fantasia, n));
    quadro.push_back(Centraliza(empresa.razao, n));
    return;
  }
  // The fit is judged in expanded columns: with e = 20 a name of 20 characters is printed expanded
  // and one of 21 goes in the normal font over n columns. The max keeps a negative width from
  // turning into a huge unsigned number, which would let any name pass.
  if (Comprimento(empresa.fantasia) <= static_cast<std::size_t>(std::max(e, 0)))
    quadro.push_back(Tag_Ativa_Expandido() + Centraliza(empresa.fantasia, e) +
                     Tag_Desativa_Expandido());
  else
    quadro.push_back(Centraliza(empresa.fantasia, n));
  quadro.push_back(Centraliza(empresa.razao, n));
  quadro.push_back(Centraliza(empresa.endereco_completo, n));
  quadro.push_back(Centraliza(empresa.bairro, n));
  quadro.push_back(Centraliza(empresa.cidade + " " + empresa.uf, n));
  quadro.push_back(Centraliza("CNPJ.:" + empresa.cnpj + "   I.E. " + empresa.ie, n));
  const std::string contato = "Fone:" + empresa.telefone + " Email:" + empresa.email;
  if (Comprimento(contato) <= static_cast<std::size_t>(std::max(n, 0))) {
    quadro.push_back(Centraliza(contato, n));
  } else {
    quadro.push_back(Centraliza("Fone:" + empresa.telefone, n));
    quadro.push_back(Centraliza("Email:" + empresa.email, n));
  }
  quadro.push_back("Terminal.:" + NomeDoComputador());
}

}  // namespace

std::string Arquivo_Cupom() {
  return (std::filesystem::path(AutomacaoDaImpressao().PastaTrabalho()) / "cupom.txt").string();
}

void Configurar_Pagina_Codigo() {
  static constexpr TBalcPosPaginaCodigo kPaginas[] = {
      TBalcPosPaginaCodigo::pcNone, TBalcPosPaginaCodigo::pc437, TBalcPosPaginaCodigo::pc850,
      TBalcPosPaginaCodigo::pc852,  TBalcPosPaginaCodigo::pc860, TBalcPosPaginaCodigo::pcUTF8,
      TBalcPosPaginaCodigo::pc1252};
  const int codigo = InteiroOuPadrao(ValorPath("IMPRESSORA_Nao_Fiscal_codigo"), -1);
  // The index is the stored number, so the order of the table is part of the setting's meaning: 2
  // selects pc850. A blank or non-numeric value becomes -1 and changes nothing.
  if (codigo >= 0 && codigo <= 6) ComponenteImpressora().PaginaDeCodigo = kPaginas[codigo];
}

void Configurar_Impressora_Cupom(int modelo) {
  if (modelo == kModeloDaEstacao)
    modelo = InteiroOuPadrao(ValorPath("NFCE_modelo_impressora_ESC_POS"));
  auto& impressora = ComponenteImpressora();
  impressora.Porta = Arquivo_Cupom();
  if (modelo >= 0 && modelo <= 10) impressora.Modelo = static_cast<TBalcPosPrinterModelo>(modelo);
  impressora.ColunasFonteNormal = InteiroOuPadrao(ValorPath("Nao_Fiscal_Qtde_Colunas"));
  impressora.LinhasEntreCupons = InteiroOuPadrao(ValorPath("NFCE_avanco_impressora_ESC_POS"));
  Configurar_Pagina_Codigo();
  // Tests the component's model, not the argument: a number outside 0 to 10 can leave ppCustomPos
  // in force, and its commands are then refreshed as well. This must follow the model assignment
  // above.
  if (impressora.Modelo == TBalcPosPrinterModelo::ppCustomPos)
    impressora.ComandosCustom = ComandosDaEstacao();
}

bool Imprimir_Trabalho(const std::vector<std::string>& linhas, const std::string& impressora) {
  auto& componente = ComponenteImpressora();
  componente.Porta = Arquivo_Cupom();
  {
    // The inner block ends the activation before the spool below, so the file is read only after
    // the component has finished with it.
    const TComponenteAtivo ativo(componente);
    for (const std::string& linha : linhas) componente.ImprimirLinha(linha);
  }
  return Spool_raw(Arquivo_Cupom(), impressora);
}

bool Imprimir_Com_Cabecalho(const std::vector<std::string>& linhas, bool cabecalho) {
  Configurar_Impressora_Cupom(kModeloDaEstacao);
  // Both widths are taken after the configuration, since the tag models answer with the columns it
  // has just set. A width error is raised here, before any line is sent to the component.
  const int n = Largura_Impressora();
  const int e = Largura_Expandido();
  std::vector<std::string> quadro;
  quadro.push_back(Tag_Inicializar());
  if (cabecalho) Cabecalho(quadro, n, e);
  const std::string regua = RepeteCaractere(U'=', n);
  quadro.push_back(regua);
  quadro.insert(quadro.end(), linhas.begin(), linhas.end());
  quadro.push_back(regua);
  quadro.push_back("");
  quadro.push_back(Tag_Guilhotina());
  return Imprimir_Trabalho(quadro, "");
}

bool Imprimir_Linhas(const std::vector<std::string>& linhas, const std::string& impressora,
                     const std::string& modelo) {
  const std::string m = modelo.empty() ? ValorPath("NFCE_modelo_impressora_ESC_POS") : modelo;
  // A model text that is no number counts as 0, not as the workstation's model; "99" does mean the
  // workstation's.
  Configurar_Impressora_Cupom(InteiroOuPadrao(m));
  return Imprimir_Trabalho(linhas, impressora);
}

namespace {

// Runs one component command as a whole job of its own, on the workstation's printer and with no
// lines around it.
template <typename F>
bool Comando(F&& comando) {
  Configurar_Impressora_Cupom(kModeloDaEstacao);
  auto& componente = ComponenteImpressora();
  {
    const TComponenteAtivo ativo(componente);
    comando(componente);
  }
  return Spool_raw(Arquivo_Cupom(), "");
}

}  // namespace

bool Abrir_Gaveta() {
  return Comando([](platform::TBalcPosPrinter& p) { p.AbrirGaveta(); });
}

bool Cortar_Papel() {
  return Comando([](platform::TBalcPosPrinter& p) { p.CortarPapel(false); });
}

}  // namespace app
