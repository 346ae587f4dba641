// The fee settlement day list (see KvQAVIN_PLUS_list.h).
#include "module/feeday/KvQAVIN_PLUS_list.h"

KV_IMPLEMENT_CLASS(TFramQAVIN_PLUS_List) {}

TFramQAVIN_PLUS_List::TFramQAVIN_PLUS_List(TComponent* AOwner) : TBaseListFrame(AOwner) {}
