// The node builder of the fiscal XML writers and its CNPJ/CPF rules.
#include "fiscal/model/xmlkit/xml_writer_base.h"

#include <charconv>
#include <cmath>
#include <cstdio>

#include "fiscal/model/xmlkit/xml_text.h"
#include "platform/tax_number_validator.h"
#include "platform/text_utils.h"

namespace fiscal {

namespace {

// Besides being the alert text, this string is searched for by AddNode in its own message to
// decide whether the value is appended, so reword it only here and not at the point of use.
constexpr std::string_view kNenhumValor = "Nenhum valor informado";
constexpr std::string_view kMenorQueMinimo = "Tamanho menor que o mínimo permitido";
constexpr std::string_view kMaiorQueMaximo = "Tamanho maior que o máximo permitido";
constexpr std::string_view kConteudoInvalido = "Conteúdo inválido";

constexpr std::string_view kXmlDsigNamespace = "http://www.w3.org/2000/09/xmldsig#";
// Used twice by GerarSignature, as the CanonicalizationMethod and as the second Transform; a
// change here alters both places in the Signature.
constexpr std::string_view kC14N = "http://www.w3.org/TR/2001/REC-xml-c14n-20010315";
constexpr std::string_view kRsaSha1 = "http://www.w3.org/2000/09/xmldsig#rsa-sha1";
constexpr std::string_view kEnveloped = "http://www.w3.org/2000/09/xmldsig#enveloped-signature";
constexpr std::string_view kSha1 = "http://www.w3.org/2000/09/xmldsig#sha1";

// Gives an empty string when the conversion does not fit the buffer. The longest finite double has
// 309 digits before the point, so the 512 characters are enough for the small precisions used
// here.
std::string FixedText(double value, int precision) {
  char buf[512];
  const auto [ptr, ec] =
      std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed, precision);
  return ec == std::errc() ? std::string(buf, ptr) : std::string();
}

// Adds one unit in the last place of a fixed-point text, away from zero.
void IncrementMagnitude(std::string& text) {
  // Walks from the last digit leftwards and stops at the first digit that takes the unit without a
  // carry: "0.12" becomes "0.13", while in "1.99" both nines turn to zero and the 1 becomes 2,
  // giving "2.00".
  for (std::size_t i = text.size(); i-- > 0;) {
    char& c = text[i];
    if (c == '.' || c == '-') continue;
    if (c != '9') {
      ++c;
      return;
    }
    c = '0';
  }
  // Reached only when each digit was a 9, now all zeros. The new leading 1 goes after a minus
  // sign, so "-9.9" ends as "-10.0".
  text.insert(text.front() == '-' ? 1 : 0, "1");
}

std::string Pad2(int v) {
  char buf[8];
  std::snprintf(buf, sizeof buf, "%02d", v);
  return buf;
}

std::string Pad4(int v) {
  char buf[8];
  std::snprintf(buf, sizeof buf, "%04d", v);
  return buf;
}

// Field kinds outside the decimal group give 0; AddNode asks only from within its decimal cases,
// so a new decimal kind must be added both here and there.
int DecimalsOf(TBalcTipoCampo tipo) {
  switch (tipo) {
    case TBalcTipoCampo::tcDe1: return 1;
    case TBalcTipoCampo::tcDe2: return 2;
    case TBalcTipoCampo::tcDe3: return 3;
    case TBalcTipoCampo::tcDe4: return 4;
    case TBalcTipoCampo::tcDe5: return 5;
    case TBalcTipoCampo::tcDe6: return 6;
    case TBalcTipoCampo::tcDe7: return 7;
    case TBalcTipoCampo::tcDe8: return 8;
    case TBalcTipoCampo::tcDe10: return 10;
    default: return 0;
  }
}

// Continues after the inserted text, so a replacement that contains `from` is not expanded again
// and the loop ends. `from` must not be empty, since an empty search text matches at every
// position.
void ReplaceAll(std::string& text, std::string_view from, std::string_view to) {
  std::size_t pos = 0;
  while ((pos = text.find(from, pos)) != std::string::npos) {
    text.replace(pos, from.size(), to);
    pos += to.size();
  }
}

// A width of zero or less returns the text unchanged; without that test a negative width would
// turn into a huge std::size_t in the cast.
std::string FillTo(std::string_view text, int width) {
  return width > 0 ? platform::PreencherEsquerda(text, static_cast<std::size_t>(width))
                   : std::string(text);
}

}  // namespace

