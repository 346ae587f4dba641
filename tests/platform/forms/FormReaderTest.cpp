// The reader of form descriptions: every kind of value, nesting, and the
// errors with their lines.
#include <gtest/gtest.h>

#include <ostream>

#include "platform/base/Exceptions.h"
#include "platform/forms/FormReader.h"

namespace {

// Passes short texts to ReadFormDescription and ReadFormHeader and checks the TFormNode tree, the
// header parts or the error that comes back. No components are made, so classes such as TA need
// not exist. Value rows are wrapped in an object with a single property, while error rows carry a
// whole text. One larger text covers sets, lists, collections and child objects together, and its
// checks depend on the order and line numbers within it.
struct TValueRow {
  const char* Name;
  const char* Source;  // the value as written after "X = "
  // Decides which of the three members below is compared; the other two are ignored for that row.
  TFormValueKind Kind;
  std::int64_t Integer;
  double Float;
  std::string Text;
};
void PrintTo(const TValueRow& Row, std::ostream* Out) { *Out << Row.Name; }

class FormValueTest : public ::testing::TestWithParam<TValueRow> {};

TEST_P(FormValueTest, ReadsTheValue) {
  const TValueRow& row = GetParam();
  std::string text = std::string("object A: TA\n  X = ") + row.Source + "\nend\n";
  TFormNode node = ReadFormDescription(text, "t.form");
  // Asserted, not just expected, because the next line indexes the first property.
  ASSERT_EQ(node.Properties.size(), 1u);
  const TFormValue& v = node.Properties[0].Value;
  EXPECT_EQ(v.Kind, row.Kind);
  switch (row.Kind) {
    case fvInteger: EXPECT_EQ(v.Integer, row.Integer); break;
    case fvFloat: EXPECT_DOUBLE_EQ(v.Float, row.Float); break;
    // Strings, identifiers and binary data all land here, since each keeps its content in Text. A
    // row of a kind stored elsewhere, such as a set, would need its own case.
    default: EXPECT_EQ(v.Text, row.Text);
  }
}

// A hexadecimal number that fits 32 bits is taken as signed: $80000005 is 2147483653, which reads
// as -2147483643. Character codes are decimal code points stored as UTF-8, so #20013 gives 中.
// Binary digits pair up across line breaks: 41, 42 and 43 are the bytes of "ABC".
INSTANTIATE_TEST_SUITE_P(
    Values, FormValueTest,
    ::testing::Values(
        TValueRow{"Integer", "557", fvInteger, 557, 0, ""},
        TValueRow{"Negative", "-13", fvInteger, -13, 0, ""},
        TValueRow{"HexKeepsColourBits", "$80000005", fvInteger, std::int32_t(0x80000005), 0, ""},
        TValueRow{"Float", "0.25", fvFloat, 0, 0.25, ""},
        TValueRow{"NegativeFloatExponent", "-1.5e2", fvFloat, 0, -150.0, ""},
        TValueRow{"Utf8String", "'新建'", fvString, 0, 0, "新建"},
        TValueRow{"DoubledQuote", "'it''s'", fvString, 0, 0, "it's"},
        TValueRow{"CharacterCodes", "'a'#13#10'b'", fvString, 0, 0, "a\r\nb"},
        TValueRow{"CodeAboveAscii", "#20013#25991", fvString, 0, 0, "中文"},
        TValueRow{"PlusAcrossLines", "'first ' +\n    'second'", fvString, 0, 0, "first second"},
        TValueRow{"Identifier", "alClient", fvIdent, 0, 0, "alClient"},
        TValueRow{"DottedReference", "Form1.Button1", fvIdent, 0, 0, "Form1.Button1"},
        TValueRow{"BinaryAcrossLines", "{4142\n  43}", fvBinary, 0, 0, "ABC"}),
    [](const ::testing::TestParamInfo<TValueRow>& i) { return std::string(i.param.Name); });

TEST(FormReaderTest, ReadsSetsListsCollectionsAndNesting) {
  TFormNode node = ReadFormDescription(
      "inherited Frame: TFrame\n"
      "  Font.Style = [fsBold, fsItalic]\n"
      "  Empty = []\n"
      "  Items.Strings = (\n"
      "    'one'\n"
      "    'two')\n"
      "  Columns = <\n"
      "    item\n"
      "      FieldName = 'L_ID'\n"
      "      Width = 80\n"
      "    end\n"
      "    item\n"
      "    end>\n"
      "  object Panel1: TPanel // a comment\n"
      "    inherited Button1: TButton\n"
      "    end\n"
      "  end\n"
      "end\n",
      "t.form");
  EXPECT_EQ(node.Kind, fnInherited);
  EXPECT_EQ(node.Name, "Frame");
  EXPECT_EQ(node.ClassName, "TFrame");
  ASSERT_EQ(node.Properties.size(), 4u);
  // The dotted path stays one name; the reader does not split it into an object and its property.
  EXPECT_EQ(node.Properties[0].Name, "Font.Style");
  EXPECT_EQ(node.Properties[0].Value.Set, (std::vector<std::string>{"fsBold", "fsItalic"}));
  // An empty set still yields a property, only with no elements.
  EXPECT_TRUE(node.Properties[1].Value.Set.empty());
  ASSERT_EQ(node.Properties[2].Value.Items.size(), 2u);
  EXPECT_EQ(node.Properties[2].Value.Items[1].Text, "two");
  ASSERT_EQ(node.Properties[3].Value.Collection.size(), 2u);
  // Properties keep their written order, so index 1 is Width, after FieldName.
  EXPECT_EQ(node.Properties[3].Value.Collection[0].Properties[1].Value.Integer, 80);
  // An item with nothing in it still counts as an element.
  EXPECT_TRUE(node.Properties[3].Value.Collection[1].Properties.empty());
  ASSERT_EQ(node.Children.size(), 1u);
  // This is the line of the child's header, counted from 1. Adding or removing a line above Panel1
  // in the text changes it.
  EXPECT_EQ(node.Children[0].Line, 14);
  ASSERT_EQ(node.Children[0].Children.size(), 1u);
  EXPECT_EQ(node.Children[0].Children[0].Kind, fnInherited);
  EXPECT_EQ(node.Children[0].Children[0].Name, "Button1");
}

TEST(FormReaderTest, HeaderNamesTheClassWithoutReadingTheRest) {
  // Starts as the other kind, so the check for fnInherited proves that the call sets it.
  TFormNodeKind kind = fnObject;
  std::string name, cls;
  // The list after the header is never closed and the object has no end, so success here shows
  // that reading stops after the header.
  ASSERT_TRUE(ReadFormHeader("inherited FramList: TFramList\n  Broken = (\n", kind, name, cls));
  EXPECT_EQ(kind, fnInherited);
  EXPECT_EQ(name, "FramList");
  EXPECT_EQ(cls, "TFramList");
  EXPECT_FALSE(ReadFormHeader("Width = 3\n", kind, name, cls));
  EXPECT_EQ(cls, "TFramList");  // untouched on failure
}

struct TErrorRow {
  const char* Name;
  const char* Text;
  const char* Expected;  // part of the message, with the line
};
void PrintTo(const TErrorRow& Row, std::ostream* Out) { *Out << Row.Name; }

class FormReaderErrorTest : public ::testing::TestWithParam<TErrorRow> {};

TEST_P(FormReaderErrorTest, NamesSourceAndLine) {
  try {
    ReadFormDescription(GetParam().Text, "Bad.form");
    FAIL() << "no error";
  } catch (const EReadError& e) {
    EXPECT_NE(std::string(e.what()).find(GetParam().Expected), std::string::npos) << e.what();
  }
}

INSTANTIATE_TEST_SUITE_P(
    Errors, FormReaderErrorTest,
    ::testing::Values(TErrorRow{"NotAnObject", "Width = 1\n", "Bad.form(1): 'object' or 'inherited' expected"},
                      TErrorRow{"MissingEnd", "object A: TA\n  X = 1\n", "Bad.form(3): 'end' expected for A"},
                      TErrorRow{"UnterminatedString", "object A: TA\n  X = 'abc\nend\n", "Bad.form(2): Unterminated"},
                      TErrorRow{"MissingEquals", "object A: TA\n  X 1\nend\n", "Bad.form(2): '=' expected after X"},
                      TErrorRow{"OddBinary", "object A: TA\n  X = {ABC}\nend\n", "Bad.form(2): Odd number"},
                      TErrorRow{"BadSet", "object A: TA\n\n  X = [a b]\nend\n", "Bad.form(3): ',' or ']' expected"},
                      TErrorRow{"TextAfterEnd", "object A: TA\nend\nend\n", "Bad.form(3): End of text expected"}),
    [](const ::testing::TestParamInfo<TErrorRow>& i) { return std::string(i.param.Name); });

}  // namespace
