// The check-digit rules of the state registrations (inscrição estadual) of
// the 27 states, as each state publishes them: length, fixed prefixes and
// check digits, with the older forms still in use (PE before e-Fisco, RO
// before 2000, TO with the company-type digits).
#pragma once

#include <string_view>

namespace platform {

// True when `ie` (digits only; for SP also "P" + 12 digits of a rural
// producer) is a valid registration of the state `uf` (upper-case
// abbreviation). An unknown state gives false.
bool InscricaoEstadualConfere(std::string_view ie, std::string_view uf);

}  // namespace platform