// Works on decimal text rather than multiplying by a power of ten, which would add its own
// rounding error. With 2 decimals, 0.125 gives "0.13", but 1.005 gives "1.00" because the nearest
// double lies slightly below 1.005.
std::string FormatarDecimal(double value, int decimals, char decimal_char) {
  std::string text = FixedText(value, decimals);
  // An exact half (a double with at most decimals + 1 places ending in 5)
  // goes away from zero; anything else is already rounded to nearest.
  const double scaled = std::ldexp(value, decimals + 1);
  // `scaled` is the value times 2^(decimals + 1). When that is whole, one more decimal place shows
  // the value exactly, so a final 5 is a true half. For 0.125 with 2 decimals it is 1, the text is
  // "0.125", the 5 is dropped and "0.12" is raised to "0.13".
  if (std::isfinite(scaled) && std::trunc(scaled) == scaled) {
    std::string exact = FixedText(value, decimals + 1);
    if (!exact.empty() && exact.back() == '5') {
      exact.pop_back();
      if (decimals == 0) exact.pop_back();  // the point
      IncrementMagnitude(exact);
      text = std::move(exact);
    }
  }
  // A small negative value can round to zero, as -0.001 does with 2 decimals; the sign is dropped
  // so that "0.00" is written instead of "-0.00".
  if (text.front() == '-' && text.find_first_not_of("-0.") == std::string::npos) text.erase(0, 1);
  if (decimal_char != '.') {
    for (char& c : text) {
      if (c == '.') c = decimal_char;
    }
  }
  return text;
}

TBalcXmlWriter::TBalcXmlWriter() {
  document_.SetSaveOptions({TSaveOption::soNoDecl, TSaveOption::soNoEmpty});
}

TBalcXmlWriterOptions& TBalcXmlWriter::Opcoes() {
  // Created on first use and not in the constructor, because CreateOptions is pure virtual and the
  // derived class does not exist yet while the base is being built. An override must return a
  // non-null object, as it is dereferenced at once.
  if (!opcoes_) opcoes_ = CreateOptions();
  return *opcoes_;
}

std::unique_ptr<TBalcXmlNode> TBalcXmlWriter::CreateElement(std::string_view AName,
                                                            std::string_view ANamespace,
                                                            std::string_view APrefix) {
  if (PrefixoPadrao.empty()) return document_.CreateElement(AName, ANamespace, APrefix);
  // The default prefix becomes part of the name itself: prefix "ns" and name "Valor" give
  // "ns:Valor". The namespace and APrefix are passed on unchanged.
  return document_.CreateElement(PrefixoPadrao + ":" + std::string(AName), ANamespace, APrefix);
}

