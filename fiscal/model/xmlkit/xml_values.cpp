// Typed reading of XML contents and the shared text clean-up.
#include "fiscal/model/xmlkit/xml_values.h"

#include <charconv>
#include <cmath>
#include <cstdio>

#include "fiscal/model/xmlkit/xml_date_text.h"
#include "fiscal/model/xmlkit/xml_signature.h"
#include "platform/balc_exception.h"
#include "platform/text_utils.h"

namespace fiscal {

namespace {

// True only when the number fills the whole text, so "12abc" and "" fail. After a failure `value`
// may already hold the part that was read (12 here), so callers must go by the result.
template <typename T>
bool ParseWhole(std::string_view text, T& value) {
  // from_chars does not accept a leading plus sign.
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  const auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  return !text.empty() && ec == std::errc() && ptr == text.data() + text.size();
}

// "." and "," both mark decimals; when several occur, all but the last are
// thousands separators.
bool ParseDecimalText(std::string_view text, double& value) {
  // "1.234,56" keeps only the comma, as a point, and reads 1234.56. A lone separator is always the
  // decimal one: "1.234" is 1.234.
  const std::size_t last = text.find_last_of(".,");
  std::string number;
  number.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '.' || c == ',') {
      if (i == last) number += '.';
    } else {
      number += c;
    }
  }
  double parsed = 0;
  // from_chars also accepts "inf" and "nan", which are refused here. `value` is written only on
  // success.
  if (!ParseWhole(std::string_view(number), parsed) || !std::isfinite(parsed)) return false;
  value = parsed;
  return true;
}

int ImpliedDecimals(TBalcTipoCampo tipo) {
  switch (tipo) {
    case TBalcTipoCampo::tcDe1: return 1;
    case TBalcTipoCampo::tcDe2: return 2;
    case TBalcTipoCampo::tcDe3: return 3;
    case TBalcTipoCampo::tcDe4: return 4;
    case TBalcTipoCampo::tcDe5: return 5;
    case TBalcTipoCampo::tcDe6: return 6;
    case TBalcTipoCampo::tcDe7: return 7;
    case TBalcTipoCampo::tcDe8: return 8;
    // ReadDecimal is reached only for the decimal types, so this default serves tcDe10.
    default: return 10;
  }
}

// Without the flag the text carries its own separator. With it, the text is a run of digits whose
// last places are decimals, as many as the type says. Unreadable text gives 0.
double ReadDecimal(const std::string& content, bool float_is_int, TBalcTipoCampo tipo) {
  double value = 0;
  if (!float_is_int) return ParseDecimalText(content, value) ? value : 0.0;
  const auto decimals = static_cast<std::size_t>(ImpliedDecimals(tipo));
  const std::string digits = platform::PreencherEsquerda(content, decimals);
  // Needs at least `decimals` characters, or the subtraction would wrap around. Digits "12345"
  // with tcDe2 split into "123" and "45", giving 123.45.
  const std::string number =
      digits.substr(0, digits.size() - decimals) + "." + digits.substr(digits.size() - decimals);
  return ParseDecimalText(number, value) ? value : 0.0;
}

// Digits of the text only; 0 when none or too large for the width.
template <typename T>
T ReadDigits(const std::string& content) {
  T value = 0;
  // The temporary string lives until the end of this expression, so the view stays valid. A number
  // too large for T, such as 3000000000 for 32 bits, gives 0.
  return ParseWhole(std::string_view(platform::SomenteNumeros(content)), value) ? value : T{0};
}

// A required part of a date or time: a missing or non-numeric field raises EConvertError.
int TimeField(const std::string& content, std::size_t pos, std::size_t len) {
  // substr would raise a different exception for a position past the end; here the field is just
  // empty and fails below.
  const std::string field = pos < content.size() ? content.substr(pos, len) : std::string();
  int value = 0;
  if (!ParseWhole(std::string_view(field), value)) {
    throw EConvertError("'" + field + "' is not a valid integer value");
  }
  return value;
}

// As TimeField, but a missing or unreadable field is 0; used for the seconds.
int OptionalField(const std::string& content, std::size_t pos, std::size_t len) {
  const std::string field = pos < content.size() ? content.substr(pos, len) : std::string();
  int value = 0;
  return ParseWhole(std::string_view(field), value) ? value : 0;
}

