// TColCellParamsEh: the parameters of one cell of a grid column — the text
// it shows, its background, font, alignment and check state, whether it is
// read-only, its draw state and where it is. A column fills such an object
// for the record the grid is showing (TColumnEh::FillColCellParams), the
// column's OnGetCellParams may change it, and the grid paints from it. Owners
// that paint cells themselves keep one object and reuse it for every cell.
#pragma once
#include <memory>
#include <string>

#include "platform/controls/StdTypes.h"
#include "platform/graphics/Colors.h"
#include "platform/grid/GridTypes.h"
#include "platform/rtl/Object.h"

class TFont;

class TColCellParamsEh : public TObject {
  KV_CLASS(TColCellParamsEh, TObject)

 public:
  TColCellParamsEh();
  ~TColCellParamsEh() override;

  // The text the cell shows (the field's display text or the pick-list caption).
  const std::string& Text() const { return FText; }
  void SetText(const std::string& Value) { FText = Value; }
  TColor Background() const { return FBackground; }
  void SetBackground(TColor Value) { FBackground = Value; }
  // The font the cell is written in (owned by the object, never null).
  TFont* Font() const { return FFont.get(); }
  // Copies the font (null is ignored).
  void SetFont(TFont* Value);
  TAlignment Alignment() const { return FAlignment; }
  void SetAlignment(TAlignment Value) { FAlignment = Value; }
  // The check state of a check-box cell (cbUnchecked for other cells).
  TCheckBoxState CheckboxState() const { return FCheckboxState; }
  void SetCheckboxState(TCheckBoxState Value) { FCheckboxState = Value; }
  bool ReadOnly() const { return FReadOnly; }
  void SetReadOnly(bool Value) { FReadOnly = Value; }
  TGridDrawState State() const { return FState; }
  void SetState(TGridDrawState Value) { FState = Value; }
  // The column's index in Columns (-1: none).
  int Col() const { return FCol; }
  void SetCol(int Value) { FCol = Value; }
  // The grid row of the cell as MouseCoord counts rows (-1: none).
  int Row() const { return FRow; }
  void SetRow(int Value) { FRow = Value; }
  // The record number the cell's row shows (1-based, in the dataset's current order; 0: none).
  int RecNo() const { return FRecNo; }
  void SetRecNo(int Value) { FRecNo = Value; }

 private:
  std::string FText;
  TColor FBackground = clWindow;
  std::unique_ptr<TFont> FFont;
  TAlignment FAlignment = taLeftJustify;
  TCheckBoxState FCheckboxState = cbUnchecked;
  bool FReadOnly = false;
  TGridDrawState FState;
  int FCol = -1;
  int FRow = -1;
  int FRecNo = 0;
};
