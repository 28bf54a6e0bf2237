/*
 * Converts text between UTF-8 and the system code page through the platform's converters, with a
 * length limit on just one of the two ways to the engine.
 */
#include "engine/client/params/client_text.h"

#include "platform/code_page.h"

namespace rovida {

namespace {

constexpr std::size_t kMaxEngineText = 255;

}  // namespace

std::string ToEngineText(std::string_view Text) {
  // Conversion comes before the cut because the limit counts engine bytes: 200 two-byte UTF-8
  // letters are 400 bytes here but 200 after conversion, and stay whole.
  std::string text = platform::Utf8ToAnsi(Text);
  if (text.size() > kMaxEngineText) text.resize(kMaxEngineText);
  return text;
}

std::string ToEngineLongText(std::string_view Text) { return platform::Utf8ToAnsi(Text); }

std::string FromEngineText(std::string_view Text) { return platform::AnsiToUtf8(Text); }

}  // namespace rovida
