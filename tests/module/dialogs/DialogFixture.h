// A base dialog of its own for each test, with controls placed on it (or in
// a panel of it) by the test, and every message box recorded.
#pragma once
#include <gtest/gtest.h>

#include <memory>

#include "host/kvlib/kvMsgBox.h"
#include "module/dialogs/Base_DlgForm.h"
#include "platform/backend/headless/Headless.h"
#include "platform/rtl/Object.h"

class DialogTest : public ::testing::Test {
 public:
  // Public, so that table rows can place controls through the fixture.
  void SetUp() override {
    Headless::Reset();
    Dialog.reset(New<TBaseDialogForm>(nullptr));
  }
  void TearDown() override {
    Dialog.reset();
    Headless::Reset();
  }

  // A control of class T in Parent (the dialog when null) at these bounds.
  template <class T>
  T* Place(int Left, int Top, int Width = 100, int Height = 21, TWinControl* Parent = nullptr) {
    T* control = new T(Dialog.get());
    control->SetParent(Parent != nullptr ? Parent : Dialog.get());
    control->SetBounds(Left, Top, Width, Height);
    return control;
  }

  const std::vector<TMessageBoxRecord>& Boxes() const { return Recorder.Boxes(); }

  std::unique_ptr<TBaseDialogForm, TObjectDeleter> Dialog;
  TMessageBoxRecorder Recorder;
};
