// "Comandas e Orçamentos".
#include "app/core/forms/keys.h"
#include "app/reports/settings/settings_screen.h"
#include "app/reports/settings/settings_tabs.h"

namespace app {

TAbaComandas::TAbaComandas(Tfrmconfigdados& Tela)
    : TAbaConfig(Tela, "Comandas e Orçamentos", "pgcconfiggeral") {
  Campos = {
      Marca("cbcomanda_Aglutinar_Comandas",
            "Permitir carregar mais de uma comanda para fechar venda", cfgP,
            "Juntar_Comandas_ao_Carregar"),
      Marca("cbcomanda_comandas_por_mesa", "Permitir associar mais de uma comanda por mesa", cfgP,
            "COMANDA_Comandas_por_Mesa"),
      Marca("cbcomanda_obrigatorio_mesa", "Exigir uso de mesa", cfgP, "COMANDA_Exigir_Mesa"),
      Marca("cbcomanda_pode_trocar_mesa",
            "Permitir que o garçom troque a mesa da comanda quando lançar pedido", cfgP,
            "COMANDA_Pode_Trocar_Mesa"),
      Marca("cbcomanda_usar_digito_comanda",
            "Usar dígito verificador da comanda para asegurar o correto lançamento do pedido", cfgP,
            "COMANDA_Uar_Digito_Verificado"),
      Texto("edtobs1_orcamento", "Texto para ser impreso no orçamento", cfgN, "orcamento_linha1",
            60),
      Texto("edtobs2_orcamento", "", cfgN, "orcamento_linha2", 60),
      Botao("btsalvacomandas", "&Salvar configuração"),
      Botao("SpeedButton7", "ESC - Cancelar"),
  };
  ForaDaFamiliaGeral();
  BotaoSalvar = "btsalvacomandas";
}

void TAbaComandas::Ligar() {
  // Up in the second quote line saves the tab.
  auto familia = std::move(C("edtobs2_orcamento").OnKeyDown);
  C("edtobs2_orcamento").OnKeyDown = [this, familia](int& Key, TShiftState Estado) {
    if (Key == vk::Up) {
      Key = 0;
      C("btsalvacomandas").OnClick();
      return;
    }
    if (familia) familia(Key, Estado);
  };
}

void TAbaComandas::Carregar() {
  CarregarCampos();
  Foco("cbcomanda_Aglutinar_Comandas");
}

void TAbaComandas::Salvar() {
  TGravacaoConfig gravacao;
  ColetarCampos(gravacao);
  Armazem.GravarLocal(gravacao);
  Armazem.GravarBanco(gravacao.Comandos(cfgN));
  Tela.MostrarAba(Tela.pgc, "Tabelas auxiliares");
}

}  // namespace app
