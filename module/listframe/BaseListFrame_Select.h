// TSelectForm: the modal dialog in which the user composes up to ten filter
// conditions for a record list ("筛选条件设置"). Each condition is a row of a
// field box zd<i>, an operator box tj<i> and one visible value editor out of
// Edit<i> (text), cEdit<i> (numbers) and dEdit<i> (dates), i = 1 … 10; whoever
// reads the rows finds them by these names.
//
// Life of one dialog: the caller creates it, sizes FieldKinds to the fields
// it offers and puts each field's kind ("string", "number", "date") there,
// adds the same fields to every field box (AddItemValue: title, field name)
// with entry 0 selected, calls zd1Change, shows it modally (1 OK, 2 Cancel),
// reads rows 1 … RowCount after OK and frees it.
//
// Rows only grow: one after creation, one more per click of ToolButton1, and
// on showing as many as the last selection remembered in section
// "LastSelect" of the host's settings file supplies (up to ten). OK stores
// the rows there again, but only when the file exists; Cancel stores nothing.
// The dialog checks nothing: any field, operator and value is accepted.
#pragma once
#include <string>
#include <vector>

#include "module/dialogs/Base_DlgForm.h"

class TButton;
class TCurrencyEdit;
class TEdit;
class TkvComboBoxValue;
class TkvfDateTimePicker;
class TPanel;

class TSelectForm : public TBaseDialogForm {
  KV_CLASS(TSelectForm, TBaseDialogForm)

 public:
  // Most rows a dialog holds.
  static constexpr int MaxRows = 10;

  explicit TSelectForm(TComponent* AOwner);

  // --- published handlers ---
  // The base step, then the head hidden, one row and an outer height of 150 pixels.
  void FormCreate(TObject* Sender);
  // The base step, then the remembered selection restored (nothing without
  // the settings file or with no stored rows); each restored row makes the
  // dialog 30 pixels higher and 15 higher up.
  void FormShow(TObject* Sender);
  // Stores the rows in the settings file when it exists and may be written
  // (else the selection is not remembered, silently); the button's modal
  // result then closes the dialog.
  void BBtnOKClick(TObject* Sender);
  // Shows one more row set up for the field its box holds, its field box
  // focused; the dialog grows by 30 pixels and moves up by 15; at ten rows
  // the button is disabled.
  void ToolButton1Click(TObject* Sender);
  // A field box changed: its row is set up again.
  void zd1Change(TObject* Sender);
  void zd2Change(TObject* Sender);
  void zd3Change(TObject* Sender);
  void zd4Change(TObject* Sender);
  void zd5Change(TObject* Sender);
  void zd6Change(TObject* Sender);
  void zd7Change(TObject* Sender);
  void zd8Change(TObject* Sender);
  void zd9Change(TObject* Sender);
  void zd10Change(TObject* Sender);

  // Sets row ARow ("1" … "10") up for the kind of the field its box holds:
  // the blank entry (code "99") and the kind's operators with "等于"
  // selected, and the kind's editor shown (a date editor on the business
  // date, with its check box on and checked). A row whose box holds no entry
  // is set up as a text row; a row number out of range changes nothing.
  void SetupRow(const std::string& ARow);

  // The row control of that prefix ("zd", "tj", "Edit", "cEdit", "dEdit")
  // and row, found by name; null when there is none of class T.
  template <class T>
  T* RowControl(const char* Prefix, int Row) const {
    return dynamic_cast<T*>(FindComponent(std::string(Prefix) + std::to_string(Row)));
  }

  // Rows in use (1 … 10); rows 1 … RowCount are shown.
  int RowCount = 1;
  // Kind of each offered field, indexed like the entries of the field boxes.
  std::vector<std::string> FieldKinds;

  // --- published components ---
  TPanel* PanelMiddle = nullptr;
  TButton* ToolButton1 = nullptr;
  // The rows' controls, by prefix: field boxes, operator boxes, text, number and date editors.
  TkvComboBoxValue *zd1{}, *zd2{}, *zd3{}, *zd4{}, *zd5{}, *zd6{}, *zd7{}, *zd8{}, *zd9{}, *zd10{};
  TkvComboBoxValue *tj1{}, *tj2{}, *tj3{}, *tj4{}, *tj5{}, *tj6{}, *tj7{}, *tj8{}, *tj9{}, *tj10{};
  TEdit *Edit1{}, *Edit2{}, *Edit3{}, *Edit4{}, *Edit5{}, *Edit6{}, *Edit7{}, *Edit8{}, *Edit9{}, *Edit10{};
  TCurrencyEdit *cEdit1{}, *cEdit2{}, *cEdit3{}, *cEdit4{}, *cEdit5{}, *cEdit6{}, *cEdit7{}, *cEdit8{}, *cEdit9{}, *cEdit10{};
  TkvfDateTimePicker *dEdit1{}, *dEdit2{}, *dEdit3{}, *dEdit4{}, *dEdit5{}, *dEdit6{}, *dEdit7{}, *dEdit8{}, *dEdit9{}, *dEdit10{};

 private:
  // Shows the field box, the operator box and the text editor of the row.
  void ShowRowBoxes(int Row);
  // The dialog 30 pixels higher and 15 pixels higher up, so it stays centred.
  void GrowByRow();
  void RestoreSelection();
  // Writes the rows to the settings file; EIniFileException when it cannot.
  void StoreSelection();
};
