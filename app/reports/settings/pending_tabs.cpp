/*
 * Gives each settings tab its caption and the page control it sits on, passed to TAbaConfig at
 * construction. The load and save overrides have empty bodies, as does
 * Tfrmconfigdados::AbrirTransmissao, so calling them changes neither the screen nor the stored
 * settings.
 */
#include "app/reports/settings/settings_screen.h"
#include "app/reports/settings/settings_tabs.h"
namespace app {
TAbaImpressoes::TAbaImpressoes(Tfrmconfigdados& Tela)
    : TAbaConfig(Tela, "Impressões (DANFCe e Comprovantes)", "pgcconfiggeral") {}
void TAbaImpressoes::Carregar() {}
void TAbaImpressoes::Salvar() {}
TAbaBalanca::TAbaBalanca(Tfrmconfigdados& Tela)
    : TAbaConfig(Tela, "Balança de pesagem e etiqueta", "pgcconfiggeral") {}
void TAbaBalanca::Carregar() {}
void TAbaBalanca::Salvar() {}
TAbaInternet::TAbaInternet(Tfrmconfigdados& Tela)
    : TAbaConfig(Tela, "Internet", "pgcconfiggeral") {}
void TAbaInternet::Carregar() {}
void TAbaInternet::Salvar() {}
TAbaDiversas::TAbaDiversas(Tfrmconfigdados& Tela) : TAbaConfig(Tela, "Diversas", "pgcconfiggeral") {
  // The marks are split over two tables: the first two go to Sistema, cbtroco goes to Path.
  Campos = {Marca("cbsenha", "", TTabelaConfig::Sistema, "PEDIR_SENHA"),
            Marca("cbalterarestoque", "", TTabelaConfig::Sistema, "PRODUTOS_Alterar_Qtde_Manual"),
            Marca("cbtroco", "", TTabelaConfig::Path, "apresentar_Tela_Fim_Venda")};
}
void TAbaDiversas::Carregar() {}
void TAbaDiversas::Salvar() {}
TAbaComandas::TAbaComandas(Tfrmconfigdados& Tela)
    : TAbaConfig(Tela, "Comandas e Orçamentos", "pgcconfiggeral") {}
void TAbaComandas::Carregar() {}
void TAbaComandas::Salvar() {}
TAbaCameraTEF::TAbaCameraTEF(Tfrmconfigdados& Tela)
    : TAbaConfig(Tela, "Câmera/TEF", "pgcintegracoes") {}
void TAbaCameraTEF::Carregar() {}
void TAbaCameraTEF::Salvar() {}
TAbaPinPad::TAbaPinPad(Tfrmconfigdados& Tela) : TAbaConfig(Tela, "Pin Pad", "pgcintegracoes") {}
void TAbaPinPad::Carregar() {}
void TAbaPinPad::Salvar() {}
// A negative index takes the caption "Geral"; otherwise the caption is built from the number, so 3
// gives "P3". The index is kept in Indice.
TAbaPIX::TAbaPIX(Tfrmconfigdados& Tela, int I)
    : TAbaConfig(Tela, I < 0 ? "Geral" : "P" + std::to_string(I), "pgconfigspix"), Indice(I) {}
void TAbaPIX::Carregar() {}
void TAbaPIX::Salvar() {}
void Tfrmconfigdados::AbrirTransmissao() {}
}  // namespace app
