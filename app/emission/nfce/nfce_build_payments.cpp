// The payments of an NFC-e from the sale's cupom2 rows: the fiscal means
// of each form, the integrated card and PIX data and the PIX identifiers.
#include <array>
#include <string>

#include "app/core/data/data_module.h"
#include "app/emission/nfce/nfce_build_values.h"
#include "app/emission/nfce/nfce_emitter.h"
#include "fiscal/services/balc_nfe.h"
#include "fiscal/services/documents/notas_fiscais.h"

namespace app {

namespace {

// The tax numbers of the PIX providers, by `path.pix_psp_atual`.
constexpr std::array<const char*, 17> kCNPJProvedoresPIX = {
    "37422117000173", "00000000000191", "60701190000104", "90400888000142", "01181521000155",
    "02038232000164", "08561701000101", "09089356000207", "60746948000112", "00641418000188",
    "00416968000101", "05463212000129", "57040040000184", "01027058000191", "10573521000191",
    "44815065000160", "92702067000196"};

}  // namespace

int TEmissorNFCe::CodigoFormaPagamentoNFCe(const std::string& descricao) {
  const auto forma = LerLinhaNFCe(
      dm_.dbdados, {"select forma_nfce from formas where descricao=:d", {{"d", descricao}}});
  const int codigo = forma ? forma->Inteiro("forma_nfce") : 0;
  return codigo >= 1 && codigo <= 21 ? codigo : 0;
}

void TEmissorNFCe::MontarPagamentos(const TLinhaNFCe& path) {
  fiscal::TNFe& nota = Nota();
  pix_ids_.clear();
  pix_nao_integrado_ = false;
  const auto pagamentos = LerLinhasNFCe(
      dm_.dbdados, {"select * from cupom2 where numero=:n", {{"n", std::int64_t{venda_}}}});
  for (const auto& linha : pagamentos) {
    auto& pag = nota.pag.New();
    // 1. Integration.
    switch (linha.Inteiro("tpIntegra")) {
      case 1: pag.tpIntegra = fiscal::TtpIntegra::tiPagIntegrado; break;
      case 2: pag.tpIntegra = fiscal::TtpIntegra::tiPagNaoIntegrado; break;
      default: pag.tpIntegra = fiscal::TtpIntegra::tiNaoInformado; break;
    }
    // 2. The fiscal means.
    const std::string forma = linha.Texto("forma");
    pag.tPag = static_cast<fiscal::TdocFormaPagamento>(CodigoFormaPagamentoNFCe(forma));
    const bool integrado = pag.tpIntegra == fiscal::TtpIntegra::tiPagIntegrado;
    const bool instantaneo = pag.tPag == fiscal::TdocFormaPagamento::fpPagamentoInstantaneo;
    // 3. The PIX identifiers (at most five).
    if (integrado && instantaneo && linha.Inteiro("evento") == 8 && pix_ids_.size() < 5)
      pix_ids_.push_back(!linha.Nulo("E2E") ? linha.Texto("E2E") : linha.Texto("NSU"));
    if (instantaneo && !integrado) pix_nao_integrado_ = true;
    // 4. Amount and authorisation.
    pag.vPag = MoedaNFCe(linha.Numero2("liquido"));
    pag.cAut = linha.Texto("cAut");
    if (integrado) pag.CNPJ = ParteNumericaNFCe(linha.Texto("CNPJ"));
    // 5. An integrated PIX without its code and institution.
    if (integrado && instantaneo && pag.cAut.empty()) {
      pag.cAut = linha.Texto("NSU");
      if (linha.Texto("CNPJ").empty()) {
        const auto f = LerLinhaNFCe(
            dm_.dbdados, {"select evento from formas where descricao=:d", {{"d", forma}}});
        const int evento = f ? f->Inteiro("evento") : -1;
        if (evento == 7) {
          pag.CNPJ = "31872495000172";
        } else if (evento == 8) {
          const int psp = path.Inteiro("pix_psp_atual");
          if (!path.Nulo("pix_psp_atual") && psp >= 0 &&
              psp < static_cast<int>(kCNPJProvedoresPIX.size()))
            pag.CNPJ = kCNPJProvedoresPIX[static_cast<std::size_t>(psp)];
          else if (path.Nulo("pix_psp_atual"))
            pag.CNPJ = kCNPJProvedoresPIX[0];
        }
      }
    }
    // 6. The payment indicator.
    const int ind = linha.Inteiro("indPag");
    if (!linha.Nulo("indPag") && ind >= 0 && ind <= 3)
      pag.indPag = static_cast<fiscal::TdocIndicadorPagamento>(ind);
    // 7. The card brand.
    if (!linha.Nulo("tBand")) {
      const int bandeira = linha.Inteiro("tBand");
      if (bandeira >= 0 && bandeira <= 8)
        pag.tBand = static_cast<fiscal::TdocBandeiraCartao>(bandeira);
      else if (bandeira == 9)
        pag.tBand = fiscal::TdocBandeiraCartao::bcOutros;
    }
  }
  // The layout takes ten contributor observations: with the mark of a
  // non-integrated PIX, four identifiers (eight entries) fit beside it.
  if (pix_nao_integrado_ && pix_ids_.size() > 4) pix_ids_.resize(4);
}

}  // namespace app
