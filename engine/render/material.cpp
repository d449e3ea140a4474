/*
 * Hands out shared materials by name and resolves authored names into references to them. Every
 * holder of a name points at one Material object, so the library edits that object in place rather
 * than swapping it.
 */
#include "engine/render/material.h"

#include "engine/core/world.h"

namespace eng {

std::shared_ptr<Material> MaterialLibrary::get(const std::string& name) {
  // operator[] inserts a null slot for a new name, and the null is what marks the material as
  // still to be created.
  auto& slot = materials_[name];
  if (!slot) {
    slot = std::make_shared<Material>();
    slot->name = name;
  }
  return slot;
}

std::shared_ptr<Material> MaterialLibrary::find(std::string_view name) const {
  auto it = materials_.find(name);
  return it == materials_.end() ? nullptr : it->second;
}

std::shared_ptr<Material> MaterialLibrary::define(Material m) {
  auto& slot = materials_[m.name];
  if (slot)
    *slot = std::move(m);  // existing references see the new values
  else
    slot = std::make_shared<Material>(std::move(m));
  return slot;
}

std::shared_ptr<Material> MaterialLibrary::copy(const Material& source) {
  std::string name = source.name + " (copy)";
  // With "road (copy)" taken, the next tries are "road (copy 2)", then "road (copy 3)", until a
  // name is free; define() would otherwise overwrite an existing material.
  for (int n = 2; materials_.count(name); ++n)
    name = source.name + " (copy " + std::to_string(n) + ")";
  Material m = source;
  m.name = name;
  return define(std::move(m));
}

Material* MaterialRef::operator->() const {
  if (!m_) throw MissingReference("missing reference: no material is set");
  return m_.get();
}

const std::string& MaterialRef::name() const {
  // A static empty string lets an unset reference return by reference too.
  static const std::string none;
  return m_ ? m_->name : none;
}

void FieldTraits<MaterialRef>::set(MaterialRef& m, const FieldValue& v) {
  if (v.kind == FieldValue::Kind::None || (v.kind == FieldValue::Kind::Text && v.text.empty())) {
    m = MaterialRef();
    return;
  }
  if (v.kind != FieldValue::Kind::Text) detail::wrongKind(type(), v);
  MaterialLibrary* lib =
      World::hasCurrent() ? World::current().service<MaterialLibrary>() : nullptr;
  if (lib) {
    m = lib->get(v.text);
  } else {
    auto own = std::make_shared<Material>();
    own->name = v.text;
    m = own;
  }
}

}  // namespace eng
