// balcora: the desktop program of one workstation. The working folder
// (local database, settings files, logs, upgrade scripts) becomes the
// process's current folder, as every part of the program expects.
#include <QApplication>
#include <QScreen>
#include <QTimer>

#include <filesystem>
#include <iostream>

#include "app/core/dialogs/message_dialogs.h"
#include "app/core/forms/timers.h"
#include "app/core/services/automation_module.h"
#include "app/core/startup/main_form.h"
#include "app/emission/nfce/nfce_emitter.h"
#include "app/emission/nfce_after/after_nfce_link.h"
#include "app/emission/nfce_after/nfce_pending.h"
#include "app/finance/customers/card_report.h"
#include "app/finance/customers/customer_links.h"
#include "app/finance/customers/customer_screens.h"
#include "app/program/program_options.h"
#include "app/sale/cash/cash_link.h"
#include "app/sale/customer_picker.h"
#include "app/sale/payment/payment_link.h"
#include "app/sale/record/nfce_link.h"
#include "app/sale/record/receipts_link.h"
#include "app/sale/record/sale_finish.h"
#include "app/sale/sale_in_progress.h"
#include "app/sale/sale_screen.h"
#include "app/stock/stock_screens.h"
#include "app/views/dialogs/message_views.h"
#include "app/views/dialogs/qt_dialog_service.h"
#include "app/views/finance/customer_views.h"
#include "app/views/pickers/picker_views.h"
#include "app/views/products/product_form_view.h"
#include "app/views/sale/payment_dialogs.h"
#include "app/views/sale/sale_dialogs.h"
#include "app/views/sale/sale_view.h"
#include "app/views/shell/login_view.h"
#include "app/views/shell/main_window.h"
#include "platform/cups/cups_spool.h"
#include "platform/report/qt_report_engine.h"

