// Hunts faults with mutated documents through the reader and back: bytes
// changed, cut or repeated, values of elements and attributes replaced by
// odd ones, groups repeated up to a megabyte. The reader either reads a
// text or refuses it with an exception, and never hangs. What it read is
// written; the writer keeps only what a field may hold (the digits of a
// code, say), so that text is read and written once more, and from then
// on reading and writing change nothing.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <exception>
#include <filesystem>
#include <iostream>
#include <random>
#include <string>
#include <vector>

#include "fiscal/model/document/nfe_root.h"
#include "fiscal/xml/nfe_xml_reader.h"
#include "fiscal/xml/nfe_xml_writer.h"
#include "tests/fiscal/xml/zona_por_uf.h"
#include "tests/support/file_bytes.h"
#include "tests/tools/fault_hunt.h"

namespace fiscal {
namespace {

using balcora_test::TFaultHunt;

// The documents the mutations start from.
std::vector<std::string> Seeds() {
  const std::filesystem::path nfe = std::filesystem::path(BALCORA_FIXTURES_DIR) / "nfe";
  std::vector<std::string> seeds;
  for (const char* name : {"sped-nfe__nfe_layout4.xml", "sped-nfe__nfe_layout4_com_prot.xml",
                           "reform_is_ibscbs_2027.xml", "golden/nfe55.signed.xml",
                           "golden/nfce65.signed.xml", "golden/nfce65_offline.signed.xml"}) {
    // A text that comes back empty is left out, so the list can be shorter than the names above;
    // the test asserts that at least one is left before it takes the case seed modulo the count.
    const std::string text = test_support::ReadFileText(nfe / name);
    if (!text.empty()) seeds.push_back(text);
  }
  return seeds;
}

// Changes a text in place, one random change for each call of Mutate. The generator starts from
// the case seed, so a seed replays the same changes; adding, dropping or reordering a Pick call
// changes what a seed stands for.
class TMutator {
 public:
  explicit TMutator(std::uint64_t Seed) : FRandom(Seed) {}

  void Mutate(std::string& Xml) {
    // An earlier mutation can have cut the text down to nothing, and an index into it would then
    // be out of range.
    if (Xml.empty()) return;
    switch (Pick(9)) {
      case 0: Xml[Pick(Xml.size())] = static_cast<char>(Pick(256)); break;
      case 1: {
        // Bytes that matter to an XML parser, plus a lone 0xC3, the lead byte of a two-byte UTF-8
        // sequence. The size less one leaves out the closing NUL.
        static constexpr char kTelling[] = "<>&\"'/=-[]!?;:# \r\n\t0\xc3";
        Xml[Pick(Xml.size())] = kTelling[Pick(sizeof kTelling - 1)];
        break;
      }
      case 2: {
        const std::size_t at = Pick(Xml.size());
        // Up to 64 bytes go; erase stops at the end of the text by itself.
        Xml.erase(at, 1 + Pick(64));
        break;
      }
      case 3: {
        const std::size_t from = Pick(Xml.size());
        // The piece is copied before the insertion, so it may land in the middle of the very
        // stretch it came from.
        const std::string piece = Xml.substr(from, 1 + Pick(200));
        Xml.insert(Pick(Xml.size()), piece);
        break;
      }
      case 4:
      case 5: ReplaceValue(Xml); break;
      case 6: ReplaceAttribute(Xml); break;
      case 7: RepeatElement(Xml); break;
      // Cuts the tail off. The new length is at most one less than the old, so at least one byte
      // is lost.
      default: Xml.resize(Pick(Xml.size())); break;
    }
  }

 private:
  // A number from 0 to Count - 1; a Count of zero gives 0 instead of a division by zero.
  std::size_t Pick(std::size_t Count) { return Count == 0 ? 0 : static_cast<std::size_t>(FRandom() % Count); }

  std::string OddValue() {
    static const char* const kValues[] = {
        "", "0", "-0", "-1", "1e999", "-1e999", "NaN", "inf", "99999999999999999999999999", "0.0000000001",
        "1,5", "1.5.5", "  7  ", "2025-13-45T99:00:00", "2024-02-29T23:59:59-03:00", "0000-00-00", "T",
        "00", "ZZ", "9999", "&amp;", "&#0;", "&#xD800;", "\xff\xfe", "\xc3\x28", "<![CDATA[x]]>",
        "12345678901234567890123456789012345678901234567890"};
    // Two picks past the end of the table stand for the generated long values: a run of up to
    // 100000 letters, or one digit repeated up to 2000 times.
    const std::size_t pick = Pick(std::size(kValues) + 2);
    if (pick == std::size(kValues)) return std::string(1 + Pick(100000), 'A');
    if (pick == std::size(kValues) + 1) return std::string(1 + Pick(2000), "0123456789"[Pick(10)]);
    return kValues[pick];
  }

  // The text of a random leaf element ("<x>text</x>").
  void ReplaceValue(std::string& Xml) {
    // A random start may lie behind the last end tag, so the search gets 20 tries and then leaves
    // the text as it was. What is replaced lies between an end tag and the nearest '>' before it,
    // with no '<' in between: in <cProd>A</cProd> that is the A.
    for (int tries = 0; tries < 20; ++tries) {
      const std::size_t close = Xml.find("</", Pick(Xml.size()));
      if (close == std::string::npos) continue;
      const std::size_t open_end = Xml.rfind('>', close);
      if (open_end == std::string::npos || Xml.find('<', open_end) != close) continue;
      Xml.replace(open_end + 1, close - open_end - 1, OddValue());
      return;
    }
  }

