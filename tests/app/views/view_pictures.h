// Screens in tests: one QApplication per test program (offscreen platform,
// set by CTest), made by the first test that asks for it and ended by the
// test environment before the program's static objects go, and the
// pictures of the screens saved under the build folder's "test-pictures"
// for a person to look at.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include <QApplication>
#include <QWidget>

namespace test_support {

class QtTestEnvironment : public ::testing::Environment {
 public:
  QApplication& Application() {
    if (!FApplication) FApplication = std::make_unique<QApplication>(FArgc, FArgv);
    return *FApplication;
  }
  void TearDown() override { FApplication.reset(); }

 private:
  int FArgc = 1;
  char FName[16] = "balcora-tests";
  char* FArgv[2] = {FName, nullptr};
  std::unique_ptr<QApplication> FApplication;
};

inline QtTestEnvironment& QtEnvironment() {
  // gtest owns and deletes the environments it is given.
  static QtTestEnvironment* environment = static_cast<QtTestEnvironment*>(
      ::testing::AddGlobalTestEnvironment(std::make_unique<QtTestEnvironment>().release()));
  return *environment;
}

// Registered before the tests run, so that its TearDown ends the run.
inline QtTestEnvironment& kQtEnvironment = QtEnvironment();

inline QApplication& TestApplication() { return QtEnvironment().Application(); }

// Saves the widget's picture as <build>/test-pictures/<Name>.png and
// returns the path (empty when it could not be written).
inline std::string SavePicture(QWidget& Widget, const std::string& Name) {
  const std::filesystem::path folder = std::filesystem::path(BALCORA_BINARY_DIR) / "test-pictures";
  std::filesystem::create_directories(folder);
  const std::filesystem::path file = folder / (Name + ".png");
  return Widget.grab().save(QString::fromStdString(file.string())) ? file.string() : std::string();
}

}  // namespace test_support
