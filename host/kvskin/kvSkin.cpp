// libkvSkin.so: gives a plug-in's dialog the host's dialog look from the
// host settings. Controls that take their parent's font and colour follow the form.
#include "host/kvlib/kvIniFile.h"
#include "host/kvskin/kvSkinExports.h"
#include "platform/forms/Form.h"
#include "platform/graphics/Colors.h"
#include "platform/graphics/GraphicsObjects.h"

extern "C" void SkinDialogForm(TCustomForm* Form, int Value);

namespace {

constexpr const char* kSection = "DialogSkin";

bool readColor(const TkvIniFile& ini, const char* key, TColor& color) {
  std::string text = ini.ReadString(kSection, key, "");
  return !text.empty() && IdentToColor(text, color);
}

}  // namespace

extern "C" void SkinDialogForm(TCustomForm* Form, int Value) {
  if (Form == nullptr || Value != 0) return;
  try {
    TkvIniFile ini(IniFilename);
    if (!ini.SectionExists(kSection)) return;
    std::string name = ini.ReadString(kSection, "FontName", "");
    if (!name.empty()) Form->Font()->SetName(name);
    int height = ini.ReadInteger(kSection, "FontHeight", 0);
    if (height != 0) Form->Font()->SetHeight(height);
    TColor color;
    if (readColor(ini, "FontColor", color)) Form->Font()->SetColor(color);
    if (readColor(ini, "Color", color)) Form->SetColor(color);
  } catch (const std::exception&) {
    // A look that cannot be applied leaves the platform's; errors must not cross the C boundary.
  }
}