// Tells which types read empty content as a zero date. Without it tcHor, for instance, would reach
// TimeField with no text and raise.
bool IsEmptyDate(TBalcTipoCampo tipo) {
  switch (tipo) {
    case TBalcTipoCampo::tcDat:
    case TBalcTipoCampo::tcDatHor:
    case TBalcTipoCampo::tcDatCFe:
    case TBalcTipoCampo::tcDatHorCFe:
    case TBalcTipoCampo::tcDatVcto:
    case TBalcTipoCampo::tcDatUSA:
    case TBalcTipoCampo::tcHor:
    case TBalcTipoCampo::tcHorCFe:
    case TBalcTipoCampo::tcDatBol:
      return true;
    default:
      return false;
  }
}

std::string TwoDigits(int v) {
  char buf[8];
  std::snprintf(buf, sizeof buf, "%02d", v);
  return buf;
}

}  // namespace

std::string VarToStr(const TBalcXmlValue& value) {
  // Needs an overload for every alternative of the variant.
  struct Visitor {
    std::string operator()(std::monostate) const { return {}; }
    std::string operator()(const std::string& s) const { return s; }
    std::string operator()(std::int32_t v) const { return std::to_string(v); }
    std::string operator()(std::int64_t v) const { return std::to_string(v); }
    std::string operator()(double v) const {
      char buf[64];
      // The shortest text that reads back as the same number, with a point whatever the locale:
      // 0.1 gives "0.1".
      const auto [ptr, ec] = std::to_chars(buf, buf + sizeof buf, v);
      return ec == std::errc() ? std::string(buf, ptr) : std::string();
    }
    std::string operator()(bool v) const { return v ? "True" : "False"; }
    std::string operator()(TXmlDateTime v) const {
      const platform::DateTimeParts p = platform::DecodeDateTime(v.Value);
      const std::string date =
          TwoDigits(p.day) + "/" + TwoDigits(p.month) + "/" + std::to_string(p.year);
      const std::string time =
          TwoDigits(p.hour) + ":" + TwoDigits(p.minute) + ":" + TwoDigits(p.second);
      // A value with no whole days is a time alone: 0.5 gives "12:00:00". Exactly 0 is left out of
      // this test and comes out as a date.
      if (std::trunc(v.Value) == 0 && v.Value != 0) return time;
      if (p.hour == 0 && p.minute == 0 && p.second == 0) return date;
      return date + " " + time;
    }
  };
  return std::visit(Visitor{}, value);
}

// `ok` may be null. An unreadable value gives 0, so only `ok` tells it from a real zero. Content
// that was never set counts as unreadable.
double VarToDouble(const TBalcXmlValue& value, bool* ok) {
  double result = 0;
  bool read = true;
  if (const auto* d = std::get_if<double>(&value)) {
    read = std::isfinite(*d);
    result = read ? *d : 0.0;
  } else if (const auto* i = std::get_if<std::int32_t>(&value)) {
    result = *i;
  } else if (const auto* l = std::get_if<std::int64_t>(&value)) {
    result = static_cast<double>(*l);
  } else if (const auto* t = std::get_if<TXmlDateTime>(&value)) {
    result = t->Value;
  } else if (const auto* b = std::get_if<bool>(&value)) {
    // True counts as -1, here and in VarToInt64, so callers should test for non-zero and not for
    // 1.
    result = *b ? -1.0 : 0.0;
  } else if (const auto* s = std::get_if<std::string>(&value)) {
    // On failure the parser leaves `result` at 0.
    read = ParseDecimalText(platform::Aparar(*s), result);
  } else {
    read = false;
  }
  if (ok != nullptr) *ok = read;
  return read ? result : 0.0;
}

// Converts only what is exactly a whole number: 3.0 is taken and 3.5 refused. A date-time is
// refused too, though VarToDouble accepts it.
std::int64_t VarToInt64(const TBalcXmlValue& value, bool* ok) {
  std::int64_t result = 0;
  bool read = true;
  if (const auto* i = std::get_if<std::int32_t>(&value)) {
    result = *i;
  } else if (const auto* l = std::get_if<std::int64_t>(&value)) {
    result = *l;
  } else if (const auto* d = std::get_if<double>(&value)) {
    // The limit lies just under 2^63 (about 9.22e18), beyond which the cast would be undefined.
    read = std::isfinite(*d) && std::trunc(*d) == *d && std::fabs(*d) < 9.2e18;
    if (read) result = static_cast<std::int64_t>(*d);
  } else if (const auto* b = std::get_if<bool>(&value)) {
    result = *b ? -1 : 0;
  } else if (const auto* s = std::get_if<std::string>(&value)) {
    // Text must be a plain integer: "12.0" fails because parsing stops at the point.
    read = ParseWhole(std::string_view(platform::Aparar(*s)), result);
  } else {
    read = false;
  }
  if (ok != nullptr) *ok = read;
  return read ? result : 0;
}

