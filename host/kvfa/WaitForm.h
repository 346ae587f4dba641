// The host's wait window: a small borderless window with a line of text that
// a plug-in shows while it works (ShowWaitForm) and removes afterwards
// (CloseWaitForm). It goes through a replaceable presenter: by default a real
// form centred on the screen; tests install TRecordingWaitPresenter, which
// keeps the texts.
#pragma once
#include <memory>
#include <string>
#include <vector>

class IWaitFormPresenter {
 public:
  virtual ~IWaitFormPresenter() = default;
  // Shows the window with Text, or changes the text of the one shown.
  virtual void Show(const std::string& Text) = 0;
  // Removes the window; nothing when none is shown.
  virtual void Close() = 0;
};

// Shows the wait window with the message (an empty one shows an empty line).
void ShowWaitForm(const std::string& AMessage);
// Removes the wait window; nothing when none is shown.
void CloseWaitForm();
// Installs a presenter (null: the default window) and answers the one it replaces.
std::shared_ptr<IWaitFormPresenter> SetWaitFormPresenter(std::shared_ptr<IWaitFormPresenter> Presenter);

// For tests: keeps every text shown and every close, in order.
class TRecordingWaitPresenter : public IWaitFormPresenter {
 public:
  void Show(const std::string& Text) override;
  void Close() override;
  // The texts shown, oldest first.
  const std::vector<std::string>& Texts() const { return FTexts; }
  // "show:<text>" and "close" in the order they came.
  const std::vector<std::string>& Events() const { return FEvents; }
  // Whether a window is shown now.
  bool Showing() const { return FShowing; }

 private:
  std::vector<std::string> FTexts;
  std::vector<std::string> FEvents;
  bool FShowing = false;
};
