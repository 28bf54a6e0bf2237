// Screens in tests: one QApplication per test program (offscreen platform,
// set by CTest) and the pictures of the screens saved under the build
// folder's "test-pictures" for a person to look at.
#pragma once

#include <filesystem>
#include <string>

#include <QApplication>
#include <QWidget>

namespace test_support {

inline QApplication& TestApplication() {
  static int argc = 1;
  static char name[] = "balcora-tests";
  static char* argv[] = {name, nullptr};
  static QApplication application(argc, argv);
  return application;
}

// Saves the widget's picture as <build>/test-pictures/<Name>.png and
// returns the path (empty when it could not be written).
inline std::string SavePicture(QWidget& Widget, const std::string& Name) {
  const std::filesystem::path folder = std::filesystem::path(BALCORA_BINARY_DIR) / "test-pictures";
  std::filesystem::create_directories(folder);
  const std::filesystem::path file = folder / (Name + ".png");
  return Widget.grab().save(QString::fromStdString(file.string())) ? file.string() : std::string();
}

}  // namespace test_support
