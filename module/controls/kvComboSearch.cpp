// The searchable value combo box's matching, listing and typing rules (see kvComboSearch.h).
#include "module/controls/kvComboSearch.h"

#include "platform/base/CodePage.h"
#include "platform/data/DataSet.h"
#include "platform/rtl/StringList.h"
#include "platform/win/EditModel.h"

// --- matching -------------------------------------------------------------------------------

std::string TkvComboSearch::LikeText(std::string_view Text) {
  std::string out;
  out.reserve(Text.size() + 8);
  // A quote is doubled so it cannot end the quoted pattern early, and a wildcard is bracketed so
  // it matches itself: 5%'a becomes 5[%]''a.
  for (const char c : Text) {
    switch (c) {
      case '\'': out += "''"; break;
      case '*': out += "[*]"; break;
      case '%': out += "[%]"; break;
      case '[': out += "[[]"; break;
      default: out += c; break;
    }
  }
  return out;
}

std::string TkvComboSearch::LocalFilter(std::string_view SearchText) const {
  // An empty filter text keeps every record, which is how LoadItems("") lists them all in local
  // mode.
  if (SearchText.empty()) return {};
  const std::string pattern = "'%" + LikeText(SearchText) + "%'";
  std::string filter;
  // With fields code and name, the text ab gives (code like '%ab%') or (name like '%ab%'). The
  // separator depends on what has been written so far, so a skipped empty name leaves no stray
  // "or".
  for (const std::string& field : FDisplayFields) {
    if (field.empty()) continue;
    if (!filter.empty()) filter += " or ";
    filter += "(" + field + " like " + pattern + ")";
  }
  return filter;
}

// --- listing --------------------------------------------------------------------------------

namespace {

std::vector<TField*> DisplayFieldsOf(const TDataSet& DataSet, const std::vector<std::string>& Names) {
  std::vector<TField*> fields;
  for (const std::string& name : Names)
    if (!name.empty()) fields.push_back(DataSet.FieldByName(name));
  return fields;
}

std::string CaptionOf(const std::vector<TField*>& Fields) {
  std::string caption;
  for (const TField* field : Fields) {
    // Empty texts before the first non-empty one add no space, but a later empty one still does:
    // "", "A", "B" gives "A B", while "A", "" gives "A" with a trailing space.
    if (caption.empty())
      caption = field->AsString();
    else
      caption += " " + field->AsString();
  }
  return caption;
}

}  // namespace

std::string TkvComboSearch::Caption(const TDataSet& DataSet) const {
  return CaptionOf(DisplayFieldsOf(DataSet, FDisplayFields));
}

void TkvComboSearch::List(TDataSet& DataSet, TStrings& Items, TStrings& Values) const {
  if (DataSet.IsEmpty()) return;
  // The fields are looked up once, not per record.
  const TField* key = DataSet.FieldByName(FKeyField);
  const std::vector<TField*> display = DisplayFieldsOf(DataSet, FDisplayFields);
  // A limit of 0 or less still lists one record.
  const int most = FViewRecordCount < 1 ? 1 : FViewRecordCount;
  DataSet.First();
  for (int listed = 0; !DataSet.Eof() && listed < most; ++listed) {
    // Value and caption are added in the same pass, so both lists keep the same index for one
    // record; GetItemValue and SetValue rely on that pairing.
    Values.Add(key->AsString());
    Items.Add(CaptionOf(display));
    DataSet.Next();
  }
}

// --- typing ---------------------------------------------------------------------------------

int TkvComboSearch::CharacterLength(unsigned char Lead) {
  const int cp = GetACP();
  if (!IsLeadByte(Lead, cp)) return 1;
  if (cp != CP_UTF8) return 2;
  // In UTF-8 the lead byte tells the length: 0xE4 gives 3, so TakeTrailBytes waits for two more
  // bytes.
  return Lead >= 0xF0 ? 4 : Lead >= 0xE0 ? 3 : 2;
}

TkvComboSearch::TKeyResult TkvComboSearch::TypeKey(std::string_view Text, int SelStart, int SelLength,
                                                   std::string_view Character, int MaxLength) {
  TKeyResult result;
  result.Text = std::string(Text);
  // Tab and passed keys return the text unchanged, with the caret at the selection's end.
  result.Caret = SelStart + SelLength;
  const auto key = Character.empty() ? 0 : static_cast<unsigned char>(Character[0]);
  if (key == '\t') {
    result.Kind = kkTab;
    return result;
  }
  // Enter (13) and Ctrl+C (3) leave here, as does an empty Character, which counts as 0.
  if (key != '\b' && key < 30) return result;  // kkPass
  // The edit model knows the code page's characters and the length limit.
  TEditModel edit;
  edit.SetText(Text);
  edit.SetSel(SelStart, SelStart + SelLength);
  if (key == '\b') {
    result.Kind = kkBackspace;
    edit.Backspace();
  } else if (key == '\'' || key == '"') {
    // The quote is not inserted, yet KeyPress still writes the returned text back and searches
    // again.
    result.Kind = kkRefused;
    edit.Clear();
  } else {
    result.Kind = kkInsert;
    // The limit must be set before the replacement it restricts.
    edit.SetMaxLength(MaxLength);
    edit.ReplaceSel(Character);
  }
  result.Text = edit.Text();
  result.Caret = edit.CaretPos();
  return result;
}
