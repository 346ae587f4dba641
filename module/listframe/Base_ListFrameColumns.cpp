// Grid columns of the list frame found by field name and laid out by short
// configuration strings such as "width=80;title=费用类别;align=left": items
// KEY=VALUE split at ";" (or at "," when the string has no ";") and at
// blanks outside double quotes, letters a–z upper-cased first, applied left
// to right so a later item overrides an earlier one.
#include "module/listframe/Base_ListFrame.h"
#include "platform/base/SysUtils.h"
#include "platform/grid/DBGridEh.h"
#include "platform/rtl/StringList.h"

TColumnEh* TBaseListFrame::FindColumn(const std::string& FieldName, bool CreateIfMissing) {
  TDBGridColumnsEh* columns = DBGridEh1->Columns();
  for (int i = 0; i < columns->Count(); ++i)
    if (SameText(columns->Items(i)->FieldName(), FieldName)) return columns->Items(i);
  if (!CreateIfMissing) return nullptr;
  TColumnEh* column = columns->Add();
  column->SetFieldName(FieldName);
  column->Title()->SetAlignment(taCenter);
  return column;
}

void TBaseListFrame::ApplyColumnConfig(TColumnEh* Column, const std::string& Config) {
  if (Column == nullptr || Config.empty()) return;
  TStringList items;
  items.SetDelimiter(Config.find(';') != std::string::npos ? ';' : ',');
  items.SetDelimitedText(UpperCase(Config));
  for (int i = 0; i < items.Count(); ++i) {
    const std::string item = items.Get(i);
    const std::size_t eq = item.find('=');
    if (eq == std::string::npos) continue;
    const std::string key = item.substr(0, eq);
    const std::string value = Trim(item.substr(eq + 1));
    if (value.empty()) continue;
    int number = 0;
    bool flag = false;
    if (key == "WIDTH") {
      if (TryStrToInt(value, number)) Column->SetWidth(number);
    } else if (key == "TITLE") {
      Column->Title()->SetCaption(value);
    } else if (key == "ALIGNMENT" || key == "ALIGN") {
      if (Pos("LEFT", value) > 0)
        Column->SetAlignment(taLeftJustify);
      else if (Pos("RIGHT", value) > 0)
        Column->SetAlignment(taRightJustify);
      else if (Pos("CENTER", value) > 0)
        Column->SetAlignment(taCenter);
    } else if (key == "WORDWRAP") {
      if (TryStrToBool(value, flag)) Column->SetWordWrap(flag);
    } else if (key == "CHECKBOX" || key == "CHECKBOXS") {
      if (TryStrToBool(value, flag)) Column->SetCheckboxes(flag);
    } else if (key == "AUTOWIDTH") {
      if (TryStrToBool(value, flag)) Column->SetAutoFitColWidth(flag);
    } else if (key == "INDEX") {
      const int count = Column->Collection() != nullptr ? Column->Collection()->Count() : 0;
      if (TryStrToInt(value, number) && number >= 0 && number < count) Column->SetIndex(number);
    }
  }
}