int main(int argc, char** argv) {
  std::string error;
  const auto options = app::program::ReadOptions(std::vector<std::string>(argv + 1, argv + argc), error);
  if (!options) {
    std::cerr << error << "\n";
    return 2;
  }
  QApplication application(argc, argv);
  QApplication::setApplicationName("Balcora");
  std::error_code code;
  std::filesystem::create_directories(options->WorkDir, code);
  std::filesystem::current_path(options->WorkDir, code);
  if (code) {
    std::cerr << "Não foi possível usar a pasta " << options->WorkDir << ": " << code.message() << "\n";
    return 1;
  }

  app::views::TQtDialogService dialogs;
  app::views::RegisterMessageDialogs(dialogs);
  app::views::RegisterStartupDialogs(dialogs);
  app::views::RegisterPickerDialogs(dialogs);
  app::views::RegisterSaleDialogs(dialogs);
  app::views::RegisterPaymentDialogs(dialogs);
  app::views::RegisterCustomerDialogs(dialogs);
  app::TDialogServiceScope scope(dialogs);
  // Screens shown modally are drawn by their views.
  app::views::TServicoTelasQt telas;
  app::TServicoTelasScope escopo_telas(telas);
  // Print jobs go to this computer's CUPS queues.
  platform::TSpoolCups cups;
  platform::TSpoolSinkScope spool(cups);

  app::TPrincipal principal({.PastaTrabalho = std::filesystem::current_path().string(), .NovaLoja = options->NewShop});
  principal.FormCreate();
  try {
    if (!principal.CriarModulos()) return 1;
  } catch (const std::exception& e) {
    app::Bipe();
    app::Alerta2("Erro ao iniciar o sistema.", e.what(), nullptr, 0);
    std::cerr << e.what() << "\n";
    return 1;
  }
  const QSize screen = application.primaryScreen() != nullptr ? application.primaryScreen()->availableSize()
                                                              : QSize(1366, 768);
  app::views::Tfrmprinc window(principal, screen);
  dialogs.SetParent(&window);
  // The window's content is the sale screen.
  app::TVendaEmAndamento venda(principal);
  app::Tfrmprinc tela(principal, venda);
  tela.Ligacoes.Encerrar = [&window] { window.close(); };
  // Finishing, recording and reversing sales; the neighbours' services
  // that are not built yet keep their defaults.
  app::TServicosFinalizacao servicos;
  // The NFC-e of a recorded sale: built, signed and sent to the authority.
  app::TEmissorNFCe emissor(principal.Dados(), *app::dmbalc, principal);
  app::LigarEmissaoNFCe(servicos.Emissao, emissor);
  // The payment screen of the finish.
  app::LigarTelaPagamento(servicos.Pagamento, tela);
  // The change screen and the drawer's withdrawals and supplies.
  app::TLigacoesSangria sangria;
  sangria.Imprimir_Relatorio = [](const app::TComprovanteSangria& Comprovante, bool Visualizar) {
    auto motor = platform::report::CriarMotorRelatoriosQt();
    fiscal::TRLRelatorio relatorio = app::RelatorioSangria(Comprovante);
    try {
      motor->Imprimir({&relatorio}, {.Impressora = {},
                                     .Copias = 1,
                                     .MostrarDialogo = false,
                                     .MostrarProgresso = false,
                                     .Visualizar = Visualizar,
                                     .TituloJob = Comprovante.titulo});
    } catch (const std::exception& e) {
      app::Alerta(e.what(), 0);
    }
  };
  app::LigarTelasCaixa(servicos.Telas, tela, std::move(sangria));
  // What follows the issue: pending notes, the archive, the reload.
  const auto pos_emissao = app::LigarPosEmissao(servicos.Emissao, emissor, principal, venda);
  app::Processar_Pendencias_Inicio(principal.Dados(), *pos_emissao);
  // Receipts, slips and production tickets on the workstation's printers.
  app::LigarRecibosVenda(servicos.Emissao, principal.login);
  // The A4 sale document prints through the report engine.
  const auto motor_relatorios = platform::report::CriarMotorRelatoriosQt();
  fiscal::RegistrarMotorRelatorios(motor_relatorios.get());
  app::TFinalizacaoVenda finalizacao(tela, servicos);
  finalizacao.Ligar();
  // Stock write-offs of movement type 9 and the counts' buttons.
  app::LigarEstoque(tela, servicos,
                    [](app::TFormulario& Tela) { app::views::MostrarTelaProduto(Tela); });
  window.DefinirConteudo(new app::views::TVistaVenda(tela));
  // The sale chooses its customer in the customer list; the store-credit
  // cards open in the print preview.
  app::DefinirEscolhaCliente(app::EscolherCliente);
  app::TLigacoesClientes ligacoes_clientes;
  ligacoes_clientes.Imprimir_Cartao_Convenio = [](const app::TCartoesConvenio& Cartoes) {
    auto motor = platform::report::CriarMotorRelatoriosQt();
    fiscal::TRLRelatorio relatorio = app::RelatorioCartaoConvenio(Cartoes);
    try {
      motor->Imprimir({&relatorio}, {.Impressora = {},
                                     .Copias = 1,
                                     .MostrarDialogo = false,
                                     .MostrarProgresso = false,
                                     .Visualizar = true,
                                     .TituloJob = "Cartão CONVÊNIO"});
    } catch (const std::exception& e) {
      app::Alerta(e.what(), 0);
    }
  };
  app::TLigacoesClientesScope escopo_clientes(std::move(ligacoes_clientes));
  principal.AoAtualizarTela = [&window, &tela] {
    window.Atualizar();
    tela.Mostrar();
  };
  // The screens' timers run on the main thread.
  QTimer relogio;
  QObject::connect(&relogio, &QTimer::timeout, [] { app::DispararDevidos(platform::Now()); });
  relogio.start(50);
  window.Atualizar();
  window.showMaximized();
  // The first activation runs once the window shows, inside the event
  // loop; every later one when the window becomes active again.
  window.PedirAtivacao();
  return application.exec();
}
