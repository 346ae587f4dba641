// TGridDataLinkEh: how the data grid hears of its dataset. Every notice ends
// in a repaint; moves of the cursor and changes of the records also scroll
// the current record into view. Private to the grid's units.
#pragma once
#include "platform/data/DataSet.h"
#include "platform/grid/DBGridEh.h"

class TGridDataLinkEh : public TDataLink {
 public:
  explicit TGridDataLinkEh(TCustomDBGridEh* Grid) : FGrid(Grid) {}

 protected:
  void ActiveChanged() override {
    FGrid->FTopRecNo = 1;
    FGrid->DataChanged();
  }
  void DataSetChanged() override { FGrid->DataChanged(); }
  void DataSetScrolled(int) override { FGrid->DataChanged(); }
  void RecordChanged(TField*) override { FGrid->Changed(); }
  void LayoutChanged() override { FGrid->DataChanged(); }

 private:
  TCustomDBGridEh* FGrid;
};
