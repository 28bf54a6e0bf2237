#include "app/core/services/memory_datasets.h"

#include <map>

#include "engine/client/components/rovida_query.h"
#include "engine/client/components/rovida_session.h"
#include "engine/client/components/rovida_table.h"
#include "platform/balc_exception.h"

namespace app {

namespace {

constexpr const char* kMemoria = "Memory";

const std::map<std::string, std::string, std::less<>>& Definicoes() {
  static const std::map<std::string, std::string, std::less<>> definicoes = {
      {"tblpgto", "forma:S20,vencimento:D,valor:F,evento:I,documento:S20,descricao:S40,descevento:CS20,tpIntegra:I,CNPJ:S20,indPag:I,tBand:I,acrescimo_p:F,acrescimo_v:F,liquido:F,forma_nfe:I,desconto:F,valor_bruto:F,NSU:S40,rede:S30,nome_do_produto:S30,cAut:S10,e2e:S40"},
      {"tblvenda1", "venc:D,valor:F,acrescimo_p:F,acrescimo_v:F,liquido:F,forma:S20,evento:I,forma_nfe:I"},
      {"tblparcelas", "dup:S20,dup_banco:S20,venc:D,valor:F,forma:S20,vlnominal:F"},
      {"tblcr", "nro:I,data:D,documento:S20,valor:F,vencimento:D"},
      {"tblformasvale", "forma:S20"},
      {"tblformasgeral", "forma:S20,entrada:F,saida:F,total:F,vendas:F,outras:F"},
      {"tblresumoformas", "forma:S20,total:F"},
      {"tblresumoprodturno", "turno:I,data_abertura:D,hora_abertura:T,terminal:S20,valor:F"},
      {"tbllistavendedor", "codigo:I,nome:S40,comissao:F,vendas:F,vl_comissao:F"},
      {"tblcomplementos", "codigo:I,atalho:S3,descricao:S60,valor:F"},
      {"tblgrupocp", "qtde:I,descricao:S30"},
      {"tblaglutinar", "codigo:I,barra:S20,ref:S20,descricao:S80,un:S2,estoque:F,marca:S30,linha:S30"},
      {"tblmanifesto", "codigo:I,ref:S20,descricao:S60,un:S2,barra:S20,marca:S30,qtde:F,valor:F,vendas:F,saldo_fiscal:F"},
      {"tblretorno", "codigo:I,ref:S20,descricao:S60,un:S2,barra:S20,qtde:F,venda:F"},
      {"tbletiquetas", "barra:S20,descricao:S60,preco:S20,un:S2,ref:S20"},
      {"tblhistncm", "ncm:S10,cest:S10,qtde_vendas:F,qtde_unidades:F,operacao:I,descricao_operacao:S20"},
      {"tblhisttrib", "barra:S20,uf_origem:S2,uf_destino:S2,mva:F,icms:F,reducao:F,ncm:S8,cest:S7,pST:F,vBCSTRet:F,qtde:I"},
      {"tblncm", "cf:S10,ibpt_aliq_est:F,ibpt_aliq_fed:F,ibpt_aliq_mun:F"},
      {"tblbalanco", "codigo:I,descricao:S60,un:S2,qtde:F,custo:F,venda:F,descontos:F,qtde_periodo:F,custo_periodo:F,venda_periodo:F,desconto_periodo:F"},
      {"tblagenda", "numero:I,codigo_status:I,descricao:S30,data_programada:D,hora_programada:T,data_para_entregar:D,hora_para_entregar:T,data_pedido:D,hora_pedido:T,cor_etapa_letra:S20,cor_etapa_fundo:S20,cor_atraso_letra:S20,cor_atraso_fundo:S20"},
      {"tblcartaoprevenda", "numero:I,codigo_barras:S20,imagem_qrcode:G"},
      {"tblterminal", "pasta:S100,modelo:I"},
      {"tblconfigbalanca", "pasta:S100,modelo:I"},
  };
  return definicoes;
}

const char* TipoSQL(const TCampoMemoria& c) {
  switch (c.tipo) {
    case TTipoCampoMemoria::Inteiro: return "INTEGER";
    case TTipoCampoMemoria::Real: return "FLOAT";
    case TTipoCampoMemoria::Data: return "DATE";
    case TTipoCampoMemoria::Hora: return "TIME";
    case TTipoCampoMemoria::Logico: return "BOOLEAN";
    case TTipoCampoMemoria::Imagem: return "GRAPHIC";
    case TTipoCampoMemoria::Texto: break;
  }
  return "VARCHAR";
}

}  // namespace

std::vector<TCampoMemoria> CamposDeTexto(std::string_view definicao) {
  std::vector<TCampoMemoria> campos;
  while (!definicao.empty()) {
    const auto fim = definicao.find(',');
    const std::string_view item = definicao.substr(0, fim);
    const auto dois_pontos = item.find(':');
    TCampoMemoria c;
    c.nome = std::string(item.substr(0, dois_pontos));
    std::string_view codigo = item.substr(dois_pontos + 1);
    if (!codigo.empty() && codigo.front() == 'C') {
      c.calculado = true;
      codigo.remove_prefix(1);
    }
    switch (codigo.empty() ? 'S' : codigo.front()) {
      case 'I': c.tipo = TTipoCampoMemoria::Inteiro; break;
      case 'F': c.tipo = TTipoCampoMemoria::Real; break;
      case 'D': c.tipo = TTipoCampoMemoria::Data; break;
      case 'T': c.tipo = TTipoCampoMemoria::Hora; break;
      case 'B': c.tipo = TTipoCampoMemoria::Logico; break;
      case 'G': c.tipo = TTipoCampoMemoria::Imagem; break;
      default:
        c.tipo = TTipoCampoMemoria::Texto;
        c.tamanho = codigo.size() > 1 ? std::stoi(std::string(codigo.substr(1))) : 20;
    }
    campos.push_back(c);
    definicao = fim == std::string_view::npos ? std::string_view() : definicao.substr(fim + 1);
  }
  return campos;
}

const std::vector<TCampoMemoria>& CamposDoDataSet(std::string_view nome) {
  static std::map<std::string, std::vector<TCampoMemoria>, std::less<>> cache = [] {
    std::map<std::string, std::vector<TCampoMemoria>, std::less<>> m;
    for (const auto& [n, d] : Definicoes()) m.emplace(n, CamposDeTexto(d));
    m.emplace("tblconf_nf", CamposConfNF());
    m.emplace("tbletiquetadora", CamposEtiquetadora());
    return m;
  }();
  const auto i = cache.find(nome);
  if (i == cache.end()) throw platform::EBalcException("Conjunto de dados desconhecido: " + std::string(nome));
  return i->second;
}

const std::vector<TCampoMemoria>& CamposConfNF() {
  static const auto campos = CamposDeTexto(
      "AguardarConsultaRet:I,AjustaAguardaConsultaRet:B,IntervaloTentativas:I,Tentativas:I,TimeOut:I,"
      "SSLCryptLib:I,SSLHttpLib:I,SSLLib:I,SSLXmlSignLib:I,retentativas:I");
  return campos;
}

const std::vector<TCampoMemoria>& CamposEtiquetadora() {
  static const auto campos = CamposDeTexto("etq_impressora_porta:S100,etq_impressora_modelo:I,etq_etiqueta_modelo:I");
  return campos;
}

void ApagarTabelaMemoria(const std::string& nome) {
  rovida::TROVIDATable tabela;
  tabela.SetDatabaseName(kMemoria);
  tabela.SetTableName(nome);
  if (tabela.Exists()) tabela.DeleteTable();
}

std::unique_ptr<rovida::TROVIDATable> CriarTabelaMemoria(const std::string& nome,
                                                         const std::vector<TCampoMemoria>& campos) {
  ApagarTabelaMemoria(nome);
  std::string sql = "CREATE TABLE \"" + nome + "\" (";
  bool primeiro = true;
  for (const auto& c : campos) {
    if (c.calculado) continue;
    if (!primeiro) sql += ", ";
    primeiro = false;
    sql += "\"" + c.nome + "\" " + TipoSQL(c);
    if (c.tipo == TTipoCampoMemoria::Texto) sql += "(" + std::to_string(c.tamanho) + ")";
  }
  sql += ")";
  rovida::TROVIDAQuery criar;
  criar.SetDatabaseName(kMemoria);
  criar.SetSQLText(sql);
  criar.ExecSQL();
  auto tabela = std::make_unique<rovida::TROVIDATable>();
  tabela->SetDatabaseName(kMemoria);
  tabela->SetTableName(nome);
  tabela->Open();
  return tabela;
}

}  // namespace app
