// The fixture of the controls tests: a fresh headless state and a form to
// put controls on, shown when a test needs the focus and typed input.
#pragma once
#include <gtest/gtest.h>

#include <memory>

#include "platform/backend/headless/Headless.h"
#include "platform/forms/Form.h"
#include "platform/win/Clipboard.h"

class ControlsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Headless::Reset();
    ClearClipboard();
    Form.reset(New<TForm>(nullptr));
    Form->SetBounds(100, 100, 400, 300);
  }
  void TearDown() override {
    Form.reset();
    Headless::Reset();
  }

  // A control of type T on the form at the given place (size left as the class makes it when 0).
  template <class T>
  T* Add(int Left, int Top, int Width = 0, int Height = 0) {
    auto* c = new T(Form.get());
    c->SetParent(Form.get());
    c->SetBounds(Left, Top, Width > 0 ? Width : c->Width(), Height > 0 ? Height : c->Height());
    return c;
  }
  // Shows the form and gives Control the focus, so that keys and text go to it.
  void Focus(TWinControl* Control) {
    if (!Form->Showing()) Form->Show();
    Control->SetFocus();
  }

  std::unique_ptr<TForm> Form;
};
