// TkvComboSearch: the search of the searchable value combo box
// (TkvComboBoxValueEn) apart from its window, so that it is tested alone:
//  - matching: the local filter that finds a search text in any display
//    field, the text matched as typed (quotes and the filter's wildcards in
//    it are plain characters);
//  - listing: how a record becomes an entry (the key field's text as value,
//    the display fields' texts joined as caption) and how many are listed;
//  - typing: what a character typed into the box's edit part does to its
//    text and caret (Backspace over a whole multi-byte character of the
//    active code page, quotes refused, everything else inserted).
// The box holds one and forwards its KeyField, DisplayFields and
// ViewRecordCount to it; the window side (messages, the list, the owner's
// event) stays with the box.
#pragma once
#include <string>
#include <string_view>
#include <utility>
#include <vector>

class TDataSet;
class TStrings;

class TkvComboSearch {
 public:
  // --- settings ---

  // Name of the field whose text is an entry's value.
  const std::string& KeyField() const { return FKeyField; }
  void SetKeyField(std::string Value) { FKeyField = std::move(Value); }
  // Names of the fields whose texts form a caption, in order; the fields searched by the local filter.
  const std::vector<std::string>& DisplayFields() const { return FDisplayFields; }
  void SetDisplayFields(std::vector<std::string> Value) { FDisplayFields = std::move(Value); }
  // Most records listed; 1, 0 and less list one (default 100).
  int ViewRecordCount() const { return FViewRecordCount; }
  void SetViewRecordCount(int Value) { FViewRecordCount = Value; }

  // --- matching ---

  // The filter expression that keeps the records holding SearchText in one
  // of the named display fields: "(A like '%t%') or (B like '%t%')", empty
  // names skipped; "" for an empty text or no names (every record).
  std::string LocalFilter(std::string_view SearchText) const;
  // Text as a "like" pattern that matches exactly that text: a quote is
  // doubled (the literal stays closed), '*', '%' and '[' are bracketed.
  static std::string LikeText(std::string_view Text);

  // --- listing ---

  // The caption of DataSet's current record: the display fields' texts in
  // order, from the first non-empty one on, joined by one blank.
  // EDatabaseError when a named field is missing.
  std::string Caption(const TDataSet& DataSet) const;
  // Appends the records of DataSet from its first on, one entry each (key
  // text to Values, caption to Items), at most ViewRecordCount but at least
  // one; nothing for an empty or closed dataset. Moves DataSet's cursor.
  // EDatabaseError when a named field is missing.
  void List(TDataSet& DataSet, TStrings& Items, TStrings& Values) const;

  // --- typing ---

  enum TKeyKind {
    kkTab,        // Tab: the key goes on (an automatic list closes first); no search
    kkPass,       // another control character: the key goes on; no search
    kkBackspace,  // the selection, or the character ending at the caret, is removed; then a search
    kkRefused,    // a quote: only the selection is removed; then a search
    kkInsert,     // the character replaces the selection; then a search
  };
  struct TKeyResult {
    TKeyKind Kind = kkPass;
    std::string Text;  // the text after the key (unchanged for kkTab and kkPass)
    int Caret = 0;     // where the caret stands after it
  };
  // What typing Character (its first byte is the key; a lead byte comes
  // with the trail bytes that followed it) does to Text with the selection
  // SelStart, SelLength (byte offsets). MaxLength (0: none) cuts an insertion
  // on a character boundary of the active code page.
  static TKeyResult TypeKey(std::string_view Text, int SelStart, int SelLength, std::string_view Character,
                            int MaxLength = 0);
  // Bytes of the character that Lead begins in the active code page (1 for a single byte).
  static int CharacterLength(unsigned char Lead);

 private:
  std::string FKeyField;
  std::vector<std::string> FDisplayFields;
  int FViewRecordCount = 100;
};
