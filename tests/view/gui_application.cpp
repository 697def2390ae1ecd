// One QGuiApplication for every painting test (QT_QPA_PLATFORM=offscreen
// comes from CTest).

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <memory>

namespace {

class GuiApplicationEnvironment final : public ::testing::Environment {
 public:
  // argc and argv are static because QGuiApplication requires them to remain valid for its whole
  // life.
  void SetUp() override {
    static int argc = 1;
    static char name[] = "view_tests";
    static char* argv[] = {name, nullptr};
    app_ = std::make_unique<QGuiApplication>(argc, argv);
  }
  // The application is destroyed only after every test has run.
  void TearDown() override { app_.reset(); }

 private:
  std::unique_ptr<QGuiApplication> app_;
};

// Registered during static initialisation; gtest takes ownership of the environment and runs it
// around all tests.
[[maybe_unused]] ::testing::Environment* const guiApplication =
    ::testing::AddGlobalTestEnvironment(new GuiApplicationEnvironment);

}  // namespace
