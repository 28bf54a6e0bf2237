// The frame of the NF-e INI text: the access-key check, section infNFe,
// then the groups in the layout's order.
#include "fiscal/formats/ini/nfe_ini_writer.h"

#include "fiscal/formats/ini/nfe_ini_groups.h"
#include "fiscal/model/codes/access_key.h"

namespace fiscal {

std::string TNFeIniWriter::GravarIni() const {
  if (!ValidarChave(NFe.infNFe.ID)) {
    throw EBalcDFeException("NFe Inconsistente para gerar INI. Chave Inválida.");
  }
  ini_nfe::TIniTexto ini;
  ini_nfe::TGravadorIni inf(ini, "infNFe");
  inf.Texto("ID", NFe.infNFe.ID);
  inf.Decimal("Versao", NFe.infNFe.Versao);
  ini_nfe::GravarCabecalho(ini, NFe);
  ini_nfe::GravarItens(ini, NFe);
  ini_nfe::GravarFechamento(ini, NFe);
  return ini.Texto();
}

}  // namespace fiscal
