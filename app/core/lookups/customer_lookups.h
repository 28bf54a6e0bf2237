// Customers, municipalities, users and payment forms found for the sale
// screen and the registers, and the customer of the sale in progress
// (customer 1 "CONSUMIDOR" stands for an unnamed customer). The customer
// pickers and the company look-up screens belong to the customer screens:
// they come in as functions.
#pragma once

#include <functional>
#include <string>

#include "app/core/base/app_records.h"

namespace app {

class Tdm;

// The main form's fields of the sale that these helpers read and set.
struct TVendaCliente {
  TCadastro_cliente Venda_cliente;
  int Terminal_Tipo_de_Movimento = 0;  // 3 = order
  int Venda_Endereco_entrega = 0;      // delivery address chosen for the sale
  double Terminal_Vl_Frete = 0;        // delivery fee
  std::string status_cliente;          // the customer label
};

// What a customer picker is asked ...
struct TPedidoCliente {
  bool consulta_pedidos = false;  // the consultation screen of orders, else the customer search
  int codigo = 0;                 // the current customer, 0 for the unnamed one
  std::string filtro;
  std::string ordenacao;
};
// ... and what it answers besides leaving `tblcli` on the chosen customer.
struct TRespostaCliente {
  int Venda_Endereco_entrega = 0;
  double Venda_Taxa_entrega = 0;
};

// The company data a CNPJ look-up screen returns (empty name: not found).
struct TDadosEmpresa {
  std::string cnpj, ie, nome, fantasia, endereco, numero, complemento, bairro, cep, cidade, uf, fone, email;
};

struct TTelasCliente {
  std::function<TRespostaCliente(const TPedidoCliente&)> EscolheCliente;
  // Receita: the CNPJ formatted; SEFAZ: the number and the state.
  std::function<TDadosEmpresa(const std::string& cnpj)> ConsultaReceita;
  std::function<TDadosEmpresa(const std::string& cnpj, const std::string& uf)> ConsultaSefaz;
  std::function<void(int cliente, int endereco)> ConfirmaTeleEntrega;
  // The movement-type label and the sale total of the main form.
  std::function<void()> AtualizaVenda;
};

class TBuscasCliente {
 public:
  explicit TBuscasCliente(Tdm& dm, TTelasCliente telas = {});

  // `tblcli` unfiltered on its primary index, on the customer.
  bool LocalizaCliente(int codigo);
  // The tax number as typed, else its digits, else its digits as a
  // punctuated CNPJ.
  bool LocalizaClientePorCNPJ(const std::string& documento);
  // More than one municipality of that name.
  bool CidadeHomonima(const std::string& nome);
  // The IBGE code of the municipality (accents removed, upper case);
  // -1 when none.
  int CodigoIBGECidade(const std::string& nome, const std::string& uf);
  std::string NomeUsuario(int codigo);
  // The payment event of the form (0 when empty); -1 for an unknown form.
  int EventoDaForma(const std::string& descricao);

  // The customer of the sale.
  void LimpaClienteVenda(TVendaCliente& venda);
  void CarregaClienteVenda(TVendaCliente& venda);
  void SelecionaClienteVenda(TVendaCliente& venda, const std::string& filtro, const std::string& ordenacao);
  void ConfirmaTeleEntrega(int cliente, int endereco);
  void ConsultaCNPJReceita(const std::string& documento, TCadastro_cliente& cliente);
  void ConsultaCNPJSefaz(const std::string& documento, const std::string& uf, TCadastro_cliente& cliente);

  // Unsettled debits less their discounts less credits.
  double SaldoEmAberto(int codigo);

 private:
  Tdm& dm_;
  TTelasCliente telas_;
};

// "Cliente : " + tax number + " - " + name.
std::string RotuloCliente(const TCadastro_cliente& cliente);

}  // namespace app