// Runs in three stages: the switch turns the value into `text` and `empty`, the size rules pick at
// most one message for wAlerta, and the last part decides between no element, a bare one and a
// filled one. A null result is therefore a normal outcome, and callers must accept it.
std::unique_ptr<TBalcXmlNode> TBalcXmlWriter::AddNode(TBalcTipoCampo Tipo, std::string_view ID,
                                                      std::string_view TAG, int min, int max,
                                                      int ocorrencias, const TBalcXmlValue& valor,
                                                      std::string_view Descricao,
                                                      bool ParseTextoXML,
                                                      std::string_view Atributo) {
  if (ocorrencias < 0) return nullptr;
  const std::string id = platform::Aparar(ID);
  const std::string tag = platform::Aparar(TAG);
  const std::string atributo = platform::Aparar(Atributo);
  TBalcXmlWriterOptions& opcoes = Opcoes();

  std::string text;
  // Tracks whether the value counts as missing, separately from `text`: a null date or an optional
  // zero still has formatted text but must not be written as data.
  bool empty = false;
  using T = TBalcTipoCampo;
  const auto date_parts = [&] { return platform::DecodeDateTime(VarToDateTime(valor)); };
  // Day number zero stands for "no date", so a value holding just a time, such as 0.75, counts as
  // empty for the kinds that carry a date.
  const auto no_date = [&] { return std::trunc(VarToDateTime(valor)) == 0; };
  const auto ymd = [](const platform::DateTimeParts& p, std::string_view sep) {
    return Pad4(p.year) + std::string(sep) + Pad2(p.month) + std::string(sep) + Pad2(p.day);
  };
  const auto hns = [](const platform::DateTimeParts& p, std::string_view sep) {
    return Pad2(p.hour) + std::string(sep) + Pad2(p.minute) + std::string(sep) + Pad2(p.second);
  };

  switch (Tipo) {
    case T::tcStr:
      text = platform::Aparar(VarToStr(valor));
      empty = text.empty();
      break;
    case T::tcStrOrig:
      text = VarToStr(valor);
      empty = text.empty();
      break;
    case T::tcNumStr:
      text = platform::Aparar(VarToStr(valor));
      // Must be judged before the fill: with min 5 an empty value becomes "00000", which would no
      // longer look empty. "42" becomes "00042".
      empty = text.empty();
      text = FillTo(text, min);
      break;
    case T::tcEsp:
      text = platform::Aparar(VarToStr(valor));
      empty = text.empty();
      // Records an alert but does not stop the field; the text goes on to the size checks and can
      // still be written.
      if (!platform::SoDigitos(text)) wAlerta(id, tag, Descricao, kConteudoInvalido);
      break;
    case T::tcInt:
    case T::tcInt64: {
      bool ok = false;
      const std::int64_t number = VarToInt64(valor, &ok);
      // Text that does not convert, and a tcInt outside the 32-bit range, are both written as
      // zero. For tcInt, 3000000000 gives "0"; for tcInt64 it is kept.
      const bool fits = ok && (Tipo == T::tcInt64 || (number >= INT32_MIN && number <= INT32_MAX));
      text = fits ? std::to_string(number) : "0";
      // An optional zero is left out whatever the minimum width.
      empty = text == "0" && ocorrencias == 0;
      text = FillTo(text, min);
      break;
    }
    case T::tcDat:
      text = ymd(date_parts(), "-");
      empty = no_date();
      break;
    case T::tcDatCFe:
      text = ymd(date_parts(), "");
      empty = no_date();
      break;
    case T::tcDatVcto: {
      const platform::DateTimeParts p = date_parts();
      text = Pad2(p.day) + "/" + Pad2(p.month) + "/" + Pad4(p.year);
      empty = no_date();
      break;
    }
    case T::tcDatUSA: {
      const platform::DateTimeParts p = date_parts();
      text = Pad2(p.month) + "/" + Pad2(p.day) + "/" + Pad4(p.year);
      empty = no_date();
      break;
    }
    case T::tcDatBol: {
      const platform::DateTimeParts p = date_parts();
      text = Pad2(p.day) + Pad2(p.month) + Pad4(p.year);
      empty = no_date();
      break;
    }
    case T::tcDatHor:
      text = ymd(date_parts(), "-") + "T" + hns(date_parts(), ":");
      empty = no_date();
      break;
    case T::tcDatHorCFe:
      text = ymd(date_parts(), "") + hns(date_parts(), "");
      empty = no_date();
      break;
    case T::tcHor:
    case T::tcHorCFe: {
      const platform::DateTimeParts p = date_parts();
      text = hns(p, Tipo == T::tcHor ? ":" : "");
      // Only the time counts here, whatever the date part. Midnight is taken as missing, so an
      // optional 00:00:00 is left out.
      empty = p.hour == 0 && p.minute == 0 && p.second == 0;
      break;
    }
    case T::tcDe1:
    case T::tcDe2:
    case T::tcDe3:
    case T::tcDe4:
    case T::tcDe5:
    case T::tcDe6:
    case T::tcDe7:
    case T::tcDe8:
    case T::tcDe10: {
      if (!opcoes.SuprimirDecimais) {
        // The layout's sizes count digits only, so both limits grow by one for the decimal mark:
        // 13 whole digits and 2 decimals fit a size of 15, although the text has 16 characters.
        // The parameters are copies, so the caller's sizes do not change.
        ++min;
        ++max;
      }
      bool ok = false;
      const double number = VarToDouble(valor, &ok);
      if (!ok) {
        text = "0.00";
      } else if (opcoes.SuprimirDecimais && std::trunc(number) == number) {
        // With SuprimirDecimais, 5.0 is written as "5", while 5.5 as tcDe2 still gets its full
        // places, "5.50".
        text = FormatarDecimal(number, 0, opcoes.DecimalChar);
      } else {
        text = FormatarDecimal(number, DecimalsOf(Tipo), opcoes.DecimalChar);
      }
      // Zero counts as missing only in an optional field; a required one is written as a formatted
      // zero.
      empty = (!ok || number == 0) && ocorrencias == 0;
      text = FillTo(text, min);
      break;
    }
    // `empty` stays false for Booleans, so an optional false is still written.
    case T::tcBool:
    case T::tcBoolStr:
      text = VarToBool(valor) ? "true" : "false";
      break;
  }

  std::string message;
  if (ocorrencias == 1 && empty && min > 0) message = kNenhumValor;
  const auto length = static_cast<long long>(Utf8Length(text));
  if (length < min && message.empty() && length > 1) message = kMenorQueMinimo;
  // Comes last so that excess length replaces an earlier message; one call reports at most one of
  // these three.
  if (length > max) message = kMaiorQueMaximo;
  if (!message.empty() && message.find(kNenhumValor) == std::string::npos && !empty) {
    // Shows the value as received, before formatting or filling, which helps to trace it back to
    // the model.
    message += " [" + VarToStr(valor) + "]";
  }
  wAlerta(id, tag, Descricao, message);

  // Stands after wAlerta on purpose, so a validation-only run collects the alerts of a real one
  // while making no elements here.
  if (opcoes.SomenteValidar) return nullptr;
  // The bare element gets neither content nor attribute, which keeps the formatted text of a null
  // date out of the document.
  if (ocorrencias == 1 && empty) return CreateElement(tag);
  if (empty) return nullptr;

  std::unique_ptr<TBalcXmlNode> element = CreateElement(tag);
  // The sizes above were checked on the text before this clean-up, so the written content can
  // differ in length from what was measured.
  element->SetContent(ParseTextoXML ? PrepararConteudoXml(opcoes.RetirarEspacos, text,
                                                          opcoes.RetirarAcentos,
                                                          opcoes.QuebraLinha, true)
                                    : text);
  // The name ends at the first "=" and the value at the next one, if present; both are trimmed.
  // Without any "=" no attribute is set.
  const std::size_t equals = atributo.find('=');
  if (equals != std::string::npos) {
    const std::string rest = atributo.substr(equals + 1);
    const std::string value = rest.substr(0, rest.find('='));
    element->SetAttribute(platform::Aparar(atributo.substr(0, equals)), platform::Aparar(value));
  }
  return element;
}