  void ReplaceAttribute(std::string& Xml) {
    for (int tries = 0; tries < 20; ++tries) {
      const std::size_t equals = Xml.find("=\"", Pick(Xml.size()));
      if (equals == std::string::npos) continue;
      const std::size_t end = Xml.find('"', equals + 2);
      if (end == std::string::npos) continue;
      std::string value = OddValue();
      // These characters would end the value or break the markup around it, so the odd value stays
      // inside its quotes: &amp; goes in as xamp;.
      for (char& c : value)
        if (c == '"' || c == '<' || c == '&') c = 'x';
      Xml.replace(equals + 2, end - equals - 2, value);
      return;
    }
  }

  // A whole element repeated, up to a megabyte.
  void RepeatElement(std::string& Xml) {
    static const char* const kTags[] = {"det", "pag", "detPag", "NFref", "autXML", "vol", "dup", "obsCont", "ICMS"};
    const std::string tag = kTags[Pick(std::size(kTags))];
    // The start is matched without its '>', so that a tag with attributes such as <det nItem="1">
    // is found; the end tag must match whole.
    const std::size_t start = Xml.find("<" + tag);
    if (start == std::string::npos) return;
    const std::size_t end = Xml.find("</" + tag + ">", start);
    if (end == std::string::npos) return;
    // The 3 counts the "</" and ">" around the name in the end tag: for det, 3 + 3 covers the six
    // bytes of </det>.
    const std::string element = Xml.substr(start, end + tag.size() + 3 - start);
    std::string many;
    // The size is tested before a copy is added, so the result can pass a megabyte by less than
    // one element. The copies go in front of the original, which stays.
    for (std::size_t n = 1 + Pick(2000); n > 0 && many.size() < 1024 * 1024; --n) many += element;
    Xml.insert(start, many);
  }

  std::mt19937_64 FRandom;
};

// GerarXml has to run first, as it builds the document whose text is returned. An exception of the
// writer passes to the caller.
std::string Write(TNFe& Nfe) {
  TNFeXmlWriter writer(Nfe);
  writer.GerarXml();
  return writer.Document().Xml();
}

// The text written from what the reader made of Xml.
std::string ReadAndWrite(const std::string& Xml) {
  // A fresh document for each reading, so no value of an earlier pass can hide one that was lost.
  TNFe nfe;
  TNFeXmlReader reader(&nfe);
  reader.Arquivo = Xml;
  reader.LerXml();
  return Write(nfe);
}

using NFeReaderHunt = ZonaPorUF;

TEST_F(NFeReaderHunt, MutatedDocumentsReadOrAreRefusedAndReadBackAlike) {
  const std::vector<std::string> seeds = Seeds();
  ASSERT_FALSE(seeds.empty());
  TFaultHunt hunt(31, 8);
  std::uint64_t seed = 0;
  std::uint64_t refused = 0;
  std::uint64_t write_refused = 0;
  double slowest = 0;
  while (hunt.Next(seed)) {
    SCOPED_TRACE("case seed " + std::to_string(seed));
    TMutator mutator(seed);
    // The seed alone settles the start text and the number of changes, one to four. With six
    // texts, seed 7 takes the second (7 % 6 = 1) and changes it four times (1 + 7 % 4).
    std::string xml = seeds[seed % seeds.size()];
    for (std::uint64_t n = 1 + seed % 4; n > 0; --n) mutator.Mutate(xml);

    const auto start = std::chrono::steady_clock::now();
    TNFe first;
    try {
      TNFeXmlReader reader(&first);
      reader.Arquivo = xml;
      reader.LerXml();
    } catch (const std::exception&) {
      // A refusal is a valid outcome and ends the case before the time check. An exception not
      // derived from std::exception is not caught here.
      ++refused;
      continue;
    }
    std::string written;
    try {
      written = Write(first);
    } catch (const std::exception&) {
      ++write_refused;
      continue;
    }
    const double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    slowest = std::max(slowest, took);
    // A guard against hangs, as the harness hunts have: a minute.
    ASSERT_LT(took, 60.0) << "reading and writing took " << took << " s";
    std::string kept;
    std::string again;
    try {
      // The comparison starts from this second text, not from the first one written, which may
      // still hold what a further pass normalizes.
      kept = ReadAndWrite(written);
      again = ReadAndWrite(kept);
    } catch (const std::exception& e) {
      ADD_FAILURE() << "the written text does not read back: " << e.what() << "\n" << written.substr(0, 3000);
      // Text of the writer that the reader refuses ends the whole hunt, while a mere difference
      // between the two texts lets it go on.
      break;
    }
    if (again != kept) {
      std::size_t at = 0;
      while (at < again.size() && at < kept.size() && again[at] == kept[at]) ++at;
      // The excerpt starts up to 200 bytes before the first difference. That position is never
      // past the end of the shorter text, so substr is in range for both.
      const std::size_t from = at > 200 ? at - 200 : 0;
      ADD_FAILURE() << "read back, the document is written differently at byte " << at << ":\n"
                    << kept.substr(from, 400) << "\n---\n" << again.substr(from, 400);
    }
  }
  std::cout << "mutated documents " << hunt.Done() << " (seed " << hunt.Seed() << "): " << refused
            << " refused by the reader, " << write_refused << " by the writer, slowest read and write " << slowest
            << " s\n";
}

}  // namespace
}  // namespace fiscal
