// "Etapas de pedidos": the stages orders and deliveries pass through.
#include "app/core/base/number_formats.h"
#include "app/core/data/data_module.h"
#include "app/core/forms/keys.h"
#include "app/core/services/script_transaction.h"
#include "app/core/startup/shop_query.h"
#include "app/reports/settings/colour_text.h"
#include "app/reports/settings/register_tabs.h"
#include "app/reports/settings/settings_screen.h"
#include "engine/client/components/rovida_query.h"
#include "platform/date_time.h"

namespace app {

namespace {

constexpr std::size_t kTamanhoId = 20;

// Panel, shape, column and the colour a stage starts with.
struct TPainelCor {
  const char* painel;
  const char* placa;
  const char* coluna;
  const char* padrao;
};

constexpr TPainelCor kPaineis[] = {
    {"cpcor_etapa_letra", "placa_etapa_letra", "cor_etapa_letra", "clBlack"},
    {"cpcor_etapa_fundo", "placa_etapa_fundo", "cor_etapa_fundo", "clWindow"},
    {"cpcor_atraso_letra", "placa_atraso_letra", "cor_atraso_letra", "clYellow"},
    {"cpcor_atraso_fundo", "placa_atraso_fundo", "cor_atraso_fundo", "clRed"},
};

}  // namespace

const std::vector<std::pair<std::string, std::string>>& TAbaEtapas::PaineisDeCor() {
  static const std::vector<std::pair<std::string, std::string>> paineis = [] {
    std::vector<std::pair<std::string, std::string>> v;
    for (const auto& p : kPaineis) v.emplace_back(p.painel, p.placa);
    return v;
  }();
  return paineis;
}

TAbaEtapas::TAbaEtapas(Tfrmconfigdados& Tela)
    : TAbaCadastro(Tela, "Etapas de pedidos",
                   {.Paginas = "pgcstatus",
                    .Lista = "Etapas",
                    .Edicao = "Edição de etapa",
                    .Grade = "DBGridstatus",
                    .Colunas = {"Ordem", "Descrição", "Tempo Fixo (Min)", "Tempo proporcional %"},
                    .Novo = "btnovostatus",
                    .Altera = "btalterastatus",
                    .Apaga = "btapagastatus",
                    .Sair = "btvoltastatus",
                    .SairRotulo = "ESC - Voltar",
                    .Salva = "btsalvastatus",
                    .Cancela = "btcancelastatus"}) {
  TCampoConfig paginas{.Controle = "pgcstatus", .Rotulo = "", .Tipo = TTipoControle::PageControl};
  TCampoConfig grade{.Controle = "DBGridstatus", .Rotulo = "", .Tipo = TTipoControle::Grid};
  Campos = {
      paginas,
      grade,
      Botao("btnovostatus", "INS - Novo"),
      Botao("btalterastatus", "ENTER - Alterar"),
      Botao("btapagastatus", "DEL - Apagar"),
      Botao("btvoltastatus", "ESC - Voltar"),
      Texto("edtordemstatus", "Ordem", cfgS, "", 2, TFiltro::Inteiro),
      Texto("edtdescricaostatus", "Descrição", cfgS, "", 30, TFiltro::TextoSQL, true),
      Texto("edttempofixo", "Tempo fixo (Min)", cfgS, "", 3, TFiltro::Inteiro),
      Texto("edttempoproporcional", "Tempo proporcional %", cfgS, "", 3, TFiltro::Inteiro),
      Marca("cbusar_no_painel", "Usável no painel de controle de entregas", cfgS, ""),
      Marca("cbcomunicar_cliente", "Enviar comunicado ao cliente", cfgS, ""),
      Marca("cbinformar_responsavel", "Informar responsável (Entregador)", cfgS, ""),
  };
  const char* rotulos[] = {"Cor etapa (Letra)", "Cor etapa (Fundo)", "Cor atraso (Letra)",
                           "Cor atraso (Fundo)"};
  for (std::size_t i = 0; i < std::size(kPaineis); ++i) {
    TCampoConfig painel = Texto(kPaineis[i].painel, rotulos[i], cfgS, "", 0);
    Campos.push_back(painel);
    Campos.push_back(Rotulo(kPaineis[i].placa, ""));
  }
  Campos.push_back(Botao("btsalvastatus", "&Salvar"));
  Campos.push_back(Botao("btcancelastatus", "ESC - Cancelar"));
  for (auto& c : Campos) c.Familia = TFamilia::Nenhuma;
}

void TAbaEtapas::Ligar() {
  TAbaCadastro::Ligar();
  TeclasDoEditor({"edtordemstatus", "edtdescricaostatus", "edttempofixo", "edttempoproporcional",
                  "cbusar_no_painel"});
  // The name field also swallows the apostrophe (the text filter does).
  for (const char* salva : {"cbcomunicar_cliente", "cbinformar_responsavel"})
    C(salva).OnKeyDown = [this](int& Key, TShiftState) {
      if (Key != vk::Escape) return;
      Key = 0;
      SalvarComErro();
    };
  for (const auto& p : kPaineis) {
    const std::string painel = p.painel, placa = p.placa;
    C(painel).OnChange = [this, painel, placa] { C(placa).Text = T(painel); };
  }
}

TComandoSQL TAbaEtapas::ConsultaLista() const {
  return {
      "select codigo,ordem,descricao,tempo_fixo,tempo_proporcional from statuspd "
      "order by ordem,codigo",
      {}};
}

void TAbaEtapas::Editar(std::optional<std::int64_t> Chave) {
  for (const auto& p : kPaineis) C(p.painel).Text = C(p.placa).Text = p.padrao;
  C("edtdescricaostatus").Text.clear();
  C("edtordemstatus").Text = "00";
  C("edttempofixo").Text = C("edttempoproporcional").Text = "0";
  for (const char* m : {"cbusar_no_painel", "cbcomunicar_cliente", "cbinformar_responsavel"})
    C(m).Checked = false;
  if (Chave) {
    TConsulta c(Tela.Dados().dbdados);
    auto& q = c.Abrir({"select * from statuspd where codigo=:codigo", {{"codigo", *Chave}}});
    if (!q.Eof()) {
      C("edtordemstatus").Text = q.FieldByName("ordem").AsString();
      C("edtdescricaostatus").Text = q.FieldByName("descricao").AsString();
      C("edttempofixo").Text = q.FieldByName("tempo_fixo").AsString();
      C("edttempoproporcional").Text = q.FieldByName("tempo_proporcional").AsString();
      C("cbusar_no_painel").Checked = TextoParaBool(q.FieldByName("usar_no_painel").AsString());
      C("cbcomunicar_cliente").Checked =
          TextoParaBool(q.FieldByName("comunicar_cliente").AsString());
      C("cbinformar_responsavel").Checked =
          TextoParaBool(q.FieldByName("informar_responsavel").AsString());
      for (const auto& p : kPaineis) {
        // A colour that does not read keeps the panel's default.
        const std::string cor = q.FieldByName(p.coluna).AsString();
        if (const auto valor = CorDoTexto(cor))
          C(p.painel).Text = C(p.placa).Text = TextoDaCor(*valor);
      }
    }
    q.Close();
  }
  Foco(PrimeiroCampo());
}

std::optional<std::int64_t> TAbaEtapas::Gravar(std::optional<std::int64_t> Chave) {
  if (T("edtdescricaostatus").empty()) {
    Recusa("Falta dados para salvar a etapa !");
    Foco("edtdescricaostatus");
    return std::nullopt;
  }
  TParametrosSQL valores = {
      {"ordem", T("edtordemstatus")},
      {"descricao", T("edtdescricaostatus")},
      {"usar_no_painel", Marcado("cbusar_no_painel")},
      {"comunicar_cliente", Marcado("cbcomunicar_cliente")},
      {"informar_responsavel", Marcado("cbinformar_responsavel")},
      {"tempo_fixo", std::int64_t{Inteiro("edttempofixo", "Tempo fixo (Min)")}},
      {"tempo_proporcional", std::int64_t{Inteiro("edttempoproporcional", "Tempo proporcional %")}},
  };
  for (const auto& p : kPaineis) {
    const auto valor = CorDoTexto(T(p.painel));
    valores.push_back({p.coluna, valor ? TextoDaCor(*valor) : std::string(p.padrao)});
  }
  std::int64_t chave = Chave.value_or(0);
  EmTransacao(Tela.Dados().dbdados, [&] {
    TConsulta c(Tela.Dados().dbdados);
    if (Chave) {
      std::string sql = "update statuspd set ";
      for (std::size_t i = 0; i < valores.size(); ++i)
        sql += (i ? "," : "") + valores[i].nome + "=:" + valores[i].nome;
      valores.push_back({"codigo", *Chave});
      c.Executar({sql + " where codigo=:codigo", valores});
    } else {
      const std::string cnpj = c.Texto({"select cnpj from sistema", {}});
      valores.push_back({"id", (cnpj + CarimboDeTempo(platform::Now())).substr(0, kTamanhoId)});
      std::string colunas, marcas;
      for (std::size_t i = 0; i < valores.size(); ++i) {
        colunas += (i ? "," : "") + valores[i].nome;
        marcas += (i ? ",:" : ":") + valores[i].nome;
      }
      c.Executar({"insert into statuspd(" + colunas + ") values(" + marcas + ")", valores});
      chave = UltimaChave(Tela.Dados().dbdados, "statuspd", "codigo");
    }
  });
  return chave;
}

void TAbaEtapas::ApagarLinha(std::int64_t Chave) {
  ExecutarEmTransacao(Tela.Dados().dbdados,
                      {"delete from statuspd where codigo=:codigo", {{"codigo", Chave}}});
}

}  // namespace app