std::unique_ptr<TBalcXmlNode> TBalcXmlWriter::AddNodeCNPJCPF(std::string_view IDCNPJ,
                                                             std::string_view IDCPF,
                                                             std::string_view CNPJCPF,
                                                             bool obrigatorio,
                                                             bool PreencheZeros) {
  // Punctuation is removed before counting, so "123.456.789-09" has 11 characters and takes the
  // CPF branch. Letters survive and count too.
  std::string number = platform::SomenteLetrasENumeros(platform::Aparar(CNPJCPF));
  std::size_t n = number.size();
  const int ocorrencias = obrigatorio ? 1 : 0;
  std::unique_ptr<TBalcXmlNode> element;
  if (n > 0 && n <= 11) {
    if (PreencheZeros && n != 11) {
      number = platform::PreencherEsquerda(number, 11);
      n = 11;
    }
    element = AddNode(TBalcTipoCampo::tcStr, IDCPF, "CPF", 0, 11, ocorrencias, number, "", true);
    if (!platform::ErroCPF(number).empty()) wAlerta(IDCPF, "CPF", "CPF", kConteudoInvalido);
  } else {
    // An optional empty number stays empty, so AddNode leaves it out. A required empty one is
    // filled to 14 zeros and handled as a CNPJ.
    if (PreencheZeros && n != 14 && (obrigatorio || n > 0)) {
      number = platform::PreencherEsquerda(number, 14);
      n = number.size();
    }
    // A minimum of 0 keeps AddNode from reporting a missing or short number; the length is judged
    // by the test on `n` at the end.
    element = AddNode(TBalcTipoCampo::tcStr, IDCNPJ, "CNPJ", 0, 14, ocorrencias, number, "", true);
    if (n > 0 && !platform::ErroCNPJ(number).empty()) {
      wAlerta(IDCNPJ, "CNPJ", "CNPJ", kConteudoInvalido);
    }
  }
  // Mostly matters when zero filling is off: a 9-character number is then written as CPF and
  // reported here under both IDs joined by "-".
  if (n != 0 && n != 11 && n != 14) {
    wAlerta(std::string(IDCNPJ) + "-" + std::string(IDCPF), "CNPJ-CPF", "CNPJ/CPF",
            kConteudoInvalido);
  }
  return element;
}

