// Tool bars and their buttons. A tool bar lines its buttons up from the left
// in their order (ordered by position when a form description has placed
// them), each ButtonWidth × ButtonHeight, separators as wide as they are,
// and sizes itself to the buttons when AutoSize is on. A button shows the
// tool bar's image at its ImageIndex and, with ShowCaptions, its caption
// below; bound to an action it follows the action's caption, image, enabled
// state, visibility, hint and check mark, and a click runs the action.
#pragma once
#include <memory>
#include <vector>

#include "platform/forms/ControlActionLink.h"
#include "platform/forms/CustomControl.h"
#include "platform/forms/WinControl.h"
#include "platform/rtl/Set.h"

class TCustomImageList;
class TToolBar;

enum TToolButtonStyle { tbsButton, tbsCheck, tbsDropDown, tbsSeparator, tbsDivider };
const TTypeInfo* TypeInfoOf(TToolButtonStyle*);

enum TEdgeBorder { ebLeft, ebTop, ebRight, ebBottom };
using TEdgeBorders = TSet<TEdgeBorder>;
const TTypeInfo* TypeInfoOf(TEdgeBorder*);
const TTypeInfo* TypeInfoOf(TEdgeBorders*);

class TToolButton;

// The link of a tool button: also follows the action's image and check mark (as Down).
class TToolButtonActionLink : public TControlActionLink {
  KV_CLASS(TToolButtonActionLink, TControlActionLink)

 public:
  explicit TToolButtonActionLink(TToolButton* AClient);
  bool IsCheckedLinked() const override;
  bool IsImageIndexLinked() const override;
  void SetChecked(bool Value) override;
  void SetImageIndex(int Value) override;

 private:
  TToolButton* FButton;
};

class TToolButton : public TGraphicControl {
  KV_CLASS(TToolButton, TGraphicControl)

 public:
  explicit TToolButton(TComponent* AOwner);
  ~TToolButton() override;

  // The tool bar the button sits on, or null.
  TToolBar* ToolBar() const;

  TToolButtonStyle Style() const { return FStyle; }
  // A separator or divider set while the button has its default width becomes 8 wide.
  void SetStyle(TToolButtonStyle Value);
  int ImageIndex() const { return FImageIndex; }
  void SetImageIndex(int Value);
  // Whether the button shows pressed (check buttons stay down after a click).
  bool Down() const { return FDown; }
  // Setting it on a grouped check button releases the others of its group.
  void SetDown(bool Value);
  // Adjacent grouped check buttons let at most one be down.
  bool Grouped() const { return FGrouped; }
  void SetGrouped(bool Value) { FGrouped = Value; }
  // Whether the down button of a group may be released by a click.
  bool AllowAllUp() const { return FAllowAllUp; }
  void SetAllowAllUp(bool Value) { FAllowAllUp = Value; }
  // Position among the tool bar's buttons (−1 off a tool bar).
  int Index() const;

  // A check button toggles Down first (a grouped one only goes down unless
  // AllowAllUp); then the action runs, or OnClick. Separators do nothing.
  void Click() override;
  // Keeps the tool bar's order when the button moves onto or off it.
  void SetParent(TWinControl* AParent) override;
  // Lets the tool bar place the button again after its size changed.
  void SetBounds(int ALeft, int ATop, int AWidth, int AHeight) override;
  void WndProc(TMessage& Message) override;

 protected:
  // Frame when down (or raised when the bar is not flat), the image centred
  // (above the caption with ShowCaptions), greyed when disabled.
  void Paint() override;
  void ActionChange(TBasicAction* Sender, bool CheckDefaults) override;
  std::unique_ptr<TControlActionLink> CreateActionLink() override;

 private:
  friend class TToolBar;
  TToolBar* FToolBar = nullptr;
  TToolButtonStyle FStyle = tbsButton;
  int FImageIndex = -1;
  bool FDown = false;
  bool FGrouped = false;
  bool FAllowAllUp = false;
};

class TToolBar : public TWinControl {
  KV_CLASS(TToolBar, TWinControl)

 public:
  explicit TToolBar(TComponent* AOwner);
  ~TToolBar() override;

  int ButtonCount() const { return static_cast<int>(FButtons.size()); }
  // The button at Index (0 … ButtonCount−1); EListError outside.
  TToolButton* Buttons(int Index) const;

  // Size of every button but separators (default: the looks' tool button); values below 1 count as 1.
  int ButtonWidth() const { return FButtonWidth; }
  void SetButtonWidth(int Value);
  int ButtonHeight() const { return FButtonHeight; }
  void SetButtonHeight(int Value);
  TCustomImageList* Images() const { return FImages; }
  // Stores the image list (free notification clears it) and repaints.
  void SetImages(TCustomImageList* Value);
  bool ShowCaptions() const { return FShowCaptions; }
  void SetShowCaptions(bool Value);
  // Flat buttons show a frame only while down.
  bool Flat() const { return FFlat; }
  void SetFlat(bool Value);
  // With AutoSize the bar is as high as a button plus 2 pixels per top and bottom edge.
  bool AutoSize() const { return FAutoSize; }
  void SetAutoSize(bool Value);
  TEdgeBorders EdgeBorders() const { return FEdgeBorders; }
  void SetEdgeBorders(TEdgeBorders Value);
  // Space before the first button.
  int Indent() const { return FIndent; }
  void SetIndent(int Value);
  bool Wrapable() const { return FWrapable; }
  void SetWrapable(bool Value) { FWrapable = Value; }

  // Places the buttons from the left in their order (nothing while loading).
  void ArrangeButtons();
  // Orders the buttons as the description placed them, then arranges them.
  void Loaded() override;

 protected:
  // The bar's face and its edges.
  void PaintWindow(TCanvas* Canvas) override;
  void Notification(TComponent* AComponent, TOperation Operation) override;

 private:
  friend class TToolButton;
  void InsertButton(TToolButton* Button);
  void RemoveButton(TToolButton* Button);
  void ButtonsChanged();
  std::vector<TToolButton*> FButtons;
  TCustomImageList* FImages = nullptr;
  int FButtonWidth;
  int FButtonHeight;
  int FIndent = 0;
  TEdgeBorders FEdgeBorders{ebTop};
  bool FShowCaptions = false;
  bool FFlat = false;
  bool FAutoSize = false;
  bool FWrapable = true;
  bool FArranging = false;
};
