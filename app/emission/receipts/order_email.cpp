/*
 * Renders an order as a PDF, saves it to a file, offers it in a modal e-mail dialog and removes it
 * again. A scope guard owns the file, so it goes on a normal close and on an exception alike.
 */
#include "app/emission/receipts/order_email.h"

#include <filesystem>
#include <fstream>

#include "app/core/forms/screens.h"
#include "app/core/services/automation_module.h"
#include "app/emission/printing/workstation_printer.h"
#include "app/emission/receipts/sale_document_report.h"
#include "app/finance/customers/email_dialog.h"
#include "platform/balc_exception.h"

namespace app {

namespace {

// The attachment leaves the working folder however the dialog ends.
struct TApagaArquivo {
  std::filesystem::path caminho;
  ~TApagaArquivo() {
    // The error_code form of remove reports a failure without throwing; an exception leaving a
    // destructor would end the program.
    std::error_code erro;
    std::filesystem::remove(caminho, erro);
  }
};

}  // namespace

void Enviar_Pedido_Email(long long numero) {
  const std::string pdf = PDF_Recibo_Venda(numero);
  // The guard exists before the file is opened, so a failed write also removes the partial file.
  TApagaArquivo arquivo{std::filesystem::path(AutomacaoDaImpressao().PastaTrabalho()) /
                        ("ped-" + std::to_string(numero) + ".pdf")};
  {
    // The inner block closes the stream, which flushes the PDF to disk before the dialog is given
    // its path.
    std::ofstream saida(arquivo.caminho, std::ios::binary);
    saida << pdf;
    if (!saida)
      throw platform::EBalcException("Não foi possível gravar o arquivo " +
                                     arquivo.caminho.string());
  }
  const auto empresas = LinhasDados({"select cnpj, razao from sistema", {}});
  const std::string cnpj = empresas.empty() ? std::string() : empresas.front().Texto("cnpj");
  const std::string razao = empresas.empty() ? std::string() : empresas.front().Texto("razao");
  Tfrmemailnfce dialogo(DadosDaImpressao());
  dialogo.arquivos_anexo = {arquivo.caminho.string()};
  dialogo.assunto = "PEDIDO - " + cnpj + " " + razao;
  dialogo.cliente.clear();
  dialogo.tipo_de_email = 3;
  dialogo["edtemail"].Text.clear();
  dialogo.FormActivate();
  dialogo["painel"].Text = "ENVIAR EMAIL DE PEDIDO";
  MostrarModal(dialogo);
}

}  // namespace app
