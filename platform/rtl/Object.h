// The root of the class hierarchy: every object that the platform creates by
// class name, or whose published properties are read and written by name,
// derives from TObject and describes its class with KV_CLASS in the class body
// and KV_IMPLEMENT_CLASS in its .cpp (see platform/rtl/Rtti.h).
#pragma once
#include <string>

class TClassInfo;
template <class C>
class TClassBuilder;

// Inside the body of every class derived from TObject:
//   class TButton : public TWinControl {
//     KV_CLASS(TButton, TWinControl)
//    public: ...
// It declares the class description and `inherited` (the parent class); it
// leaves the access at private.
#define KV_CLASS(Name, Parent)                                                 \
 public:                                                                       \
  using inherited = Parent;                                                    \
  static const TClassInfo* StaticClassInfo();                                  \
  const TClassInfo* ClassInfo() const override { return StaticClassInfo(); }   \
  static void DescribeClass(TClassBuilder<Name>& b);                           \
                                                                               \
 private:

class TObject {
 public:
  TObject() = default;
  TObject(const TObject&) = delete;
  TObject& operator=(const TObject&) = delete;
  virtual ~TObject();

  static const TClassInfo* StaticClassInfo();
  virtual const TClassInfo* ClassInfo() const;
  static void DescribeClass(TClassBuilder<TObject>& B);

  // The class name ("TButton").
  const std::string& ClassName() const;
  // Runs just before the object is freed through FreeObject (or by its owner);
  // descendants fire their destruction events here, while the whole object still exists.
  virtual void BeforeDestruction() {}

  // Whether this object's class is the given one or derives from it.
  bool InheritsFrom(const TClassInfo* Cls) const;
  template <class T>
  bool InheritsFrom() const {
    return InheritsFrom(T::StaticClassInfo());
  }
};

// Frees an object the way the platform's Free does: BeforeDestruction, then
// the destructors. Null is fine.
void FreeObject(TObject* Obj);

// Frees the object a pointer holds and clears the pointer; null is fine.
template <class T>
void FreeAndNil(T*& Obj) {
  T* p = Obj;
  Obj = nullptr;
  FreeObject(p);
}

// For std::unique_ptr: objects that nobody owns are freed with FreeObject.
struct TObjectDeleter {
  void operator()(TObject* Obj) const { FreeObject(Obj); }
};
