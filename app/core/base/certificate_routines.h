// The certificate routines of the screens over the current user's store
// "My" (the system certificate store of the platform layer).
#pragma once

#include <string>

#include "platform/date_time.h"

namespace app {

// The expiry date of the last certificate of the store whose serial number
// equals the text (any case); 01/01/1800 when none does. `senha` is the
// certificate password of the fiscal settings (a store file opens with it).
platform::TDateTime ValidadeCertificado(const std::string& serie, const std::string& senha = {});
// The store's chooser; the chosen certificate signs a blank to prove its
// key works and its serial number is returned; empty when none is chosen.
// Raises platform::EBalcException when the chosen one cannot sign.
std::string SelecionaCertificado(const std::string& senha = {});

}  // namespace app
