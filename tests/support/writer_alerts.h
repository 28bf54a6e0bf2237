// The text of one alert of the XML writers: "TAG:<level> ID:<id>/<tag>
// (<description>) - <message>.". The writers of the document classes leave
// the level as the placeholder "%TAGNIVEL%" for the caller to fill.
#pragma once

#include <string>

namespace test_support {

inline std::string Alert(const std::string& Id, const std::string& Tag,
                         const std::string& Description, const std::string& Message,
                         const std::string& Level = "%TAGNIVEL%") {
  return "TAG:" + Level + " ID:" + Id + "/" + Tag + "(" + Description + ") - " + Message + ".";
}

}  // namespace test_support
