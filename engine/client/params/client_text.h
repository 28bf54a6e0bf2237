// Text between the components (UTF-8, as the program holds it) and the
// engine (single-byte text of the system code page). Names and other
// engine texts are cut to the engine's 255 characters; long texts (SQL,
// filters, values) are converted whole.
#pragma once

#include <string>
#include <string_view>

namespace rovida {

std::string ToEngineText(std::string_view Text);
std::string ToEngineLongText(std::string_view Text);
std::string FromEngineText(std::string_view Text);

}  // namespace rovida
