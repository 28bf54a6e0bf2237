// State registrations (inscrição estadual): the validator's check and the
// display mask of each state.
#pragma once

#include <string>
#include <string_view>

namespace platform {

// Empty when `ie` is a valid registration for the state abbreviation `uf`,
// or "ISENTO" (exempt; any case), otherwise the message. The text must be
// digits only, except the leading "P" of a São Paulo rural producer; the
// rules of each state are in state_registration_rules.h.
std::string ErroInscricaoEstadual(std::string_view ie, std::string_view uf);

// The registration with the mask of the state ("062.307.904/0081" for MG,
// "P-01100424.3/002" for a São Paulo rural producer). "ISENTO" is kept as
// it is; a text that is not digits and separators (". / -" and blanks),
// whose digits fit no mask of the state, or of an unknown state is returned
// trimmed but otherwise as it is.
std::string FormatarInscricaoEstadual(std::string_view ie, std::string_view uf);

}  // namespace platform