std::unique_ptr<TBalcXmlNode> TBalcXmlWriter::AddNodeCNPJ(std::string_view ID,
                                                          std::string_view CNPJ, int cPais,
                                                          bool obrigatorio) {
  // For any other country code both the number and `obrigatorio` are ignored. Occurrence 1 makes
  // AddNode write the empty element, and the minimum of 0 keeps it from raising an alert.
  if (cPais != 1058) return AddNode(TBalcTipoCampo::tcStr, ID, "CNPJ", 0, 0, 1, std::string());
  const std::string number = platform::SomenteLetrasENumeros(platform::Aparar(CNPJ));
  std::unique_ptr<TBalcXmlNode> element = AddNode(TBalcTipoCampo::tcEsp, ID, "CNPJ", 14, 14,
                                                  obrigatorio ? 1 : 0, number, "CNPJ(MF)", true);
  // An empty number was already reported by the digits-only rule.
  if (!number.empty() && !platform::ErroCNPJ(number).empty()) {
    wAlerta(ID, "CNPJ", "CNPJ(MF)", kConteudoInvalido);
  }
  return element;
}

void TBalcXmlWriter::wAlerta(std::string_view ID, std::string_view TAG,
                             std::string_view Descricao, std::string_view Alerta) {
  // Lets callers pass their message without testing it first, as AddNode does with an empty one
  // when the field is in order.
  if (platform::Aparar(Alerta).empty()) return;
  std::string line = Opcoes().FormatoAlerta;
  ReplaceAll(line, "%TAG%", TAG);
  ReplaceAll(line, "%ID%", ID);
  ReplaceAll(line, "%MSG%", Alerta);
  ReplaceAll(line, "%DESCRICAO%", platform::Aparar(Descricao));
  ListaDeAlertas.push_back(std::move(line));
}

// Computes nothing: the URI, digest, signature value and certificate are copied from ASignature,
// while the algorithm names are fixed and must match those used to produce the values. It calls
// the document directly rather than CreateElement, so PrefixoPadrao is not applied.
std::unique_ptr<TBalcXmlNode> TBalcXmlWriter::GerarSignature(const TSignature& ASignature) {
  std::unique_ptr<TBalcXmlNode> signature =
      document_.CreateElement("Signature", kXmlDsigNamespace);
  TBalcXmlNode* signed_info = signature->AddChild("SignedInfo");
  signed_info->AddChild("CanonicalizationMethod")->SetAttribute("Algorithm", kC14N);
  signed_info->AddChild("SignatureMethod")->SetAttribute("Algorithm", kRsaSha1);
  TBalcXmlNode* reference = signed_info->AddChild("Reference");
  reference->SetAttribute("URI", ASignature.URI);
  TBalcXmlNode* transforms = reference->AddChild("Transforms");
  // Transforms are applied in document order: the Signature is first taken out of the content,
  // then the rest is canonicalized for the digest. Swapping the two would describe a different
  // calculation.
  transforms->AddChild("Transform")->SetAttribute("Algorithm", kEnveloped);
  transforms->AddChild("Transform")->SetAttribute("Algorithm", kC14N);
  reference->AddChild("DigestMethod")->SetAttribute("Algorithm", kSha1);
  reference->AddChild("DigestValue")->SetContent(ASignature.DigestValue);
  signature->AddChild("SignatureValue")->SetContent(ASignature.SignatureValue);
  signature->AddChild("KeyInfo")
      ->AddChild("X509Data")
      ->AddChild("X509Certificate")
      ->SetContent(ASignature.X509Certificate);
  return signature;
}

}  // namespace fiscal
