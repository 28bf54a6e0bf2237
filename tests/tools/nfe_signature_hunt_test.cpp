// Hunts faults in the signature check with tampered golden documents, each
// checked by nfe verify and by xmlsec1 against the same trusted
// certificate. Changes of content, of the signature's bytes and of the
// certificate, changes canonical XML does not see, and documents re-signed
// with a certificate nobody trusts: the two agree on every case. Copies and
// moves of the signed element, which xmlsec1 does not relate to what a
// reader takes, are refused by nfe verify whenever xmlsec1 refuses them, and
// whenever the element a reader takes is not the signed one.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "tests/support/file_bytes.h"
#include "tests/support/temp_folder.h"
#include "tests/tools/fault_fixture.h"
#include "tests/tools/fault_hunt.h"
#include "tests/tools/run_tool.h"

namespace {

using balcora_test::GuardedRun;
using balcora_test::TFaultHunt;
using balcora_test::ToolResult;

namespace fs = std::filesystem;

const std::string kGolden = std::string(BALCORA_FIXTURES_DIR) + "/nfe/golden/";
const std::string kTrusted =
    std::string(BALCORA_FIXTURES_DIR) + "/certs/cert_cnpj_06157250000116.cert.pem";

struct TGoldenDocument {
  const char* file;
  const char* inf_element;
};
const TGoldenDocument kDocuments[] = {
    {"nfe55.signed.xml", "infNFe"},          {"nfce65.signed.xml", "infNFe"},
    {"nfce65_offline.signed.xml", "infNFe"}, {"canc110111.signed.xml", "infEvento"},
    {"cce110110.signed.xml", "infEvento"},   {"inut.signed.xml", "infInut"},
};

// A tampered document, and whether its tampering moved or copied the
// signed element (where only nfe verify relates the signature to what a
// reader takes).
struct TTampered {
  std::string text;
  std::string how;
  bool structural = false;
  bool resign = false;  // to be signed again with the attacker's certificate
};

class TTamperer {
 public:
  TTamperer(std::mt19937_64& Random, const std::string& Text, const std::string& Inf)
      : FRandom(Random), FText(Text), FInf(Inf) {}

  TTampered Make() {
    switch (Pick(11)) {
      case 0: return {FText, "unchanged"};
      case 1:
        return Within("<" + FInf, "</" + FInf + ">", "a character of the signed element", true);
      case 2: return Within("<DigestValue>", "</DigestValue>", "a character of DigestValue", false);
      case 3:
        return Within("<SignatureValue>", "</SignatureValue>", "a character of SignatureValue",
                      false);
      case 4:
        return Within("<X509Certificate>", "</X509Certificate>", "a character of X509Certificate",
                      false);
      case 5: return Invisible();
      case 6: {
        TTampered t =
            Within("<" + FInf, "</" + FInf + ">", "content re-signed by another certificate", true);
        t.resign = true;
        return t;
      }
      case 7: return Wrapped(true);
      case 8: return Wrapped(false);
      case 9: return Copied();
      default: {
        TTampered t{FText, "signature removed"};
        const std::size_t from = t.text.find("<Signature");
        const std::size_t to = t.text.find("</Signature>");
        t.text.erase(from, to + 12 - from);
        return t;
      }
    }
  }

 private:
  std::size_t Pick(std::size_t Count) { return static_cast<std::size_t>(FRandom() % Count); }

  // One character between the markers replaced: a digit by another digit
  // (or a letter by another letter) so that the text stays well formed.
  TTampered Within(const std::string& From, const std::string& To, const std::string& How,
                   bool Content) {
    TTampered t{FText, How};
    const std::size_t begin = t.text.find(From) + From.size();
    const std::size_t end = t.text.find(To, begin);
    for (int tries = 0; tries < 200; ++tries) {
      const std::size_t at = begin + Pick(end - begin);
      char& c = t.text[at];
      const bool inside_tag = Content && t.text.rfind('<', at) > t.text.rfind('>', at);
      if (inside_tag) continue;
      if (c >= '0' && c <= '9') {
        c = static_cast<char>('0' + (c - '0' + 1 + Pick(9)) % 10);
        return t;
      }
      if (c >= 'A' && c <= 'Z') {
        c = static_cast<char>('A' + (c - 'A' + 1 + Pick(25)) % 26);
        return t;
      }
    }
    return {FText, "unchanged"};
  }

  // Changes canonical XML takes away: a comment, blanks inside a tag,
  // another quote for an attribute.
  TTampered Invisible() {
    TTampered t{FText, "a change canonical XML does not see"};
    const std::size_t inf = t.text.find("<" + FInf);
    const std::size_t close = t.text.find('>', inf);
    switch (Pick(3)) {
      case 0: t.text.insert(close + 1, "<!-- a comment -->"); break;
      case 1: t.text.insert(close, "  "); break;
      default: {
        const std::size_t quote = t.text.find("versao=\"", inf);
        if (quote < close) {
          t.text[quote + 7] = '\'';
          t.text[t.text.find('"', quote + 8)] = '\'';
        }
      }
    }
    return t;
  }

