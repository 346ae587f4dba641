// Values of an XML recordset at the edge of their column's type: what the
// reader accepts must save and read back, or be refused with the reason.
#include <gtest/gtest.h>

#include <string>

#include "platform/data/XmlRecordset.h"

namespace {

std::string SingleRecordset(const std::string& value) {
  return R"(<xml xmlns:s='uuid:BDC6E3F0-6DA3-11d1-A2A3-00AA00C14882'
	xmlns:dt='uuid:C2F41010-65B3-11d1-A29F-00AA00C14882' xmlns:rs='urn:schemas-microsoft-com:rowset'
	xmlns:z='#RowsetSchema'>
<s:Schema id='RowsetSchema'>
	<s:ElementType name='row' content='eltOnly'>
		<s:AttributeType name='R4' rs:number='1'><s:datatype dt:type='r4'/></s:AttributeType>
	</s:ElementType>
</s:Schema>
<rs:data><z:row R4=')" + value + R"('/></rs:data>
</xml>
)";
}

// A Single holds a float: a value beyond its range would become an infinity,
// which no reader takes back, so it is refused; the largest floats, written
// as the writer writes them, and values that only lose precision read back.
TEST(XmlRecordsetLimits, SingleBeyondItsRangeIsRefusedOrReadsBack) {
  const struct {
    const char* Value;
    bool Accepted;
    float Read;
  } rows[] = {{"-1e300", false, 0},
              {"1e39", false, 0},
              {"3.4028236e38", false, 0},
              {"3.4028235e+38", true, 3.4028235e38f},
              {"-3.4028234663852886e38", true, -3.4028235e38f},
              {"1e-50", true, 0.0f},
              {"0.1", true, 0.1f}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.Value);
    std::string reason;
    TRecordsetPtr rs = LoadRecordsetFromXml(SingleRecordset(row.Value), &reason);
    if (!row.Accepted) {
      EXPECT_EQ(rs, nullptr);
      EXPECT_NE(reason.find("'R4'"), std::string::npos) << reason;
      EXPECT_NE(reason.find("Single"), std::string::npos) << reason;
      continue;
    }
    ASSERT_NE(rs, nullptr) << reason;
    EXPECT_EQ(rs->ValueAt(1, 0).AsDouble(), row.Read);
    const std::string saved = SaveRecordsetToXml(*rs);
    TRecordsetPtr again = LoadRecordsetFromXml(saved, &reason);
    ASSERT_NE(again, nullptr) << reason << "\n" << saved;
    EXPECT_EQ(again->ValueAt(1, 0).AsDouble(), row.Read);
    EXPECT_EQ(SaveRecordsetToXml(*again), saved);
  }
}

}  // namespace
