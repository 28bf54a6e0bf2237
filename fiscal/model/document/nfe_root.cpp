// The document root: default country of the addresses and the deep copy.
#include "fiscal/model/document/nfe_root.h"

namespace fiscal {
namespace {

constexpr int kCodigoPaisBrasil = 1058;
constexpr const char* kNomePaisBrasil = "BRASIL";

}  // namespace

TNFe::TNFe() {
  Emit.EnderEmit.cPais = kCodigoPaisBrasil;
  Emit.EnderEmit.xPais = kNomePaisBrasil;
  Dest.EnderDest.cPais = kCodigoPaisBrasil;
  Dest.EnderDest.xPais = kNomePaisBrasil;
}

void TNFe::Assign(const TNFe& Source) {
  if (this == &Source) return;
  infNFe.Assign(Source.infNFe);
  Ide.Assign(Source.Ide);
  Emit.Assign(Source.Emit);
  Avulsa.Assign(Source.Avulsa);
  Dest.Assign(Source.Dest);
  Retirada.Assign(Source.Retirada);
  Entrega.Assign(Source.Entrega);
  autXML.Assign(Source.autXML);
  Det.Assign(Source.Det);
  Total.Assign(Source.Total);
  Transp.Assign(Source.Transp);
  Cobr.Assign(Source.Cobr);
  pag.Assign(Source.pag);
  infIntermed.Assign(Source.infIntermed);
  InfAdic.Assign(Source.InfAdic);
  exporta.Assign(Source.exporta);
  compra.Assign(Source.compra);
  cana.Assign(Source.cana);
  infNFeSupl.Assign(Source.infNFeSupl);
  signature.Assign(Source.signature);
  procNFe.Assign(Source.procNFe);
  infRespTec.Assign(Source.infRespTec);
  agropecuario.Assign(Source.agropecuario);
}

}  // namespace fiscal
