// TBalcTipoCampo: the kinds of typed XML values that the writer and reader
// bases format and parse.
#pragma once

namespace fiscal {

enum class TBalcTipoCampo {
  tcStr, tcInt, tcInt64, tcDat, tcDatHor, tcEsp, tcDe1, tcDe2, tcDe3, tcDe4,
  tcDe5, tcDe6, tcDe7, tcDe8, tcDe10, tcHor, tcDatCFe, tcHorCFe, tcDatVcto,
  tcDatHorCFe, tcBool, tcStrOrig, tcNumStr, tcDatUSA, tcBoolStr, tcDatBol
};

}  // namespace fiscal
