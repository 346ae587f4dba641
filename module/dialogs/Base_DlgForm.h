// TBaseDialogForm: the base of the module's modal dialogs. It gives them one
// frame (a head strip with a description line, a foot strip with OK and
// Cancel), the host's dialog skin, a tab order taken from the controls'
// positions, and services that work on any control by its class or its
// published properties, so a descendant only lists its controls:
//  - SetControlReadOnly / SetControlsReadOnly / SetFormReadOnly switch
//    controls (or the whole form, for viewing) read-only and back;
//  - CheckRequired names the first empty required control in a message
//    taken from the label beside it (a leading "＊" marks such labels);
//  - FillControls loads controls from the first row of a recordset.
// Which classes count as empty and how a class takes a value are the rows
// of RequiredTable and FillTable; libraries with control classes of their
// own add rows there.
//
// Lists of controls are ordered lists of objects; entries that are not of
// the class a service needs are passed over.
#pragma once
#include <string>
#include <vector>

#include "module/dialogs/ControlClassTable.h"
#include "platform/forms/Form.h"

class TBevel;
class TBitBtn;
class TImage;
class TLabel;
class TPanel;
class TRecordset;

class TBaseDialogForm : public TForm {
  KV_CLASS(TBaseDialogForm, TForm)

 public:
  using TControlList = std::vector<TObject*>;
  // Whether a control of the row's class is empty (the control is of that class).
  using TEmptyTest = bool (*)(TWinControl* Control);
  // Hands a field's value to a control of the row's class.
  using TFillAction = void (*)(TBaseDialogForm* Dialog, TWinControl* Control, const Variant& Value);

  explicit TBaseDialogForm(TComponent* AOwner);
  // After the description: the buttons get their glyphs (unless they have some).
  void Create() override;

  // --- published handlers ---
  // Creation: the tool image, the tab order by position, the host's skin.
  // Descendants call it first from their own.
  void FormCreate(TObject* Sender);
  // Showing: hides the title label, the tool image and the two bevels and
  // has the window frame recomputed. Descendants call it first from their own.
  void FormShow(TObject* Sender);
  // For a form that previews keys and binds it: Enter moves to the next
  // control (not in a memo that takes line breaks), and " & ' < > are
  // refused in plain edit boxes.
  void FormKeyPress(TObject* Sender, char& Key);

  // --- services ---
  // Read-only (or editable again): no tab stop, the published ReadOnly set,
  // a published Color grey $F0F0F0 (window colour when editable; panels keep
  // theirs), speed and push buttons disabled. Null: nothing.
  void SetControlReadOnly(TControl* AControl, bool AReadOnly);
  // SetControlReadOnly on each entry that is a control, in list order.
  void SetControlsReadOnly(const TControlList& AControls, bool AReadOnly);
  // Every windowed control of the form read-only (group boxes excepted),
  // except what lies inside the head and foot panels, so Cancel still works.
  void SetFormReadOnly();
  // True when no required control is empty. Otherwise the first empty one
  // that can take the focus and is not read-only is focused and named in
  // "请输入『…』" (title "提示", warning icon), and the answer is False.
  bool CheckRequired(const TControlList& AControls);
  // Control i takes field i of the recordset's current row (as many pairs as
  // the shorter list has). A field the recordset lacks is reported
  // ("未找到字段『…』", title "错误", error icon) and leaves its control as it was.
  void FillControls(TRecordset* ARecordset, const TControlList& AControls,
                    const std::vector<std::string>& AFieldNames);

  // The rows of the required-field check and of the fill, first match wins;
  // a control of no row is never empty and takes no value.
  static TControlClassTable<TEmptyTest>& RequiredTable();
  static TControlClassTable<TFillAction>& FillTable();

  // The change handler a filled standard date picker gets when it has none:
  // an unchecked picker shows nothing, a checked one its date.
  void DateTimePickerChange(TObject* Sender);

  // --- published components, in declaration order ---
  TPanel* PanelFoot = nullptr;
  TBitBtn* BBtnOK = nullptr;
  TBitBtn* BBtnCancel = nullptr;
  TPanel* PanelHead = nullptr;
  TImage* ImageTool = nullptr;
  TLabel* LabelTitle = nullptr;
  TLabel* LabelDesc = nullptr;
  TImage* imgbg = nullptr;
  TBevel* Bevel1 = nullptr;
  TBevel* Bevel2 = nullptr;
  TLabel* lblSubTitleBottomLine = nullptr;

 private:
  void ReadOnlyWalk(TWinControl* AParent);
  // The caption of the label nearest to the left of AControl that overlaps it vertically; its hint without one.
  std::string RequiredCaption(const TWinControl* AControl) const;
};
