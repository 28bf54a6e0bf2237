#include "fiscal/print/danfe/danfe_form.h"

#include "fiscal/print/base/number_format.h"
#include "fiscal/print/base/print_texts.h"
#include "fiscal/print/base/report_helpers.h"
#include "fiscal/print/base/report_output.h"
#include "fiscal/print/danfe/danfe_forms.h"

namespace fiscal {

std::string NumeroDANFE(const TNFe& nfe, bool formatar) {
  return formatar ? FormatarFloat(nfe.Ide.nNF, "000,000,000") : std::to_string(nfe.Ide.nNF);
}

TRLFonte FonteRelatorio(const TFonte& opcoes, double tamanho, bool negrito) {
  TRLFonte f;
  f.Nome = "Arial";
  f.Tamanho = tamanho;
  f.Negrito = negrito;
  switch (opcoes.Nome) {
    case TNomeFonte::nfTimesNewRoman: f.Nome = "Times New Roman"; break;
    case TNomeFonte::nfCourierNew:
      f.Nome = "Courier New";
      f.Tamanho -= 1;
      break;
    case TNomeFonte::nfArial: break;
  }
  return f;
}

std::unique_ptr<TfrlDANFeRL> TfrlDANFeRL::Criar(TBalcNFeDANFeRL& danfe, TNFe& nfe) {
  if (danfe.TipoDANFE() == TBalcTipoImpressao::tiPaisagem) return CriarDANFePaisagem(danfe, nfe);
  if (danfe.TipoDANFE() == TBalcTipoImpressao::tiSimplificado) return CriarDANFeSimplificado(danfe, nfe);
  if (danfe.Etiqueta) return CriarDANFeEtiqueta(danfe, nfe);
  return CriarDANFeRetrato(danfe, nfe);
}

void TfrlDANFeRL::Imprimir(TBalcNFeDANFeRL& danfe, const std::vector<TNFe*>& documentos) {
  if (documentos.empty()) return;
  std::vector<TRLRelatorio> relatorios;
  for (TNFe* nfe : documentos) relatorios.push_back(Criar(danfe, *nfe)->Montar());
  std::vector<TRLRelatorio*> job;
  for (auto& r : relatorios) job.push_back(&r);
  TRLImpressao impressao = TDFeReportFortes::AjustarReport(danfe);
  impressao.TituloJob = relatorios.front().Titulo;
  ImprimirRelatorios(danfe.MotorAtual(), job, impressao);
}

TRLRelatorio TfrlDANFeRL::MontarParaPDF(TBalcNFeDANFeRL& danfe, TNFe& nfe) {
  auto form = Criar(danfe, nfe);
  form->fpAuxDiferencaPDF = 10;
  return form->Montar();
}

void TfrlDANFeRL::SalvarPDF(TBalcNFeDANFeRL& danfe, const std::vector<TNFe*>& documentos,
                            const std::string& arquivo) {
  const std::string nome = TDFeReportFortes::AjustarFiltroPDF(danfe, arquivo);
  std::vector<TRLRelatorio> relatorios;
  for (TNFe* nfe : documentos) relatorios.push_back(MontarParaPDF(danfe, *nfe));
  std::vector<TRLRelatorio*> job;
  for (auto& r : relatorios) job.push_back(&r);
  GravarPDF(danfe.MotorAtual(), job, DefinirPropriedadesPDF(danfe, *documentos.front()), nome);
}

void TfrlDANFeRL::SalvarPDF(TBalcNFeDANFeRL& danfe, TNFe& documento, std::ostream& saida) {
  TRLRelatorio relatorio = MontarParaPDF(danfe, documento);
  GravarPDF(danfe.MotorAtual(), {&relatorio}, DefinirPropriedadesPDF(danfe, documento), saida);
}

TRLInfoPDF TfrlDANFeRL::DefinirPropriedadesPDF(const TBalcNFeDANFeRL& danfe, const TNFe& nfe) {
  const std::string numero = NumeroDANFE(nfe, danfe.FormatarNumeroDocumento);
  TRLInfoPDF info;
  info.Titulo = "DANFE - Nota fiscal nº " + numero;
  info.PalavrasChave = "Número:" + numero + "; Data de emissão: " + FormatarData(nfe.Ide.dEmi) +
                       "; Destinatário: " + nfe.Dest.xNome + "; CNPJ: " + nfe.Dest.CNPJCPF +
                       "; Valor total: " + FormatarValor(Dbl(nfe.Total.ICMSTot.vNF));
  info.Criador = "Projeto Balcora (Componente NF-e)";
  return info;
}

TRLFonte TfrlDANFeRL::FonteCampo(TMarcaCampo marca, double tamanho, bool negrito) const {
  const TFonte& op = fpDANFe.Fonte;
  TRLFonte f;
  f.Tamanho = tamanho;
  f.Negrito = negrito;
  switch (marca) {
    case TMarcaCampo::Dados:
      f.Negrito = op.Negrito;
      f.Tamanho = op.TamanhoFonteDemaisCampos;
      break;
    case TMarcaCampo::InfCompl:
      f.Tamanho = op.TamanhoFonteInformacoesComplementares;
      break;
    case TMarcaCampo::Emitente:
      f.Tamanho = op.TamanhoFonteRazaoSocial;
      break;
    default:
      break;
  }
  switch (op.Nome) {
    case TNomeFonte::nfCourierNew:
      f.Nome = "Courier New";
      if (marca == TMarcaCampo::Nenhuma || marca == TMarcaCampo::Dados ||
          marca == TMarcaCampo::Consulta || marca == TMarcaCampo::Item)
        f.Tamanho -= 1;
      break;
    case TNomeFonte::nfArial:
      if (marca != TMarcaCampo::InfCompl) f.Nome = "Arial";
      break;
    case TNomeFonte::nfTimesNewRoman:
      if (marca != TMarcaCampo::InfCompl) f.Nome = "Times New Roman";
      break;
  }
  return f;
}

}  // namespace fiscal
