// kvMsgBox and its presenter. The presenter lives here, in the control
// library, so the host and every plug-in share one.
#include "host/kvlib/kvMsgBox.h"

#include "platform/forms/Application.h"

namespace {

TkvMsgBoxPresenter& presenter() {
  static TkvMsgBoxPresenter current;
  return current;
}

}  // namespace

int kvMsgBox(const std::string& Text, const std::string& Title, int Flags) {
  // Copied: a presenter may replace itself while it shows the box.
  TkvMsgBoxPresenter show = presenter();
  if (show) return show(Text, Title, Flags);
  return Application()->MessageBox(Text, Title, Flags);
}

TkvMsgBoxPresenter SetkvMsgBoxPresenter(TkvMsgBoxPresenter Presenter) {
  TkvMsgBoxPresenter previous = std::move(presenter());
  presenter() = std::move(Presenter);
  return previous;
}

TkvMsgBoxRecorder::TkvMsgBoxRecorder() {
  FPrevious = SetkvMsgBoxPresenter(
      [this](const std::string& Text, const std::string& Title, int Flags) { return Present(Text, Title, Flags); });
}

TkvMsgBoxRecorder::~TkvMsgBoxRecorder() { SetkvMsgBoxPresenter(std::move(FPrevious)); }

int TkvMsgBoxRecorder::Present(const std::string& Text, const std::string& Title, int Flags) {
  int answer = FNextAnswer < FAnswers.size() ? FAnswers[FNextAnswer++] : 1;
  FBoxes.push_back({Text, Title, Flags, answer});
  return answer;
}
