// The host's message box. Every warning, error and question that the host and
// its plug-ins show goes through kvMsgBox, which hands it to a replaceable
// presenter: by default the application's message box (the backend's dialog,
// which the headless backend records and answers), in tests a recorder that
// keeps every box and answers from a script.
#pragma once
#include <functional>
#include <string>
#include <vector>

// Shows a box and answers the button pressed (1 = OK, 2 = Cancel, 6 = Yes …).
using TkvMsgBoxPresenter = std::function<int(const std::string& Text, const std::string& Title, int Flags)>;

// Shows Text under Title with the message-box flags (16 error icon, 48 warning
// icon, 289 OK/Cancel with question icon and Cancel as default …) and answers
// the button pressed. Empty texts are shown as they are.
int kvMsgBox(const std::string& Text, const std::string& Title, int Flags);
// Installs a presenter (an empty one: back to the application's message box)
// and answers the one it replaces.
TkvMsgBoxPresenter SetkvMsgBoxPresenter(TkvMsgBoxPresenter Presenter);

// For tests: while it lives, every kvMsgBox is recorded here and answered with
// the next scripted answer (IDOK = 1 when none is left). The presenter it
// replaced comes back when it is destroyed.
class TkvMsgBoxRecorder {
 public:
  struct TEntry {
    std::string Text;
    std::string Title;
    int Flags = 0;
    int Answer = 0;
  };

  TkvMsgBoxRecorder();
  ~TkvMsgBoxRecorder();
  TkvMsgBoxRecorder(const TkvMsgBoxRecorder&) = delete;
  TkvMsgBoxRecorder& operator=(const TkvMsgBoxRecorder&) = delete;

  // The answer of the next box; answers are used in the order pushed.
  void PushAnswer(int Answer) { FAnswers.push_back(Answer); }
  // Every box shown so far, oldest first.
  const std::vector<TEntry>& Boxes() const { return FBoxes; }
  void Clear() { FBoxes.clear(); }

 private:
  int Present(const std::string& Text, const std::string& Title, int Flags);

  std::vector<TEntry> FBoxes;
  std::vector<int> FAnswers;
  std::size_t FNextAnswer = 0;
  TkvMsgBoxPresenter FPrevious;
};