std::int32_t VarToInt(const TBalcXmlValue& value) {
  bool ok = false;
  const std::int64_t v = VarToInt64(value, &ok);
  // A value outside 32 bits gives 0 and is not cut down, so 0 may also mean failure.
  return ok && v >= INT32_MIN && v <= INT32_MAX ? static_cast<std::int32_t>(v) : 0;
}

// Text is true only when it reads "true" in any letter case, so the text "1" is false while the
// number 1 is true. Unreadable values are false.
bool VarToBool(const TBalcXmlValue& value) {
  if (const auto* b = std::get_if<bool>(&value)) return *b;
  if (const auto* s = std::get_if<std::string>(&value)) {
    return platform::MinusculasASCII(platform::Aparar(*s)) == "true";
  }
  return VarToDouble(value) != 0;
}

// Text is read with the year first, and a conversion error gives 0 instead of leaving this
// function. Numbers are taken as they are, as a count of days.
platform::TDateTime VarToDateTime(const TBalcXmlValue& value) {
  if (const auto* t = std::get_if<TXmlDateTime>(&value)) return t->Value;
  if (const auto* s = std::get_if<std::string>(&value)) {
    try {
      return ParseDateTimeText(*s, "YYYY/MM/DD");
    } catch (const EConvertError&) {
      return 0;
    }
  }
  return VarToDouble(value);
}

// An absent node is treated as empty content. Each type returns the same variant alternative for
// empty and filled content, so callers can rely on what they get. Bad date or time text raises,
// while bad numbers read as 0.
TBalcXmlValue ObterConteudoTag(const TBalcXmlNode* ANode, TBalcTipoCampo ATipo) {
  const std::string content = ANode == nullptr ? std::string() : platform::Aparar(ANode->Content());
  const bool float_is_int = ANode != nullptr && ANode->FloatIsIntString();
  // Settled before the main switch, because the date and time cases there cannot read an empty
  // text. Text and decimal types go on and handle it themselves.
  if (content.empty()) {
    switch (ATipo) {
      // The exact width matters: it selects the alternative that the filled case below also
      // returns.
      case TBalcTipoCampo::tcInt: return std::int32_t{0};
      case TBalcTipoCampo::tcInt64: return std::int64_t{0};
      case TBalcTipoCampo::tcBool:
      case TBalcTipoCampo::tcBoolStr: return false;
      default: break;
    }
    if (IsEmptyDate(ATipo)) return TXmlDateTime{};
  }
  using T = TBalcTipoCampo;
  switch (ATipo) {
    case T::tcStr:
    case T::tcEsp:
    case T::tcStrOrig:
    case T::tcNumStr:
      return content;
    case T::tcInt:
      return ReadDigits<std::int32_t>(content);
    case T::tcInt64:
      return ReadDigits<std::int64_t>(content);
    case T::tcDat:
    case T::tcDatHor:
    case T::tcDatCFe:
    case T::tcDatHorCFe:
      return TXmlDateTime{ParseDateTimeText(content, "YYYY/MM/DD")};
    case T::tcDatVcto:
      return TXmlDateTime{ParseDateTimeText(content, "DD/MM/YYYY")};
    case T::tcDatUSA:
      return TXmlDateTime{ParseDateTimeText(content, "MM/DD/YYYY")};
    case T::tcHor:
      // Fields sit at 0, 3 and 6, and the separators are not checked. "14:30:05" gives 14, 30 and
      // 5; "14:30" has 0 seconds.
      return TXmlDateTime{EncodeTimeChecked(TimeField(content, 0, 2), TimeField(content, 3, 2),
                                            OptionalField(content, 6, 2), 0, content)};
    case T::tcHorCFe:
      // The same without separators: "143005" has its fields at 0, 2 and 4.
      return TXmlDateTime{EncodeTimeChecked(TimeField(content, 0, 2), TimeField(content, 2, 2),
                                            OptionalField(content, 4, 2), 0, content)};
    case T::tcDatBol:
      // Day, month and year run together, but the year is passed first: "25122023" gives 2023, 12,
      // 25.
      return TXmlDateTime{EncodeDateChecked(TimeField(content, 4, 4), TimeField(content, 2, 2),
                                            TimeField(content, 0, 2), content)};
    case T::tcDe1:
    case T::tcDe2:
    case T::tcDe3:
    case T::tcDe4:
    case T::tcDe5:
    case T::tcDe6:
    case T::tcDe7:
    case T::tcDe8:
    case T::tcDe10:
      // The 0.0 keeps empty content in the double alternative.
      return content.empty() ? 0.0 : ReadDecimal(content, float_is_int, ATipo);
    case T::tcBool:
    case T::tcBoolStr:
      return platform::MinusculasASCII(content) == "true";
  }
  // Reached only by a type with no case above, even when the content is empty.
  throw platform::EBalcException("Node <" + (ANode == nullptr ? std::string() : ANode->Name()) +
                                 "> com conteúdo inválido. " + content);
}