  // The signed element and its signature moved into a wrapper, a forged
  // copy (the same Id, or another) where the reader takes it.
  TTampered Wrapped(bool SameId) {
    TTampered t{
        FText,
        SameId ? "wrapped, forged copy with the same Id" : "wrapped, forged copy with another Id",
        true};
    const std::size_t inf = t.text.find("<" + FInf);
    const std::size_t sig = t.text.find("<Signature");
    const std::size_t sig_end = t.text.find("</Signature>") + 12;
    const std::string signed_element = t.text.substr(inf, sig - inf);
    const std::string signature = t.text.substr(sig, sig_end - sig);
    std::string forged = signed_element;
    Forge(forged, SameId);
    t.text.replace(inf, sig_end - inf, "<wrap>" + signed_element + signature + "</wrap>" + forged);
    return t;
  }

  // A forged copy beside the signed element, before or after it.
  TTampered Copied() {
    const bool before = Pick(2) == 0;
    const bool same_id = Pick(2) == 0;
    TTampered t{FText,
                std::string("forged copy ") + (before ? "before" : "after") +
                    " the signed element" + (same_id ? ", the same Id" : ", another Id"),
                true};
    const std::size_t inf = t.text.find("<" + FInf);
    const std::size_t sig = t.text.find("<Signature");
    const std::size_t sig_end = t.text.find("</Signature>") + 12;
    std::string forged = t.text.substr(inf, sig - inf);
    Forge(forged, same_id);
    t.text.insert(before ? inf : sig_end, forged);
    return t;
  }

  void Forge(std::string& Element, bool SameId) {
    for (std::size_t at = Element.find('>') + 1; at < Element.size(); ++at)
      if (Element[at] >= '1' && Element[at] <= '9') {
        Element[at] = Element[at] == '9' ? '1' : static_cast<char>(Element[at] + 1);
        break;
      }
    if (!SameId) {
      const std::size_t id = Element.find("Id=\"");
      if (id != std::string::npos) Element[Element.find('"', id + 4) - 1] ^= 1;
    }
  }

  std::mt19937_64& FRandom;
  const std::string& FText;
  const std::string FInf;
};

TEST(NfeSignatureHunt, NfeVerifyAndXmlsec1AgreeOnTamperedDocuments) {
  if (balcora_test::RunCommand("xmlsec1 --version >/dev/null 2>&1").exit_code != 0)
    GTEST_SKIP()
        << "xmlsec1 is not installed (scripts/setup.sh installs it): the comparison is skipped";
  const test_support::TempFolder temp;
  const fs::path file = temp.Path() / "case.xml";
  const std::string attacker =
      balcora_test::FaultFixturePath("sign_foreign_certificate_verifies/attacker.pfx");
  std::vector<std::string> texts;
  for (const TGoldenDocument& d : kDocuments)
    texts.push_back(test_support::ReadFileText(kGolden + d.file));

  TFaultHunt hunt(20261229, 10);
  std::uint64_t seed = 0;
  while (hunt.Next(seed)) {
    std::mt19937_64 random(seed);
    const std::size_t k = static_cast<std::size_t>(random() % std::size(kDocuments));
    const TGoldenDocument& d = kDocuments[k];
    TTamperer tamperer(random, texts[k], d.inf_element);
    const TTampered t = tamperer.Make();
    test_support::WriteFileText(file, t.text);
    const std::string trace =
        "case " + std::to_string(seed) + " (BALCORA_FAULT_CASE): " + d.file + ", " + t.how;
    if (t.resign) {
      const ToolResult signed_again =
          GuardedRun("nfe/nfe", "sign " + file.string() + " " + file.string() + " --pfx " +
                                    attacker + " --password attack");
      ASSERT_EQ(signed_again.exit_code, 0) << trace << "\n" << signed_again.out;
    }
    const ToolResult ours = GuardedRun("nfe/nfe", "verify " + file.string() + " --ca " + kTrusted);
    ASSERT_TRUE(ours.exit_code == 0 || ours.exit_code == 1 || ours.exit_code == 3) << trace << "\n"
                                                                                   << ours.out;
    const ToolResult theirs = balcora_test::RunProgram(
        "timeout -s KILL 60 xmlsec1", "--verify --trusted-pem " + kTrusted + " --id-attr:Id " +
                                          d.inf_element + " " + file.string());
    const bool ours_valid = ours.exit_code == 0;
    const bool theirs_valid = theirs.exit_code == 0;
    if (t.structural) {
      // A reader takes the forged copy or the wrapper's neighbour: never
      // valid, whatever xmlsec1 finds of the signature alone.
      EXPECT_FALSE(ours_valid) << trace << "\n" << ours.out;
    } else {
      EXPECT_EQ(ours_valid, theirs_valid)
          << trace << "\nnfe verify: " << ours.out << "xmlsec1: " << theirs.out;
    }
    // An untrusted certificate is told apart only for an intact signature.
    if (ours.exit_code == 3) {
      EXPECT_NE(ours.out.find("certificate not trusted"), std::string::npos) << trace;
    }
  }
  EXPECT_GT(hunt.Done(), 0u);
}

}  // namespace
