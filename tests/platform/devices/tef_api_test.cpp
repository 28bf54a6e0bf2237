#include <gtest/gtest.h>

#include <ctime>

#include "platform/devices/devices.h"
#include "tests/platform/devices/http_client.h"
#include "tests/support/temp_folder.h"

namespace {

using namespace platform;

class TefApiStandIn : public ::testing::Test {
 protected:
  TefApiStandIn() : dispositivos_(pasta_.Path(), Opcoes()) {
    auto& tef = dispositivos_.TEF();
    tef.Eventos.QuandoFinalizarOperacao = [this](const TBalcTEFResp& r) {
      eventos_.push_back("fim " + r.TextoEspecialOperador);
    };
    tef.Eventos.QuandoFinalizarTransacao = [this](const TBalcTEFResp& r, TBalcTEFStatusTransacao) {
      eventos_.push_back("confirmada " + r.NSU);
    };
    tef.Eventos.QuandoExibirMensagem = [this](const std::string& m, TBalcTEFTela, int) {
      eventos_.push_back("mensagem " + m);
    };
  }

  static TOpcoesDispositivos Opcoes() {
    TOpcoesDispositivos o;
    o.Relogio = [] { return devices_test::InstanteLocal(2026, 3, 15, 10, 20, 30); };
    return o;
  }

  bool Pagar(double reais, TBalcTEFTipoCartao cartao = TBalcTEFTipoCartao::Credito) {
    return dispositivos_.TEF().EfetuarPagamento(
        "17", static_cast<std::int64_t>(reais * 10000 + 0.5), TBalcTEFModalidadePagamento::Cartao,
        {cartao}, TBalcTEFModalidadeFinanciamento::AVista, 0, std::nullopt, "");
  }

