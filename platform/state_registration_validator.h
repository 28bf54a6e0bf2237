// Check digits of state registrations (inscrição estadual) by state.
#pragma once

#include <string>
#include <string_view>

namespace platform {

// Empty when `ie` is a valid registration for the state abbreviation `uf`
// (or "ISENTO"), otherwise the message. The text must be digits only,
// except the leading "P" of a São Paulo rural producer. States whose rule
// is checked: BA, CE, DF, ES, MG, PB, PI, PR, RJ, RS, SC, SE, SP. For the
// other states only the size (2 to 14 digits) is checked.
std::string ErroInscricaoEstadual(std::string_view ie, std::string_view uf);

// True when the state's check-digit rule is implemented.
bool RegraIEConhecida(std::string_view uf);

}  // namespace platform
