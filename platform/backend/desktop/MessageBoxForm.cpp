// The message box form and its icons (see MessageBoxForm.h).
#include "platform/backend/desktop/MessageBoxForm.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <functional>
#include <memory>

#include "platform/controls/Button.h"
#include "platform/controls/Label.h"
#include "platform/forms/Application.h"
#include "platform/forms/Backend.h"
#include "platform/forms/CustomControl.h"
#include "platform/forms/Screen.h"
#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Canvas.h"
#include "platform/graphics/FontMetrics.h"

namespace {

// Builds a message box from its flags, runs it modally and turns the modal result into an answer.
// Setup decodes the flags with iconOf and buttonsOf, measures the text, then places icon, label
// and buttons from the top down, because each size depends on the one before. Each button carries
// its answer as its modal result, so a click, a hot key or Enter all end in AnswerOf. FCanCancel,
// set while the buttons are made, later decides in CloseQuery whether a cancelling close is
// accepted. The icon is computed pixel by pixel from simple shapes, except the question mark,
// which is text.
constexpr int kIconSize = 32;
constexpr int kMargin = 12;
constexpr int kButtonWidth = 75;
constexpr int kButtonHeight = 23;
constexpr int kButtonGap = 6;

enum TIconKind { ikNone, ikError, ikQuestion, ikWarning, ikInformation };

// The masked bits are compared as one value, not tested one by one, so an unlisted combination
// gives no icon.
TIconKind iconOf(int Flags) {
  switch (Flags & 0xF0) {
    case MB_ICONERROR: return ikError;
    case MB_ICONQUESTION: return ikQuestion;
    case MB_ICONWARNING: return ikWarning;
    case MB_ICONINFORMATION: return ikInformation;
    default: return ikNone;
  }
}

struct TButtonKind {
  int Answer;
  const char* Caption;
};

// The low four bits select one set of buttons. An unlisted value gives OK alone, so the list is
// never empty; Setup needs that for its default index.
std::vector<TButtonKind> buttonsOf(int Flags) {
  const TButtonKind ok{IDOK, "确定"}, cancel{IDCANCEL, "取消"}, yes{IDYES, "是(&Y)"}, no{IDNO, "否(&N)"},
      abort{IDABORT, "中止(&A)"}, retry{IDRETRY, "重试(&R)"}, ignore{IDIGNORE, "忽略(&I)"};
  switch (Flags & 0x0F) {
    case MB_OKCANCEL: return {ok, cancel};
    case MB_ABORTRETRYIGNORE: return {abort, retry, ignore};
    case MB_YESNOCANCEL: return {yes, no, cancel};
    case MB_YESNO: return {yes, no};
    case MB_RETRYCANCEL: return {retry, cancel};
    default: return {ok};
  }
}

// The share of a pixel's 4 × 4 samples inside a shape.
double coverage(int X, int Y, const std::function<bool(double, double)>& Inside) {
  int n = 0;
  // The samples sit at the centres of a 4 × 4 grid, at offsets 0.125, 0.375, 0.625 and 0.875. A
  // pixel with 8 samples inside gets 0.5.
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) n += Inside(X + (i + 0.5) / 4, Y + (j + 0.5) / 4) ? 1 : 0;
  return n / 16.0;
}

// Blends each channel in a straight line: Share 0 gives From, 1 gives To, and from 0 to 100 a
// share of 0.25 gives 25.
std::int32_t mix(std::int32_t From, std::int32_t To, double Share) {
  auto channel = [&](int a, int b) { return static_cast<int>(std::lround(a + (b - a) * Share)); };
  return RGB(channel(GetRValue(From), GetRValue(To)), channel(GetGValue(From), GetGValue(To)),
             channel(GetBValue(From), GetBValue(To)));
}

bool inCircle(double X, double Y, double CX, double CY, double R) {
  return (X - CX) * (X - CX) + (Y - CY) * (Y - CY) <= R * R;
}

bool inTriangle(double X, double Y, double Shrink) {
  // Apex (16, 1.5), base from (1, 30) to (31, 30); Shrink pulls the edges in.
  if (Y > 30 - Shrink) return false;
  const double slope = 14.5 / 28.5;  // half-width gained per pixel down
  // Moving a slanted edge inwards by Shrink takes a larger horizontal step, about 1.12 times as
  // much at this slope. Without Shrink the half-width runs from 0 at Y = 1.5 to 14.5 at Y = 30.
  const double half = (Y - 1.5) * slope - Shrink * 1.1;
  return Y >= 1.5 + Shrink && std::abs(X - 16) <= half;
}

bool inBar(double X, double Y, double CX, double Top, double Bottom, double HalfWidth) {
  return std::abs(X - CX) <= HalfWidth && Y >= Top && Y <= Bottom;
}

// Near one of the two diagonals of a cross of half-size A around (16, 16).
bool inCross(double X, double Y, double A) {
  const double dx = X - 16, dy = Y - 16;
  // The diagonal bands below have no end of their own; this square cuts off the arms.
  if (std::abs(dx) > A + 1 || std::abs(dy) > A + 1) return false;
  // The limit is measured along an axis; across the arm it is 2.2 / √2, about 1.6 pixels to each
  // side.
  return std::abs(dx - dy) <= 2.2 || std::abs(dx + dy) <= 2.2;
}

}  // namespace