  test_support::TempFolder pasta_;
  TDispositivos dispositivos_;
  std::vector<std::string> eventos_;
};

TEST_F(TefApiStandIn, ApprovesWithTheDefaultsCountingTheNsu) {
  auto& tef = dispositivos_.TEF();
  tef.Inicializar();
  dispositivos_.Executar({"tef", "approve"});
  ASSERT_TRUE(Pagar(12.34));
  const TBalcTEFResp primeira = tef.UltimaRespostaTEF();
  EXPECT_EQ(primeira.Header, "CRT");
  EXPECT_TRUE(primeira.Sucesso);
  EXPECT_TRUE(primeira.TransacaoAprovada);
  EXPECT_EQ(primeira.NSU, "000001");
  EXPECT_EQ(primeira.CodigoBandeiraPadrao, "VISA");
  EXPECT_EQ(primeira.Rede, "REDE");
  EXPECT_EQ(primeira.CodigoAutorizacaoTransacao, "123456");
  EXPECT_DOUBLE_EQ(primeira.ValorTotal, 12.34);
  EXPECT_EQ(primeira.DataHoraTransacaoLocal, "15/03/2026 10:20:30");
  EXPECT_EQ(primeira.ImagemComprovante2aVia, "VIA ESTABELECIMENTO NSU 000001");
  EXPECT_EQ(primeira.ImagemComprovante1aVia, "VIA CLIENTE NSU 000001");
  EXPECT_EQ(primeira.LeInformacao(PWINFO_REQNUM), "17");
  EXPECT_EQ(primeira.LeInformacao(PWINFO_PRODUCTNAME), "CREDITO");

  // Unscripted: approved with the defaults, the count going on.
  tef.DefinirParametroAdicional(PWINFO_FISCALREF, "NFCe-55");
  ASSERT_TRUE(Pagar(5.0, TBalcTEFTipoCartao::Debito));
  const TTEF_PAYGO_Resp segunda = RespostaPayGo(tef.UltimaRespostaTEF());
  EXPECT_EQ(segunda.idPaygo, "000002");
  EXPECT_EQ(segunda.statusTransaction, "APPROVED");
  EXPECT_EQ(segunda.value, "5.00");
  EXPECT_EQ(segunda.paymentType, "DEBITO");
  EXPECT_EQ(segunda.documentNumber, "NFCe-55");
  EXPECT_EQ(segunda.reducedShopPaymentReceipt, "VIA ESTABELECIMENTO NSU 000002");
  EXPECT_EQ(segunda.reducedCustomerPaymentReceipt, "VIA CLIENTE NSU 000002");
  EXPECT_EQ(segunda.transactionDateTime, "15/03/2026 10:20:30");

  EXPECT_EQ(tef.RespostasTEF().size(), 2u);
  EXPECT_EQ(tef.AcharTransacao("REDE", "000002", "000002"), 1);
  EXPECT_EQ(tef.AcharTransacao("REDE", "000009", "000009"), -1);
  EXPECT_EQ(eventos_[0], "mensagem TRANSACAO APROVADA");
  EXPECT_EQ(eventos_[1], "fim TRANSACAO APROVADA");
  EXPECT_EQ(eventos_[2], "confirmada 000001");

  const auto linhas = devices_test::LinhasDoArquivo((pasta_ / "tef.log").string());
  ASSERT_EQ(linhas.size(), 3u);
  EXPECT_EQ(linhas[0],
            "Inicializar CodEmpresa=\"\" CodFilial=\"\" CodTerminal=\"\" PortaPinPad=\"\"");
  EXPECT_EQ(linhas[1],
            "EfetuarPagamento IdentificadorTransacao=17 ValorPagto=12.3400 Modalidade=1 "
            "CartoesAceitos=1 Financiamento=1 Parcelas=0 DataPreDatado=\"\" DadosAdicionais=\"\"");
  EXPECT_EQ(linhas[2],
            "EfetuarPagamento IdentificadorTransacao=17 ValorPagto=5.0000 Modalidade=1 "
            "CartoesAceitos=2 Financiamento=1 Parcelas=0 DataPreDatado=\"\" DadosAdicionais=\"\" "
            "PWINFO_40=NFCe-55");
}

TEST_F(TefApiStandIn, TakesTheScriptedOutcomesInOrder) {
  auto& tef = dispositivos_.TEF();
  tef.Inicializar();
  dispositivos_.Executar(
      {"tef", "approve", "nsu=000777", "flag=MASTERCARD", "acquirer=CIELO", "auth=A1B2C3"});
  dispositivos_.Executar({"tef", "deny", "reason=\"SALDO INSUFICIENTE\""});
  dispositivos_.Executar({"tef", "timeout"});
  dispositivos_.Executar({"tef", "deny"});

  ASSERT_TRUE(Pagar(10.0));
  EXPECT_EQ(tef.UltimaRespostaTEF().NSU, "000777");
  EXPECT_EQ(tef.UltimaRespostaTEF().CodigoBandeiraPadrao, "MASTERCARD");
  EXPECT_EQ(tef.UltimaRespostaTEF().Rede, "CIELO");
  EXPECT_EQ(tef.UltimaRespostaTEF().CodigoAutorizacaoTransacao, "A1B2C3");
  EXPECT_EQ(tef.UltimaRespostaTEF().ImagemComprovante2aVia, "VIA ESTABELECIMENTO NSU 000777");

  struct TCaso {
    const char* texto;
  };
  for (const TCaso caso :
       {TCaso{"SALDO INSUFICIENTE"}, TCaso{kTEFTempoEsgotado}, TCaso{"TRANSACAO NEGADA"}}) {
    SCOPED_TRACE(caso.texto);
    EXPECT_FALSE(Pagar(10.0));
    const TBalcTEFResp& r = tef.UltimaRespostaTEF();
    EXPECT_FALSE(r.Sucesso);
    EXPECT_FALSE(r.TransacaoAprovada);
    EXPECT_EQ(r.TextoEspecialOperador, caso.texto);
    EXPECT_EQ(r.NSU, "");
    EXPECT_EQ(r.ImagemComprovante1aVia, "");
    const TTEF_PAYGO_Resp resp = RespostaPayGo(r);
    EXPECT_EQ(resp.statusTransaction, "REJECTED");
    EXPECT_EQ(resp.rejectionInfo, caso.texto);
  }
  // An explicit NSU leaves the count where it was.
  ASSERT_TRUE(Pagar(1.0));
  EXPECT_EQ(tef.UltimaRespostaTEF().NSU, "000001");
}

TEST_F(TefApiStandIn, CancelsAndRunsTheAdministrativeMenu) {
  auto& tef = dispositivos_.TEF();
  tef.Inicializar();
  ASSERT_TRUE(tef.CancelarTransacao("000001", "123456", "15/03/2026", 12.34, "", "CIELO"));
  EXPECT_EQ(tef.UltimaRespostaTEF().Header, "CNC");
  EXPECT_EQ(tef.UltimaRespostaTEF().Rede, "CIELO");
  EXPECT_EQ(tef.UltimaRespostaTEF().ImagemComprovante2aVia, "VIA ESTABELECIMENTO NSU 000001");
  dispositivos_.Executar({"tef", "deny"});
  EXPECT_FALSE(tef.CancelarTransacao("000001", "123456", "15/03/2026", 12.34, "", "CIELO"));
  ASSERT_TRUE(tef.EfetuarAdministrativa(TBalcTEFOperacao::tefopAdministrativo, ""));
  EXPECT_EQ(tef.UltimaRespostaTEF().Header, "ADM");
  tef.LimparRespostasTEF();
  EXPECT_TRUE(tef.RespostasTEF().empty());

  const auto linhas = devices_test::LinhasDoArquivo((pasta_ / "tef.log").string());
  ASSERT_GE(linhas.size(), 2u);
  EXPECT_EQ(linhas[1],
            "CancelarTransacao NSU=000001 CodigoAutorizacaoTransacao=123456 "
            "DataHoraTransacao=15/03/2026 Valor=12.34 CodigoFinalizacao=\"\" Rede=CIELO");
}

TEST_F(TefApiStandIn, OperatorCancelOnTheWaitEndsTheOperation) {
  auto& tef = dispositivos_.TEF();
  tef.Inicializar();
  dispositivos_.Executar({"tef", "approve", "nsu=000500"});
  tef.Eventos.QuandoEsperarOperacao = [](TBalcTEFAPIOperacaoAPI, bool& cancelar) {
    cancelar = true;
  };
  EXPECT_FALSE(Pagar(3.0));
  EXPECT_EQ(tef.UltimaRespostaTEF().TextoEspecialOperador, kTEFCanceladoOperador);
  // The outcome scripted for it is spent.
  tef.Eventos.QuandoEsperarOperacao = nullptr;
  EXPECT_TRUE(Pagar(3.0));
  EXPECT_EQ(tef.UltimaRespostaTEF().NSU, "000001");
}

TEST_F(TefApiStandIn, RefusesOperationsBeforeInitialising) {
  auto& tef = dispositivos_.TEF();
  dispositivos_.Executar({"tef", "deny"});
  try {
    Pagar(1.0);
    FAIL() << "no exception";
  } catch (const EDispositivoException& e) {
    EXPECT_STREQ(e.what(), kTEFNaoInicializado);
  }
  tef.Inicializar();
  // The refused call spent no script.
  EXPECT_FALSE(Pagar(1.0));
  tef.DesInicializar();
  EXPECT_FALSE(tef.Inicializado());

  TBalcTEFAPIIndisponivel programa;
  EXPECT_FALSE(programa.Inicializado());
  EXPECT_THROW(programa.Inicializar(), EDispositivoException);
  EXPECT_THROW(programa.CancelarTransacao("1", "2", "", 1.0, "", ""), EDispositivoException);
}

}  // namespace
