// The reader of form descriptions: turns the text of a `*.form` file into a
// tree of nodes and property values, knowing nothing of components (the
// loader, FormLoader.h, applies the tree). The format:
//
//   object Name: TClass            (or `inherited Name: TClass`, `inline …`)
//     Left = 10                    integers, negative numbers, $hex
//     Ratio = 0.25                 floats
//     Caption = '新建'             strings: '' is a quote, #13 a character by
//     Hint = 'a'#13#10'b' +        code (written as UTF-8), pieces joined
//       'c'                        directly or with + across lines
//     Align = alClient             identifiers (also references and handlers)
//     Font.Style = [fsBold]        sets; dotted names reach nested properties
//     Items.Strings = (            lists of values
//       'a'
//       'b')
//     Picture.Data = {0A0B}        binary data in hex, across lines
//     Columns = <                  collections of items
//       item
//         FieldName = 'x'
//       end>
//     object Child: TClass … end   nested components
//   end
//
// `//` starts a comment that runs to the end of the line. Errors raise
// EReadError "Source(line): what", naming what was expected or found.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

enum TFormValueKind { fvInteger, fvFloat, fvString, fvIdent, fvSet, fvList, fvBinary, fvCollection };

struct TFormProperty;

// The properties of one collection item.
struct TFormCollectionItem {
  std::vector<TFormProperty> Properties;
  int Line = 0;
};

struct TFormValue {
  TFormValueKind Kind = fvInteger;
  std::int64_t Integer = 0;      // fvInteger
  double Float = 0;              // fvFloat
  std::string Text;              // fvString (UTF-8), fvIdent, fvBinary (the bytes)
  std::vector<std::string> Set;  // fvSet: the element identifiers
  std::vector<TFormValue> Items;  // fvList
  std::vector<TFormCollectionItem> Collection;  // fvCollection
  int Line = 0;
};

struct TFormProperty {
  std::string Name;  // possibly dotted: "Font.Height"
  TFormValue Value;
  int Line = 0;
};

enum TFormNodeKind { fnObject, fnInherited, fnInline };

struct TFormNode {
  TFormNodeKind Kind = fnObject;
  std::string Name;       // may be empty
  std::string ClassName;
  int Line = 0;
  std::vector<TFormProperty> Properties;
  std::vector<TFormNode> Children;
};

// Objects may nest this deep (the root is the first level), and so may lists
// and collections within one property value; deeper text is refused.
constexpr int kFormMaxNesting = 256;

// Reads a whole description. EReadError for anything that does not follow the
// format, for a number beyond 64 bits and for nesting beyond kFormMaxNesting.
TFormNode ReadFormDescription(std::string_view Text, std::string_view SourceName);
// Reads only the first object line; false (outputs untouched) when the text does not begin with one.
bool ReadFormHeader(std::string_view Text, TFormNodeKind& Kind, std::string& Name, std::string& ClassName);