// The icon of a message box: a red disc with a white cross, a yellow
// triangle with "!", a blue disc with "i" or "?", anti-aliased on the face colour.
class TMessageBoxIcon : public TGraphicControl {
 public:
  TMessageBoxIcon(TComponent* AOwner, TIconKind Kind) : TGraphicControl(AOwner), FKind(Kind) {}

 protected:
  // Composes the picture in a bitmap first, blended against the face colour, and draws it in one
  // go.
  void Paint() override {
    const std::int32_t face = ColorToRGB(clBtnFace), white = RGB(255, 255, 255);
    const bool round = FKind != ikWarning;
    const std::int32_t fill = FKind == ikError ? RGB(214, 40, 40) : FKind == ikWarning ? RGB(250, 200, 40) : RGB(38, 100, 206);
    const std::int32_t rim = FKind == ikError ? RGB(150, 20, 20) : FKind == ikWarning ? RGB(168, 118, 0) : RGB(20, 60, 150);
    const std::int32_t mark = FKind == ikWarning ? RGB(0, 0, 0) : white;
    TBitmap icon;
    icon.SetSize(kIconSize, kIconSize);
    for (int y = 0; y < kIconSize; ++y)
      for (int x = 0; x < kIconSize; ++x) {
        auto body = [&](double px, double py) {
          return round ? inCircle(px, py, 16, 16, 15.5) : inTriangle(px, py, 0);
        };
        auto inner = [&](double px, double py) {
          return round ? inCircle(px, py, 16, 16, 14.3) : inTriangle(px, py, 1.3);
        };
        auto glyph = [&](double px, double py) {
          switch (FKind) {
            case ikError: return inCross(px, py, 6.5);
            case ikWarning: return inBar(px, py, 16, 10, 21.5, 1.7) || inCircle(px, py, 16, 25.6, 1.9);
            case ikInformation: return inCircle(px, py, 16, 8.6, 2.3) || inBar(px, py, 16, 12.5, 24.5, 1.9);
            // The question mark has no shape here and adds nothing to the bitmap; it is drawn as
            // text further down.
            default: return false;
          }
        };
        // The order of the three layers matters, as each blends onto the result of the one before.
        // The fill covers the rim colour except for a ring, 15.5 − 14.3 = 1.2 pixels wide on a
        // disc, and the mark comes last.
        std::int32_t c = mix(face, rim, coverage(x, y, body));
        c = mix(c, fill, coverage(x, y, inner));
        c = mix(c, mark, coverage(x, y, glyph));
        icon.SetPixel(x, y, c);
      }
    Canvas()->Draw(0, 0, &icon);
    if (FKind == ikQuestion) {
      Canvas()->Font()->SetName("Arial");
      Canvas()->Font()->SetHeight(-24);
      Canvas()->Font()->SetStyle(TFontStyles{fsBold});
      Canvas()->Font()->SetColor(clWhite);
      // With a clear brush the text leaves the disc behind it visible instead of filling its
      // background.
      Canvas()->Brush()->SetStyle(bsClear);
      TRect r = Rect(0, 0, kIconSize, kIconSize);
      Canvas()->DrawText("?", r, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    }
  }

 private:
  TIconKind FKind;
};

KV_IMPLEMENT_CLASS(TMessageBoxForm) {}

TMessageBoxForm::TMessageBoxForm(TComponent* AOwner) : TForm(AOwner) {}

// Call it once for each box: every call creates another label and set of buttons and appends to
// FButtons.
void TMessageBoxForm::Setup(const std::string& Text, const std::string& Caption, int Flags) {
  SetCaption(Caption.empty() ? Application()->Title() : Caption);
  SetBorderStyle(bsDialog);
  SetBorderIcons(TBorderIcons{biSystemMenu});
  // Key preview brings key presses to the form before the focused button, which KeyPress needs to
  // find hot keys.
  SetKeyPreview(true);
  // The font has to be set before the text is measured below, since the layout reads it from the
  // form.
  Font()->SetName("宋体");
  Font()->SetHeight(-12);
  SetColor(clBtnFace);

  const TIconKind kind = iconOf(Flags);
  if (kind != ikNone) {
    FIcon = new TMessageBoxIcon(this, kind);
    FIcon->SetParent(this);
    FIcon->SetBounds(kMargin, kMargin, kIconSize, kIconSize);
  }
  const TTextLayout layout =
      LayoutText(FontMetrics(), *Font(), Text, Rect(0, 0, MaxTextWidth, 1 << 20), DT_WORDBREAK | DT_NOPREFIX);
  const int textWidth = layout.Extent.Width();
  // Empty text still takes the height of one line.
  const int textHeight = std::max(layout.Extent.Height(), FontMetrics().LineHeight(*Font()));
  const int textLeft = FIcon != nullptr ? kMargin + kIconSize + kMargin : kMargin;
  // Text lower than the icon is centred beside it: a height of 12 gives 12 + (32 − 12) / 2 = 22.
  // Taller text starts at the margin.
  const int textTop = FIcon != nullptr && textHeight < kIconSize ? kMargin + (kIconSize - textHeight) / 2 : kMargin;
  auto* label = new TLabel(this);
  label->SetParent(this);
  label->SetAutoSize(false);
  label->SetWordWrap(true);
  // An "&" in the message is shown as it is, in agreement with DT_NOPREFIX in the measurement
  // above.
  label->SetShowAccelChar(false);
  label->SetTransparent(true);
  // The label wraps the text again by itself, so it gets one pixel more than the measured width.
  label->SetBounds(textLeft, textTop, textWidth + 1, textHeight);
  label->SetCaption(Text);

  const std::vector<TButtonKind> kinds = buttonsOf(Flags);
  const int count = static_cast<int>(kinds.size());
  const int row = count * kButtonWidth + (count - 1) * kButtonGap;
  const int contentBottom = std::max(FIcon != nullptr ? kMargin + kIconSize : 0, textTop + textHeight);
  // The widest of text, button row and 180 wins. Three buttons need 3 × 75 + 2 × 6 = 237, with
  // margins 261.
  const int clientWidth = std::max({textLeft + textWidth + kMargin, row + 2 * kMargin, 180});
  const int buttonsTop = contentBottom + 14;
  // The bits count from 0 for the first button. An index past the end falls back to the last one:
  // 2 in a box of two buttons becomes 1.
  const int defaultIndex = std::min((Flags >> 8) & 0x0F, count - 1);
  FCanCancel = false;
  for (int i = 0; i < count; ++i) {
    auto* b = new TButton(this);
    b->SetParent(this);
    b->SetBounds((clientWidth - row) / 2 + i * (kButtonWidth + kButtonGap), buttonsTop, kButtonWidth, kButtonHeight);
    b->SetCaption(kinds[std::size_t(i)].Caption);
    b->SetModalResult(static_cast<TModalResult>(kinds[std::size_t(i)].Answer));
    b->SetTabOrder(i);
    // A lone OK takes the part of the cancel button, so Esc works in a box that has nothing to
    // choose.
    if (kinds[std::size_t(i)].Answer == IDCANCEL || (count == 1 && kinds[0].Answer == IDOK)) {
      b->SetCancel(true);
      FCanCancel = true;
    }
    if (i == defaultIndex) b->SetDefault(true);
    FButtons.push_back(b);
  }
  // This comes before the centring below, which reads the outer Width and Height that result from
  // it.
  SetClientSize(clientWidth, buttonsTop + kButtonHeight + kMargin);
  SetActiveControl(FButtons[std::size_t(defaultIndex)]);

  // Centred on the form the user works in, as the platform places its boxes.
  TCustomForm* over = Screen()->ActiveForm();
  const TRect area = over != nullptr && over != this && over->Showing() ? over->BoundsRect() : Backend()->ScreenRect();
  // With poDesigned the form keeps the bounds set next when it is shown, instead of being placed
  // anew.
  SetPosition(poDesigned);
  SetBounds(area.Left + (area.Width() - Width()) / 2, area.Top + (area.Height() - Height()) / 2, Width(), Height());
}

// Relies on the answers from IDOK to IDNO being consecutive and equal to the buttons' modal
// results. Anything outside them, 0 included, becomes IDCANCEL.
int TMessageBoxForm::AnswerOf(int ModalResult) {
  return ModalResult >= IDOK && ModalResult <= IDNO ? ModalResult : IDCANCEL;
}

bool TMessageBoxForm::CloseQuery() {
  // Without a Cancel answer the box stays until a button is pressed.
  if (!FCanCancel && ModalResult() == mrCancel) return false;
  return TForm::CloseQuery();
}

void TMessageBoxForm::KeyPress(char& Key) {
  const char upper = static_cast<char>(std::toupper(static_cast<unsigned char>(Key)));
  for (TButton* b : FButtons) {
    const std::string& caption = b->Caption();
    const std::size_t amp = caption.find('&');
    // Captions hold their hot key in upper case right after "&", so only the typed key is
    // converted. Captions without "&", such as "确定", are passed over, and typing "&" itself
    // matches nothing.
    if (amp != std::string::npos && amp + 1 < caption.size() && caption[amp + 1] == upper && upper != '&') {
      // A zeroed key counts as handled, so the focused control does not get it as well.
      Key = 0;
      b->Click();
      return;
    }
  }
  TForm::KeyPress(Key);
}

int ShowMessageBoxForm(const std::string& Text, const std::string& Caption, int Flags) {
  // The box has no owner component, so the pointer alone frees it, after the answer has been read;
  // its controls go with the form that owns them.
  std::unique_ptr<TMessageBoxForm> box(New<TMessageBoxForm>(nullptr));
  box->Setup(Text, Caption, Flags);
  return TMessageBoxForm::AnswerOf(box->ShowModal());
}
