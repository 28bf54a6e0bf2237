#include "app/finance/customers/customer_screens.h"

#include "app/finance/customers/company_lookups.h"
#include "app/finance/customers/customer_consultation.h"
#include "app/finance/customers/customer_contacts.h"
#include "app/finance/customers/customer_filter.h"
#include "app/finance/customers/customer_list.h"
#include "app/finance/customers/customer_record.h"
#include "app/finance/customers/email_dialog.h"

namespace app {

namespace {

int Ordem(const std::string& Texto, int Padrao) {
  if (Texto.size() != 1 || Texto[0] < '0' || Texto[0] > '3') return Padrao;
  return Texto[0] - '0';
}

}  // namespace

void RegistrarTelasDeClientes(TRegistroTelas& Registro, Tdm& dm) {
  Registro.Registrar(kFormBuscaCliente, [&dm] {
    auto tela = std::make_unique<Tfrmbuscacli>(dm);
    tela->consulta = false;
    tela->FormActivate();
    return tela;
  });
  Registro.Registrar(kFormCadCli, [&dm] {
    auto tela = std::make_unique<Tfrmcadcli>(dm);
    tela->FormActivate();
    return tela;
  });
  Registro.Registrar(kFormConsultaCNPJCaptcha, [] {
    auto tela = std::make_unique<Tfrmconsultacnpjcaptcha>();
    tela->FormActivate();
    return tela;
  });
  Registro.Registrar(kFormBuscaCNPJSefaz, [] {
    auto tela = std::make_unique<Tfrmbuscacnpjsefaz>();
    tela->FormActivate();
    return tela;
  });
  Registro.Registrar(kFormEmailNFCe, [&dm] {
    auto tela = std::make_unique<Tfrmemailnfce>(dm);
    tela->FormActivate();
    return tela;
  });
  Registro.Registrar(kFormFiltro, [&dm] { return std::make_unique<Tfrmfiltro>(dm); });
}

TRespostaCliente EscolherCliente(Tdm& dm, const TPedidoCliente& Pedido) {
  if (Pedido.consulta_pedidos) {
    Tfrmconscli tela(dm);
    tela.codigo = Pedido.codigo;
    tela.filtro = Pedido.filtro;
    tela.ordenacao = Ordem(Pedido.ordenacao, 1);
    tela.Executar();
    return {tela.Venda_Endereco_entrega, tela.Venda_Taxa_entrega};
  }
  Tfrmbuscacli tela(dm);
  tela.consulta = true;
  tela.codigo = Pedido.codigo;
  tela.filtro = Pedido.filtro;
  tela.ordenacao = 1;
  tela["cbcliente"].Checked = true;
  tela.Executar();
  return {tela.Venda_Endereco_entrega, tela.Venda_Taxa_entrega};
}

}  // namespace app
