// The host program run in-process on the headless backend, in a world of
// its own (HostFixture.h): every step of a start, then the main window and
// the plug-in's window in it, driven by injected input as a user would.
// Message boxes are recorded and answered from a script.
#pragma once
#include <memory>
#include <string>
#include <string_view>

#include "apps/kvhost/HostOptions.h"
#include "apps/kvhost/HostProgram.h"
#include "apps/kvhost/MainForm.h"
#include "platform/backend/headless/Headless.h"
#include "platform/forms/Frame.h"
#include "tests/apps/kvhost/HostFixture.h"

class HostProgramTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Starts the program headless (Options.Headless set) and handles what it posted.
  void Start(THostOptions Options = {});
  TFrmKvHost* Main() const { return Program->MainWindow(); }
  TCustomForm* Module() const { return Main()->ModuleWindow(); }
  // A component of the plug-in's window (or of its list) by name, asserting it is of class T.
  template <class T>
  T* Part(std::string_view Name) const {
    TComponent* c = Module()->FindComponent(Name);
    if (c == nullptr && Main()->ModuleList() != nullptr) c = Main()->ModuleList()->FindComponent(Name);
    auto* part = dynamic_cast<T*>(c);
    EXPECT_NE(part, nullptr) << Name;
    return part;
  }
  // The boxes shown, as "text|title|flags".
  std::vector<std::string> BoxLines() const;

  THostWorld World;
  std::unique_ptr<THostProgram> Program;
  std::unique_ptr<TMessageBoxRecorder> Boxes;

 private:
  std::string FSavedIni;
};
