// The wait window and its presenters.
#include "host/kvfa/WaitForm.h"

#include "platform/controls/Label.h"
#include "platform/forms/Application.h"
#include "platform/forms/Form.h"

namespace {

// The default presenter: one form owned by the application, made on first
// use and freed at Close, so no window lingers between two waits.
class TFormWaitPresenter : public IWaitFormPresenter {
 public:
  // Frees a window still on the screen when the last owner lets the presenter go.
  ~TFormWaitPresenter() override { Close(); }

  void Show(const std::string& Text) override {
    // The form and its label are built once; a later call while the window is up changes the
    // caption alone.
    if (FForm == nullptr) {
      FForm = New<TForm>(Application());
      FForm->SetBorderStyle(bsNone);
      FForm->SetPosition(poScreenCenter);
      FForm->SetFormStyle(fsStayOnTop);
      FForm->SetClientSize(320, 60);
      FLabel = new TLabel(FForm);
      FLabel->SetParent(FForm);
      FLabel->SetAutoSize(false);
      FLabel->SetAlignment(taCenter);
      FLabel->SetLayout(tlCenter);
      FLabel->SetAlign(alClient);
    }
    FLabel->SetCaption(Text);
    if (!FForm->Visible()) FForm->Show();
    // Asks for painting at once, since the caller goes on working and may not get back to the
    // message loop soon.
    FForm->Update();
  }

  void Close() override {
    if (FForm == nullptr) return;
    // The fields are cleared before the form goes, so a Close that arrives during destruction
    // finds nothing to free a second time.
    TForm* form = FForm;
    FForm = nullptr;
    FLabel = nullptr;
    form->BeforeDestruction();
    delete form;
  }

 private:
  TForm* FForm = nullptr;
  TLabel* FLabel = nullptr;
};

std::shared_ptr<IWaitFormPresenter>& presenter() {
  static std::shared_ptr<IWaitFormPresenter> current;
  return current;
}

IWaitFormPresenter& active() {
  // The default is made at the first Show, and again at the first Show after a null presenter was
  // installed.
  if (!presenter()) presenter() = std::make_shared<TFormWaitPresenter>();
  return *presenter();
}

}  // namespace

void ShowWaitForm(const std::string& AMessage) { active().Show(AMessage); }

void CloseWaitForm() {
  // Does not go through active(), which would create a presenter just to close nothing.
  if (presenter()) presenter()->Close();
}

std::shared_ptr<IWaitFormPresenter> SetWaitFormPresenter(std::shared_ptr<IWaitFormPresenter> Presenter) {
  // The replaced presenter is not closed here: its window stays until the caller closes it or
  // drops the last reference.
  std::shared_ptr<IWaitFormPresenter> previous = std::move(presenter());
  presenter() = std::move(Presenter);
  return previous;
}

void TRecordingWaitPresenter::Show(const std::string& Text) {
  FTexts.push_back(Text);
  FEvents.push_back("show:" + Text);
  FShowing = true;
}

void TRecordingWaitPresenter::Close() {
  FEvents.push_back("close");
  FShowing = false;
}
