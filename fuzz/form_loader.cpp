// The form loader over any text, on a fresh form each time, with every class
// of the platform and the host libraries registered: a description it cannot
// apply raises EReadError naming the line, nothing else escapes, and the
// form with whatever it made is freed cleanly.
#include "fuzz/FuzzSupport.h"
#include "platform/backend/headless/Headless.h"
#include "platform/base/Exceptions.h"
#include "platform/forms/Form.h"
#include "platform/forms/FormLoader.h"

class TFuzzForm : public TForm {
  KV_CLASS(TFuzzForm, TForm)

 public:
  explicit TFuzzForm(TComponent* AOwner) : TForm(AOwner) {}
  void FormCreate(TObject*) {}
  void BtnClick(TObject*) {}
  void EditKeyPress(TObject*, char&) {}
};

KV_IMPLEMENT_CLASS(TFuzzForm) {
  b.Method<&TFuzzForm::FormCreate>("FormCreate");
  b.Method<&TFuzzForm::BtnClick>("BtnClick");
  b.Method<&TFuzzForm::EditKeyPress>("EditKeyPress");
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool once = (Headless::Reset(), true);
  (void)once;
  std::unique_ptr<TFuzzForm, TObjectDeleter> form(New<TFuzzForm>(nullptr));
  try {
    LoadFormDescription(form.get(), kvfuzz::Text(data, size), "Fuzz.form");
  } catch (const EReadError& e) {
    KV_FUZZ_EXPECT(std::string_view(e.what()).substr(0, 10) == "Fuzz.form(");
  }
  form.reset();
  Headless::Reset();
  return 0;
}
