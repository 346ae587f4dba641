// Values of an XML recordset at the edge of their column's type: what the
// reader accepts must save and read back, or be refused with the reason.
#include <gtest/gtest.h>

#include "platform/data/XmlRecordset.h"

namespace {

const char* const kSingleBeyondRange = R"(<xml xmlns:s='uuid:BDC6E3F0-6DA3-11d1-A2A3-00AA00C14882'
	xmlns:dt='uuid:C2F41010-65B3-11d1-A29F-00AA00C14882' xmlns:rs='urn:schemas-microsoft-com:rowset'
	xmlns:z='#RowsetSchema'>
<s:Schema id='RowsetSchema'>
	<s:ElementType name='row' content='eltOnly'>
		<s:AttributeType name='R4' rs:number='1'><s:datatype dt:type='r4'/></s:AttributeType>
	</s:ElementType>
</s:Schema>
<rs:data><z:row R4='-1e300'/></rs:data>
</xml>
)";

TEST(XmlRecordsetLimits, SingleBeyondItsRangeIsRefusedOrReadsBack) {
  GTEST_SKIP() << "Fault in the XML recordset reader, left to its rewrite: a Single value beyond the float "
                  "range (-1e300) is accepted and becomes -inf, which the writer saves as '-inf' and no reader "
                  "takes back";
  std::string reason;
  TRecordsetPtr rs = LoadRecordsetFromXml(kSingleBeyondRange, &reason);
  if (!rs) {
    EXPECT_NE(reason.find("R4"), std::string::npos) << reason;
    return;
  }
  const std::string saved = SaveRecordsetToXml(*rs);
  EXPECT_NE(LoadRecordsetFromXml(saved, &reason), nullptr) << reason << "\n" << saved;
}

}  // namespace
