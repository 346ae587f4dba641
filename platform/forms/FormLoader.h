// The form loader: applies a form description (the tree of FormReader.h)
// to a root component, typically a form or frame under construction.
//  - `object Name: TClass` creates the component through the class
//    registry, owned by the root, named, placed in the enclosing component
//    (a control in its windowed parent, an action in its list, a menu item
//    under its item), and stored in the root's published field of that name.
//    In the description of one of the root's classes (InitInheritedComponent)
//    every named object of the root needs such a field, so that a member
//    left unregistered fails the load instead of staying null; a description
//    applied with LoadFormDescription stores into the fields there are;
//  - `inherited Name: TClass` changes a component an ancestor's description made;
//  - `inline Name: TClass` creates a frame and changes its own components;
//  - properties are set through the published-property registry (dotted
//    names reach nested objects such as Font), `X.Strings = ('a' 'b')` fills
//    a string list, `{hex}` hands the bytes to the property as a string,
//    `< item … end >` fills a collection (a class that implements
//    IFormCollection);
//  - event handler names are bound to the root's published methods;
//  - references to components (`DataSource = dsData`) are resolved by name
//    once the whole description is read;
//  - everything read is marked csLoading and csReading meanwhile, and
//    Loaded is called on each (root first) at the end.
// Any unknown class, property, handler, or component of an inherited block,
// and a missing field, raise EReadError naming the source, the line and the name.
//
// A class's description is found without registration: the embedded
// `*.form` resource whose first line names the class (`object X: TClass`).
#pragma once
#include <string>
#include <string_view>

#include "platform/forms/FormReader.h"
#include "platform/rtl/Component.h"

struct TResource;

// A collection filled from `< item … end >` values: the loader empties it
// and adds one item per entry, setting the item's properties.
class IFormCollection {
 public:
  virtual ~IFormCollection() = default;
  virtual void ClearFormItems() = 0;
  // A new item at the end (owned by the collection).
  virtual TPersistent* AddFormItem() = 0;
};

// Applies the parsed description to Root (see the file comment).
void LoadFormDescription(TComponent* Root, const TFormNode& Node, std::string_view SourceName);
// Reads and applies the text of a description.
void LoadFormDescription(TComponent* Root, std::string_view Text, std::string_view SourceName);

// The embedded description whose header names the class (compared without
// case), or null when the class has none.
const TResource* FindClassDescription(const TClassInfo* Class);
// Applies the descriptions of Instance's class chain, ancestors first,
// stopping below RootAncestor (null: at TComponent); answers whether any was found.
bool InitInheritedComponent(TComponent* Instance, const TClassInfo* RootAncestor);
