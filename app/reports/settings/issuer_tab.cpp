// "Identificação do emitente".
#include "app/core/base/certificate_routines.h"
#include "app/core/base/text_shaping.h"
#include "app/core/data/data_module.h"
#include "app/core/dialogs/message_dialogs.h"
#include "app/core/files/file_dialogs.h"
#include "app/core/forms/keys.h"
#include "app/core/lookups/filter_text.h"
#include "app/core/lookups/latin_text.h"
#include "app/core/pickers/table_picker.h"
#include "app/core/startup/shop_query.h"
#include "app/reports/settings/settings_screen.h"
#include "app/reports/settings/settings_tabs.h"
#include "engine/client/components/rovida_table.h"

namespace app {

namespace {

TCampoConfig Identidade(std::string Controle, std::string Rotulo, TTabelaConfig Tabela,
                        std::string Coluna, int Limite, TFiltro Filtro = TFiltro::TextoSQL,
                        bool Maiusculas = false) {
  TCampoConfig c = Texto(std::move(Controle), std::move(Rotulo), Tabela, std::move(Coluna), Limite,
                         Filtro, Maiusculas);
  c.Familia = TFamilia::Identidade;
  return c;
}

TDefinicaoPicker DefinicaoCidades() {
  return {"Tfrmbuscacidades",
          "Pesquisa municípios",
          {{"Cidade", "cidade"}, {"UF", "uf"}},
          "cidade='*****'"};
}

}  // namespace

TAbaEmitente::TAbaEmitente(Tfrmconfigdados& Tela)
    : TAbaConfig(Tela, "Identificação do emitente", "pgc") {
  Campos = {
      Rotulo("lbdadosemitente", "Dados do emitente"),
      Identidade("edtfantasia", "Nome fantasia", cfgS, "fantasia", 60),
      Identidade("edtrazao", "Razão social", cfgS, "razao", 100),
      Identidade("edtcnpj", "CNPJ", cfgS, "cnpj", 20),
      Identidade("edtie", "Insc. Estadual", cfgS, "ie", 20),
      Identidade("edtendereco", "Endereço", cfgS, "endereco", 60),
      Identidade("edtnro", "Numero", cfgS, "nro", 6, TFiltro::Inteiro, true),
      Identidade("edtcomplemento", "Complemento", cfgS, "complemento", 15, TFiltro::TextoSQL, true),
      Identidade("edtbairro", "Bairro", cfgS, "bairro", 30),
      Identidade("edtcidade", "Cidade", cfgS, "cidade", 30, TFiltro::Cidade),
      Botao("btbuscacidade", "..."),
      Identidade("edtuf", "UF", cfgS, "uf", 2, TFiltro::TextoSQL, true),
      Identidade("edtcep", "CEP", cfgS, "cep", 9),
      Identidade("edtfone", "Telefone", cfgS, "telefone", 0),
      Identidade("edtemail", "Email", cfgS, "email", 0),
      Identidade("edtcnpj_contador", "CNPJ / CPF da contabilidade", cfgS, "autXML_CNPJCPF", 20),
      Lista("cbmodalidade", "Modalidade", cfgN, "modalidade", {"Simples", "Geral"}),
      Identidade("edtserie_certificado_nfe",
                 "Número de série / Pasta do Certificado digital para assinar NFCe", cfgN, "serie",
                 100),
      Botao("btbuscacertpfx", ""),
      Botao("btcertificadonfe", "Selecionar certificado para assinar NFCe"),
      Identidade("edtsenha", "Senha.", cfgN, "senha", 20),
      Rotulo("lbsenhacertificado",
             "A senha do certificado é necessário para certificado A1 em arquivo. Se o certificado "
             "for A1 "
             "instalado no navegador não é necessário especificar a senha."),
      Identidade("edttoken", "CSC (Codigo de Segurança do Contribuinte)", cfgN, "nfce_token", 50),
      Identidade("edtidtoken", "ID CSC", cfgN, "nfce_id_token", 6),
      Rotulo("memocsc",
             "CSC - Código de Segurança do Contribuinte - Fornecido pela SEFAZ. Contacte sua "
             "contabilidade ou "
             "acesse o site da SEFAZ para \nobte-lo. ID CSC é o identificador de 6 dígitos para o "
             "CSC."),
      Botao("btsalvar", "&Salvar"),
      Botao("btvolta", "ESC - Cancelar"),
  };
  BotaoSalvar = "btsalvar";
}

void TAbaEmitente::Ligar() {
  C("btcertificadonfe").OnClick = [this] { btcertificadonfeClick(); };
  C("btbuscacertpfx").OnClick = [this] { btbuscacertpfxClick(); };
  C("btbuscacidade").OnClick = [this] { btbuscacidadeClick(); };
  auto familia = std::move(C("edtcidade").OnKeyDown);
  C("edtcidade").OnKeyDown = [this, familia](int& Key, TShiftState Estado) {
    if (Key == vk::Return) {
      Key = 0;
      edtcidadeEnter();
      return;
    }
    if (familia) familia(Key, Estado);
  };
}

void TAbaEmitente::Carregar() {
  CarregarCampos();
  if (Posicao("cbmodalidade") < 0) Seleciona("cbmodalidade", 0);
  Foco("edtfantasia");
}

void TAbaEmitente::Salvar() {
  if (Posicao("cbmodalidade") < 0) Seleciona("cbmodalidade", 0);
  TGravacaoConfig gravacao;
  ColetarCampos(gravacao);
  Armazem.Gravar(gravacao);
  // The vendor's participant register, when the vendor services are on.
  if (Tela.Ligacoes().CadastroParticipante) {
    const TLinhaConfig s =
        Armazem.Ler(cfgS, {"cnpj", "razao", "fantasia", "endereco", "nro", "complemento", "bairro",
                           "cidade", "uf", "cep", "telefone", "ie"});
    TCadastro_cliente cadastro;
    cadastro.cnpj = s.at("cnpj");
    cadastro.nome = s.at("razao");
    cadastro.fantasia = s.at("fantasia");
    cadastro.endereco = s.at("endereco");
    cadastro.numero = s.at("nro");
    cadastro.complemento = s.at("complemento");
    cadastro.bairro = s.at("bairro");
    cadastro.cidade = s.at("cidade");
    cadastro.uf = s.at("uf");
    cadastro.cep = s.at("cep");
    cadastro.fone = s.at("telefone");
    cadastro.ie = s.at("ie");
    const std::string codigo = Tela.Ligacoes().CadastroParticipante(cadastro);
    if (!codigo.empty()) {
      TGravacaoConfig g;
      g.Definir(cfgS, "codigo", std::int64_t{InteiroDoTexto(codigo)});
      Armazem.Gravar(g);
    }
  }
  Tela.MostrarAba(Tela.pgc, "Configurações gerais");
}

void TAbaEmitente::btcertificadonfeClick() {
  C("edtserie_certificado_nfe").Text = SelecionaCertificado(SegredoDigitado(*Campo("edtsenha")));
}

void TAbaEmitente::btbuscacertpfxClick() {
  const std::string arquivo = SelecionaArquivoAbrir();
  if (!arquivo.empty()) C("edtserie_certificado_nfe").Text = arquivo;
}

bool TAbaEmitente::EscolheCidade(const std::string& Filtro) {
  rovida::TROVIDATable* cidades = Tela.Dados().Table("tblcidades");
  if (cidades == nullptr) return false;
  TPickerTabela picker(*cidades, DefinicaoCidades(), Filtro);
  picker.Executar();
  if (!cidades->Active() || cidades->Eof() || cidades->FieldByName("cidade").AsString().empty())
    return false;
  C("edtcidade").Text = cidades->FieldByName("cidade").AsString();
  C("edtuf").Text = cidades->FieldByName("uf").AsString();
  return true;
}

void TAbaEmitente::btbuscacidadeClick() { EscolheCidade({}); }

void TAbaEmitente::edtcidadeEnter() {
  const std::string digitado = T("edtcidade");
  bool achou = false;
  if (digitado.empty()) {
    achou = EscolheCidade({});
  } else {
    TConsulta consulta(Tela.Dados().dbdados);
    auto& q = consulta.Abrir({"select cidade,uf from cidades where cidade like :cidade",
                              {{"cidade", RemoveAcentos(digitado) + "%"}}});
    std::vector<std::pair<std::string, std::string>> achadas;
    for (; !q.Eof() && achadas.size() < 2; q.Next())
      achadas.emplace_back(q.FieldByName("cidade").AsString(), q.FieldByName("uf").AsString());
    q.Close();
    if (achadas.size() == 1) {
      C("edtcidade").Text = achadas[0].first;
      C("edtuf").Text = achadas[0].second;
      achou = true;
    } else if (achadas.size() > 1) {
      // Namesakes of different states: the operator chooses.
      achou = EscolheCidade("cidade=" + LiteralFiltro(MaiusculasLatinas(digitado)));
    }
  }
  if (!achou) {
    Bipe();
    Alerta("A cidade informada é inválida !", 0);
  }
}

}  // namespace app
