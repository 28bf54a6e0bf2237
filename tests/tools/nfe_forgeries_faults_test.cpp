// Forged and malformed documents that once passed (tests/fixtures/faults),
// through the nfe harness: a document signed with a certificate nobody
// trusts, signature wrapping, an nfeProc without its NFe and a recipient IE
// that is not a number.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/file_bytes.h"
#include "tests/support/temp_folder.h"
#include "tests/tools/fault_fixture.h"
#include "tests/tools/run_tool.h"

namespace {

using balcora_test::FaultFixturePath;
using balcora_test::RunTool;
using balcora_test::ToolResult;

namespace fs = std::filesystem;

// Runs nfe verify and nfe reread on fixtures and on golden text altered by string cuts, then
// compares the exit code and the printed text. In these tests verify answers 0 for a valid
// document, 1 for changed content and 3 for an intact signature whose certificate is not trusted,
// so tampering is told apart from missing trust. Altered texts go through Write into the test's
// own temporary folder and from there to Verify by path. The wrapping and IE tests also run the
// unaltered text, so a refusal cannot be blamed on the cutting itself.
const std::string kTestCertificate =
    std::string(BALCORA_FIXTURES_DIR) + "/certs/cert_cnpj_06157250000116.cert.pem";
const std::string kGolden = std::string(BALCORA_FIXTURES_DIR) + "/nfe/golden/";

class NfeForgeriesFaultsTest : public ::testing::Test {
 protected:
  std::string Write(const std::string& Name, const std::string& Text) const {
    const fs::path path = dir_ / Name;
    test_support::WriteFileText(path, Text);
    return path.string();
  }
  // Trusts the test certificate unless told otherwise. An empty Authorities leaves --ca out of the
  // command line altogether, which is how the case with no authority is reached.
  static ToolResult Verify(const std::string& File,
                           const std::string& Authorities = kTestCertificate) {
    return RunTool("nfe/nfe",
                   "verify " + File + (Authorities.empty() ? "" : " --ca " + Authorities));
  }
  const test_support::TempFolder temp_;
  // Must stay below temp_: members are initialised in the order of their declaration, and this one
  // reads temp_.
  const fs::path& dir_ = temp_.Path();
};

TEST_F(NfeForgeriesFaultsTest, SignatureUnderAnUntrustedCertificateIsIntactButNotValid) {
  const std::string forged =
      FaultFixturePath("sign_foreign_certificate_verifies/forged.signed.xml");
  ToolResult r = Verify(forged);
  EXPECT_EQ(r.exit_code, 3);
  EXPECT_EQ(r.out, "signature intact, certificate not trusted: self-signed certificate\n");
  // With no authority at all nothing is trusted, the shop's own documents
  // neither.
  r = Verify(kGolden + "nfe55.signed.xml", "");
  EXPECT_EQ(r.exit_code, 3);
  EXPECT_EQ(r.out,
            "signature intact, certificate not trusted: nenhuma autoridade certificadora confiável "
            "configurada\n");
  // The authorities come from BALCORA_CA_FILE as well.
  r = balcora_test::RunCommand("BALCORA_CA_FILE=" + kTestCertificate + " " +
                               std::string(BALCORA_TOOLS_DIR) + "/nfe/nfe verify " + kGolden +
                               "nfe55.signed.xml 2>&1");
  EXPECT_EQ(r.exit_code, 0);
  EXPECT_EQ(r.out, "valid\n");
  // A tampered document still fails on its digest, trusted or not.
  std::string altered = test_support::ReadFileText(forged);
  // Puts a 9 before the first total, so 500.00 would become 9500.00; the 5 is the length of
  // "<vNF>". Were the tag absent, replace would throw and the test would fail instead of checking
  // an unaltered text.
  altered.replace(altered.find("<vNF>"), 5, "<vNF>9");
  r = Verify(Write("altered.xml", altered));
  // The forger's certificate is still untrusted here, yet the answer is 1 and not 3: a changed
  // content is reported ahead of the missing trust.
  EXPECT_EQ(r.exit_code, 1);
  EXPECT_EQ(r.out, "DigestValue não confere. Conteúdo de \"infNFe\" foi alterado\n");
  // Once the shop trusts that authority, the same document is valid.
  r = Verify(forged, FaultFixturePath("sign_foreign_certificate_verifies/cert.pem"));
  // The file is the one refused with 3 above; just the authority passed to --ca differs, so trust
  // alone decides between the two answers.
  EXPECT_EQ(r.exit_code, 0);
  EXPECT_EQ(r.out, "valid\n");
}

// The signed infNFe moved elsewhere with a forged one where the reader
// takes it, in every arrangement: refused, never "valid".
TEST_F(NfeForgeriesFaultsTest, SignatureCoversOnlyTheElementTheReaderTakes) {
  ToolResult r = Verify(FaultFixturePath("sign_wrapped_forgery_verifies/wrapped.xml"));
  EXPECT_EQ(r.exit_code, 1);
  // Two faults are reported, one per line: the signed Id occurs twice, and the infNFe that is read
  // has no signature of its own.
  EXPECT_EQ(
      r.out,
      "Id da assinatura repetido no documento: NFe43180906929383000163550010000000261000010301\n"
      "Elemento \"infNFe\" sem assinatura no documento\n");

  const std::string signed_text = test_support::ReadFileText(kGolden + "nfe55.signed.xml");
  const std::size_t inf_at = signed_text.find("<infNFe");
  const std::size_t sig_at = signed_text.find("<Signature");
  const std::size_t end_at = signed_text.find("</NFe>");
  ASSERT_NE(inf_at, std::string::npos);
  ASSERT_NE(sig_at, std::string::npos);
  // The four pieces meet end to end: head up to infNFe, inf up to Signature, signature up to the
  // closing NFe tag, and tail. Joined in that order they give back the original text.
  const std::string head = signed_text.substr(0, inf_at);
  const std::string inf = signed_text.substr(inf_at, sig_at - inf_at);
  const std::string signature = signed_text.substr(sig_at, end_at - sig_at);
  const std::string tail = signed_text.substr(end_at);
  std::string forged = inf;
  // The 12 is the length of "<vPag>500.00". The forged copy asks for a payment of 1.00 and keeps
  // the signed Id.
  forged.replace(forged.find("<vPag>500.00"), 12, "<vPag>1.00");
  std::string forged_other_id = forged;
  // Seven characters lead up to the first digit of the key, so an Id starting NFe4318 becomes
  // NFe9318. The forged copy then no longer shares the Id the signature refers to.
  forged_other_id.replace(forged_other_id.find("Id=\"NFe") + 7, 1, "9");
  struct TCase {
    const char* name;
    std::string text;
  };
  // The signed element and its signature stand unchanged in every arrangement; just their places
  // and neighbours differ. A check that merely found the Id and compared digests could accept
  // them.
  const std::vector<TCase> cases = {
      {"wrapped, forged copy with another Id",
       head + "<wrap>" + inf + signature + "</wrap>" + forged_other_id + tail},
      {"forged copy first, same Id", head + forged + inf + signature + tail},
      {"forged copy first, another Id", head + forged_other_id + inf + signature + tail},
      {"forged copy after the signature", head + inf + signature + forged_other_id + tail},
      {"signed NFe nested in a forged one",
       head + forged_other_id + "<NFe>" + inf + signature + "</NFe>" + tail},
      {"signature alone in a wrapper", head + inf + "<wrap>" + signature + "</wrap>" + tail},
  };
  for (const TCase& c : cases) {
    r = Verify(Write("case.xml", c.text));
    EXPECT_NE(r.exit_code, 0) << c.name << "\n" << r.out;
    EXPECT_EQ(r.out.find("valid\n"), std::string::npos) << c.name << "\n" << r.out;
  }
  // The untouched document stays valid.
  r = Verify(Write("plain.xml", head + inf + signature + tail));
  // Control for the cases above: the same pieces in their original order must pass, which shows
  // that the refusals come from the arrangement.
  EXPECT_EQ(r.exit_code, 0) << r.out;
}

TEST_F(NfeForgeriesFaultsTest, NfeProcWithoutItsNfeIsRefused) {
  for (const char* name : {"nfe_empty_nfeproc/input.xml", "nfe_empty_nfeproc/nested_nfeproc.xml"}) {
    const fs::path out = dir_ / "out.xml";
    const ToolResult r =
        RunTool("nfe/nfe", "reread " + FaultFixturePath(name) + " " + out.string());
    EXPECT_EQ(r.exit_code, 1) << name;
    EXPECT_EQ(r.out, "Arquivo xml incorreto.\n") << name;
    // A refused input must leave no output file behind, not even an empty one.
    EXPECT_FALSE(fs::exists(out)) << name;
  }
}

TEST_F(NfeForgeriesFaultsTest, RecipientIeThatIsNotANumberIsRefusedAndAReadReadsBackTheSame) {
  const fs::path a = dir_ / "a.xml";
  ToolResult r = RunTool(
      "nfe/nfe", "reread " + FaultFixturePath("nfe_dest_ie_text/input.xml") + " " + a.string());
  EXPECT_EQ(r.exit_code, 1);
  EXPECT_EQ(r.out, "Valor string inválido para dest/IE: T\n");
  EXPECT_FALSE(fs::exists(a));
  // A document's own IE (digits, ISENTO) goes through a read unchanged.
  std::string isento = test_support::ReadFileText(kGolden + "nfe55.unsigned.xml");
  // The inner search skips the issuer's IE, which comes earlier in the document. Without a dest
  // element it yields npos, the outer search then finds nothing, and the assertion below stops the
  // test.
  const std::size_t ie = isento.find("<IE>", isento.find("<dest>"));
  ASSERT_NE(ie, std::string::npos);
  for (const std::string& value : {std::string(), std::string("ISENTO")}) {
    std::string text = isento;
    // An empty value keeps the document's own IE. Otherwise the text between the tags is replaced:
    // with the tag at 100 and its end tag at 116, 116 - 100 - 4 = 12 characters give way to
    // ISENTO.
    if (!value.empty()) text.replace(ie + 4, text.find("</IE>", ie) - ie - 4, value);
    const fs::path b = dir_ / "b.xml";
    const fs::path c = dir_ / "c.xml";
    ASSERT_EQ(RunTool("nfe/nfe", "reread " + Write("in.xml", text) + " " + b.string()).exit_code,
              0);
    ASSERT_EQ(RunTool("nfe/nfe", "reread " + b.string() + " " + c.string()).exit_code, 0);
    const std::string first = test_support::ReadFileText(b);
    // The two outputs are compared with each other and not with the input, since a first read may
    // lay the text out differently without losing anything.
    EXPECT_EQ(first, test_support::ReadFileText(c)) << value;
    EXPECT_EQ(first.find("<IE></IE>"), std::string::npos);
  }
}

}  // namespace