std::string ObterConteudoAtributo(const TBalcXmlAttribute* AAttribute) {
  return AAttribute == nullptr ? std::string() : platform::Aparar(AAttribute->Content());
}

std::string ObterCNPJCPFDoNo(const TBalcXmlNode* ANode) {
  if (ANode == nullptr) return {};
  // A missing child needs no check, since ObterConteudoTag reads a null node as empty. "CPF" is
  // looked up only after this comes out empty.
  std::string result = VarToStr(ObterConteudoTag(ANode->Childrens().Find("CNPJ"), TBalcTipoCampo::tcStr));
  if (result.empty()) {
    result = VarToStr(ObterConteudoTag(ANode->Childrens().Find("CPF"), TBalcTipoCampo::tcStr));
  }
  return result;
}

void LerSignature(const TBalcXmlNode* ANode, TSignature& ASignature) {
  // An absent block leaves ASignature as it was. Otherwise all four fields are overwritten, with
  // an empty text for any part not found.
  if (ANode == nullptr) return;
  const auto text = [](const TBalcXmlNode* node) {
    return VarToStr(ObterConteudoTag(node, TBalcTipoCampo::tcStr));
  };
  // Passes null on, so lookups can be chained and a gap at any level ends as an empty text. The
  // search ignores prefixes, so a prefixed block is read too.
  const auto child = [](const TBalcXmlNode* node, std::string_view name) -> const TBalcXmlNode* {
    return node == nullptr ? nullptr : node->Childrens().FindAnyNs(name);
  };
  const TBalcXmlNode* reference = child(child(ANode, "SignedInfo"), "Reference");
  const TBalcXmlNode* x509_data = child(child(ANode, "KeyInfo"), "X509Data");
  // The explicit check is needed because Attributes() is called on the node itself.
  ASignature.URI =
      reference == nullptr ? std::string() : ObterConteudoAtributo(reference->Attributes().Find("URI"));
  ASignature.DigestValue = text(child(reference, "DigestValue"));
  ASignature.SignatureValue = text(child(ANode, "SignatureValue"));
  ASignature.X509Certificate = text(child(x509_data, "X509Certificate"));
}

std::string PrepararConteudoXml(bool RetirarEspacos, std::string_view Texto, bool RetirarAcentos,
                                std::string_view QuebraLinha, bool TrocarQuebraLinha) {
  // Order matters: accents go first, then repeated spaces, then line breaks, and the ends are
  // trimmed last.
  std::string text = RetirarAcentos ? platform::RemoverAcentos(Texto) : std::string(Texto);
  if (RetirarEspacos) {
    std::string collapsed;
    collapsed.reserve(text.size());
    for (char c : text) {
      // Only the space character is collapsed, so "a   b" gives "a b"; tabs and line breaks stay.
      if (c == ' ' && !collapsed.empty() && collapsed.back() == ' ') continue;
      collapsed += c;
    }
    text = std::move(collapsed);
  }
  if (TrocarQuebraLinha && !platform::Aparar(text).empty()) {
    std::string lines;
    lines.reserve(text.size());
    // CR LF and a lone CR first become LF, so each break is replaced exactly once: "a\r\nb" with
    // "|" gives "a|b", not "a||b".
    for (std::size_t i = 0; i < text.size(); ++i) {
      if (text[i] == '\r') {
        if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
        lines += '\n';
      } else {
        lines += text[i];
      }
    }
    // With LF wanted, the text is already done. An empty QuebraLinha joins the lines with nothing
    // between them.
    if (QuebraLinha != "\n") {
      std::string replaced;
      for (char c : lines) {
        if (c == '\n') {
          replaced.append(QuebraLinha);
        } else {
          replaced += c;
        }
      }
      lines = std::move(replaced);
    }
    text = std::move(lines);
  }
  // A break at the end has been replaced by now, so "a\n" with ";" keeps its mark and gives "a;".
  return platform::Aparar(text);
}

}  // namespace fiscal
