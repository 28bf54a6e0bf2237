// A folder of its own for one test: made under the system's temporary
// folder with a name that carries the build and the running test, so that
// parallel builds, parallel test programs and repeated runs never meet, and
// removed with everything in it when the object goes.
#pragma once

#include <filesystem>
#include <string>

namespace test_support {

class TempFolder {
 public:
  TempFolder();
  ~TempFolder();
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  const std::filesystem::path& Path() const noexcept { return FPath; }
  // The folder as text, without ("/tmp/x") or with a closing '/' ("/tmp/x/"),
  // as the engine's folder names are written.
  std::string Text() const { return FPath.string(); }
  std::string TextWithSlash() const { return FPath.string() + "/"; }
  std::filesystem::path operator/(const std::string& Name) const { return FPath / Name; }

 private:
  std::filesystem::path FPath;
};

}  // namespace test_support
