#include "app/core/startup/default_data.h"

#include <algorithm>
#include <cctype>

#include "app/core/base/number_formats.h"
#include "app/core/data/shop_schema.h"
#include "app/core/dialogs/dialog_service.h"
#include "app/core/dialogs/message_dialogs.h"
#include "app/core/services/script_transaction.h"
#include "app/core/startup/access_codes.h"
#include "app/core/startup/shop_query.h"
#include "app/core/startup/user_passwords.h"
#include "engine/client/components/rovida_table.h"

namespace app {

namespace {

struct TFormaPadrao {
  const char* atalho;
  const char* descricao;
  int forma_nfce;
  int evento;
  const char* ordem_touch;  // null: none
  const char* imagem;       // null: none
};

// "OUTRAS" is "Outro" (17) with no event (6): older databases carried 11
// and 5, which are a bank deposit and the local payment agent.
constexpr TFormaPadrao kFormas[] = {
    {"D", "DINHEIRO", 0, 0, "1", "dinheiro.bmp"},
    {"T", "CARTAO DE DEBITO", 3, 0, "2", "c_debito.bmp"},
    {"O", "CARTAO DE CREDITO", 2, 0, "3", "c_credito.bmp"},
    {"A", "VALE ALIMENTACAO", 5, 0, "4", "valiment.bmp"},
    {"R", "VALE REFEICAO", 6, 0, "5", "vrefeica.bmp"},
    {"V", "CONVENIO", 4, 2, nullptr, nullptr},
    {"U", "OUTRAS", 17, 6, nullptr, nullptr},
};

struct TPadraoFiscal {
  const char* coluna;
  const char* valor;
};

constexpr TPadraoFiscal kPadroesFiscais[] = {
    {"NFCe_CFOP_Com_ST", "405"},           {"NFCe_CSOSN_Com_ST", "500"},
    {"NFCe_CFOP_Sem_ST", "102"},           {"NFCe_CSOSN_Sem_ST", "102"},
    {"NFCe_CFOP_Produtos_Com_ANP", "656"}, {"NFCe_CSOSN_Produtos_Com_ANP", "500"},
};

std::string Imagem(const std::string& Pasta, const char* Nome) {
  return Pasta.empty() || Pasta.back() == '/' ? Pasta + Nome : Pasta + "/" + Nome;
}

std::string Normalizada(std::string Texto) {
  const auto b = Texto.find_first_not_of(' ');
  const auto e = Texto.find_last_not_of(' ');
  Texto = b == std::string::npos ? std::string() : Texto.substr(b, e - b + 1);
  std::transform(Texto.begin(), Texto.end(), Texto.begin(),
                 [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  return Texto;
}

class TSeeding {
 public:
  TSeeding(Tdm& Dados, const std::string& Pasta) : FDados(Dados), FPasta(Pasta), FBanco(Dados.dbdados) {}

  void Linhas();
  void Mascara();
  void Formas();
  void Impressoras();
  void Fiscais();
  void Limites();
  void PrimeiroUsuario();
  void Acessos();

  TDadosPadraoRelatorio Relatorio;

 private:
  // The items of recorded sales are keyed by their item alone (a shop
  // made before the key took the sale too).
  bool ChaveSoDoItem() {
    rovida::TROVIDATable tabela;
    tabela.SetSessionName(FDados.dbdados.SessionName());
    tabela.SetDatabaseName(FDados.dbdados.DatabaseName());
    tabela.SetTableName("cupom1");
    tabela.FieldDefs().Update();
    tabela.IndexDefs().Update();
    for (int i = 0; i < tabela.IndexDefs().Count(); ++i)
      if (NameKey(tabela.IndexDefs().Items(i).Fields()) == NameKey("item")) return true;
    return false;
  }
  void Gravar(const TComandoSQL& Comando) {
    EmTransacao(FDados.dbdados, [&] { FBanco.Executar(Comando); });
  }
  Tdm& FDados;
  std::string FPasta;
  TConsulta FBanco;
};

// Columns that older databases declared too narrow for what is now kept
// in them: password hashes, and picture paths under any working folder.
struct TColunaLarga {
  const char* tabela;
  const char* coluna;
  int tamanho;
};
constexpr TColunaLarga kColunasLargas[] = {
    {"usuarios", "senha", kTamanhoColunaSenha},
    {"formas", "arquivo_imagem", 255},
    // The customer's search text: names, address, tax numbers, e-mails and
    // the telephones of its contacts (the engine's widest text).
    {"cliente", "dados", 512},
    // A delivery address's identifier: the company's CNPJ and a time stamp.
    {"cli2", "id", 40},
    // A write-off row's identifier: five figures and a stamp to the
    // millisecond.
    {"perdas", "id", 22},
};

// Indexes the customer lists order by, which older databases lack.
constexpr const char* kIndicesNovos[] = {
    "CREATE INDEX IF NOT EXISTS \"nome\" ON \"cliente\" (\"nome\")",
    "CREATE INDEX IF NOT EXISTS \"cnpj\" ON \"cliente\" (\"cnpj\")",
    "CREATE INDEX IF NOT EXISTS \"endereco\" ON \"cliente\" (\"endereco\")",
};

// `sistema` and `confignf` hold one row each; a new database gets them.
void TSeeding::Linhas() {
  for (const auto& c : kColunasLargas) {
    auto& q = FBanco.Abrir({std::string("select ") + c.coluna + " from " + c.tabela + " where 1=0", {}});
    const int tamanho = q.FieldByName(c.coluna).Size();
    q.Close();
    if (tamanho >= c.tamanho) continue;
    FBanco.Executar({std::string("ALTER TABLE ") + c.tabela + " REDEFINE " + c.coluna + " VARCHAR(" +
                         std::to_string(c.tamanho) + ")",
                     {}});
    Relatorio.Passos.push_back(std::string(c.tabela) + "." + c.coluna);
  }
  // An item of a recorded sale is named by the sale's number followed by
  // its position, which two sales can share (item 12 of sale 3 and item 2
  // of sale 31): the key of the items is the sale and the item together.
  if (ChaveSoDoItem()) {
    FBanco.Executar({"ALTER TABLE cupom1 REDEFINE PRIMARY KEY (\"numero\",\"item\")", {}});
    Relatorio.Passos.push_back("cupom1.item");
  }
  for (const char* indice : kIndicesNovos) {
    try {
      FBanco.Executar({indice, {}});
    } catch (const std::exception&) {
      // A table another workstation holds gets its index at a later start;
      // the lists order by code meanwhile.
    }
  }
  if (!FBanco.Existe({"select * from sistema", {}})) {
    Gravar({"insert into sistema (PEDIR_SENHA) values (false)", {}});
    Relatorio.Passos.push_back("sistema");
  }
  if (!FBanco.Existe({"select * from confignf", {}})) {
    Gravar({"insert into confignf (operacao) values (0)", {}});
    Relatorio.Passos.push_back("confignf");
  }
}

void TSeeding::Mascara() {
  Relatorio.MascaraBalanca = FBanco.Texto({"select balanca_mascara_leitura from sistema", {}});
  if (!Relatorio.MascaraBalanca.empty()) return;
  Gravar({std::string("update sistema set balanca_mascara_leitura='") + kMascaraBalanca + "';", {}});
  Relatorio.MascaraBalanca = kMascaraBalanca;
  Relatorio.Passos.push_back("balanca_mascara_leitura");
}

void TSeeding::Formas() {
  if (!FBanco.Existe({"select descricao from formas", {}})) {
    EmTransacao(FDados.dbdados, [&] {
      for (const auto& f : kFormas) {
        TParametrosSQL valores{{"atalho", std::string(f.atalho)},
                               {"descricao", std::string(f.descricao)},
                               {"forma_nfce", std::int64_t{f.forma_nfce}},
                               {"evento", std::int64_t{f.evento}}};
        valores.push_back({"ordem", f.ordem_touch ? TValorSQL(std::string(f.ordem_touch)) : TValorSQL(TNuloSQL{})});
        valores.push_back(
            {"imagem", f.imagem ? TValorSQL(Imagem(FPasta, f.imagem)) : TValorSQL(TNuloSQL{})});
        FBanco.Executar({"insert into formas (atalho,descricao,forma_nfce,evento,ordem_touch,arquivo_imagem) "
                         "values (:atalho,:descricao,:forma_nfce,:evento,:ordem,:imagem)",
                         std::move(valores)});
      }
    });
    Relatorio.Passos.push_back("formas");
    return;
  }
  if (FBanco.Existe({"select codigo,ordem_touch from formas where ordem_touch is not null", {}})) return;
  // A database from before the touch screen: every form gets its code as
  // its button order, and the known forms their pictures.
  Gravar({"update formas set ordem_touch=cast(codigo as char(2)) where ordem_touch is null", {}});
  std::vector<std::pair<std::int64_t, std::string>> imagens;
  auto& q = FBanco.Abrir({"select codigo,descricao,arquivo_imagem from formas", {}});
  for (; !q.Eof(); q.Next()) {
    if (!q.FieldByName("arquivo_imagem").IsNull() && !q.FieldByName("arquivo_imagem").AsString().empty()) continue;
    const std::string descricao = Normalizada(q.FieldByName("descricao").AsString());
    for (const auto& f : kFormas)
      if (f.imagem != nullptr && descricao == f.descricao)
        imagens.emplace_back(q.FieldByName("codigo").AsInteger(), Imagem(FPasta, f.imagem));
  }
  q.Close();
  for (const auto& [codigo, imagem] : imagens)
    Gravar({"update formas set arquivo_imagem=:imagem where codigo=:codigo", {{"imagem", imagem}, {"codigo", codigo}}});
  Relatorio.Passos.push_back("formas.ordem_touch");
}

void TSeeding::Impressoras() {
  TConsulta local(FDados.dblocal);
  local.Executar({"update iescpos set largura=48 where largura is null;"
                  "update iescpos set largura_comprimido=48 where largura_comprimido is null;",
                  {}});
}

void TSeeding::Fiscais() {
  std::vector<const TPadraoFiscal*> vazios;
  for (const auto& p : kPadroesFiscais)
    if (FBanco.Texto({std::string("select ") + p.coluna + " from confignf", {}}).empty()) vazios.push_back(&p);
  if (vazios.empty()) return;
  EmTransacao(FDados.dbdados, [&] {
    for (const auto* p : vazios)
      FBanco.Executar({std::string("update confignf set ") + p->coluna + "=:valor", {{"valor", std::string(p->valor)}}});
  });
  Relatorio.Passos.push_back("confignf.NFCe");
}

void TSeeding::Limites() {
  const double prod = TextoParaValor(FBanco.Texto({"select vl_max_prod from confignf", {}}));
  const double venda = TextoParaValor(FBanco.Texto({"select vl_max_venda from confignf", {}}));
  if (prod != 0 && venda != 0) return;
  Gravar({"update confignf set vl_max_prod=9999999,vl_max_venda=9999999", {}});
  Relatorio.Passos.push_back("confignf.vl_max");
}

// The first user has no password of its own: the first start asks for one.
void TSeeding::PrimeiroUsuario() {
  if (FBanco.Existe({"select codigo from usuarios", {}})) return;
  std::string senha;
  for (;;) {
    TDialogAnswer resposta = Dialogs().Show({.Form = kFormSenhaInicial,
                                             .Texts = {"Senha do usuário ADMIN", "ADMINISTRADOR"},
                                             .Values = {{"usuario", "ADMIN"}}});
    if (!resposta.Confirmed) return;  // asked again at the next start
    senha = resposta.Value("senha");
    if (!senha.empty() && senha == resposta.Value("confirmacao")) break;
    Bipe();
    Alerta(senha.empty() ? "Informe a senha !" : "As senhas não conferem !", 0);
  }
  EmTransacao(FDados.dbdados, [&] {
    FBanco.Executar({"insert into usuarios (nome,usuario,senha) values (:nome,:usuario,:senha)",
                     {{"nome", std::string("ADMINISTRADOR")}, {"usuario", std::string("ADMIN")},
                      {"senha", HashDaSenha(senha)}}});
    FBanco.Executar({"update sistema set PEDIR_SENHA=false", {}});
  });
  Relatorio.PrimeiroUsuarioCriado = true;
  Relatorio.Passos.push_back("usuarios");
}

void TSeeding::Acessos() {
  std::vector<int> existentes;
  auto& q = FBanco.Abrir({"select codigo from acessos", {}});
  for (; !q.Eof(); q.Next())
    if (!q.FieldByName("codigo").IsNull()) existentes.push_back(q.FieldByName("codigo").AsInteger());
  q.Close();
  std::vector<const TCodigoAcesso*> faltam;
  for (const auto& a : CatalogoDeAcessos())
    if (std::find(existentes.begin(), existentes.end(), a.codigo) == existentes.end()) faltam.push_back(&a);
  if (faltam.empty()) return;
  EmTransacao(FDados.dbdados, [&] {
    for (const auto* a : faltam)
      FBanco.Executar({"insert into acessos values(:codigo,:descricao)",
                       {{"codigo", std::int64_t{a->codigo}}, {"descricao", std::string(a->descricao)}}});
  });
  Relatorio.Passos.push_back("acessos " + std::to_string(faltam.size()));
}

}  // namespace

TDadosPadraoRelatorio Atualizar_Dados_Padrao(Tdm& Dados, const std::string& PastaTrabalho) {
  TSeeding seeding(Dados, PastaTrabalho);
  seeding.Linhas();
  seeding.Mascara();
  seeding.Formas();
  seeding.Impressoras();
  seeding.Fiscais();
  seeding.Limites();
  seeding.PrimeiroUsuario();
  seeding.Acessos();
  return seeding.Relatorio;
}

}  // namespace app
