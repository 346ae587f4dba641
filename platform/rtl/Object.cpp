// TObject: class name and inheritance tests through the class description.
#include "platform/rtl/Object.h"

#include "platform/rtl/Rtti.h"

TObject::~TObject() = default;

void FreeObject(TObject* Obj) {
  if (Obj == nullptr) return;
  Obj->BeforeDestruction();
  delete Obj;
}

KV_IMPLEMENT_CLASS(TObject) {}

const TClassInfo* TObject::ClassInfo() const { return StaticClassInfo(); }

const std::string& TObject::ClassName() const { return ClassInfo()->Name(); }

bool TObject::InheritsFrom(const TClassInfo* Cls) const { return ClassInfo()->InheritsFrom(Cls); }
