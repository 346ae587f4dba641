// The cell-parameter object of grid columns.
#include "platform/grid/CellParams.h"

#include "platform/graphics/GraphicsObjects.h"
#include "platform/rtl/Rtti.h"

// Each parameter object creates its font in the constructor and keeps that one, as setting a font
// copies into it.
KV_IMPLEMENT_CLASS(TColCellParamsEh) {}

TColCellParamsEh::TColCellParamsEh() : FFont(std::make_unique<TFont>()) {}

TColCellParamsEh::~TColCellParamsEh() = default;

void TColCellParamsEh::SetFont(TFont* Value) {
  if (Value != nullptr && Value != FFont.get()) FFont->Assign(Value);
}
