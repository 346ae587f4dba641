// The about box (see AboutForm.h).
#include "apps/kvhost/AboutForm.h"

#include "platform/controls/Button.h"
#include "platform/controls/Label.h"

// Registers the box's child controls under their names and fills three of its lines with the
// places it is handed. Setup writes through those pointers without testing them, so the controls
// must exist before it is called.
KV_IMPLEMENT_CLASS(TFrmKvAbout) {
  b.Field("lblTitle", &TFrmKvAbout::lblTitle);
  b.Field("lblVersion", &TFrmKvAbout::lblVersion);
  b.Field("lblDatabase", &TFrmKvAbout::lblDatabase);
  b.Field("lblSettings", &TFrmKvAbout::lblSettings);
  b.Field("lblPlugin", &TFrmKvAbout::lblPlugin);
  b.Field("btnOK", &TFrmKvAbout::btnOK);
}

TFrmKvAbout::TFrmKvAbout(TComponent* AOwner) : TForm(AOwner) {}

void TFrmKvAbout::Setup(const THostAbout& About) {
  lblDatabase->SetCaption("数据库：" + About.Database);
  lblSettings->SetCaption("设置：" + About.Settings);
  lblPlugin->SetCaption("插件：" + About.Plugin);
}
