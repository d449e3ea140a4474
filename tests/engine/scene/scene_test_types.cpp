/*
 * Describes the scene tests' types to the engine by text name, so that names in a scene file can
 * be matched to C++ members. The two trait specialisations cover the enum and the record used
 * inside component fields, and the ENG_COMPONENT_NAMED blocks then list each component's fields,
 * operations and checks. A member left out here stays unknown to code that works through the
 * description.
 */
#include "scene_test_types.h"

namespace eng {
template <>
struct EnumTraits<scenetest::Mode> {
  static const EnumInfo& info() {
    // The numbers repeat the order of the Mode enumerators, so Drive is 1 in both places and a
    // reordering must be made in both.
    static const EnumInfo i{"Mode", {{"Walk", 0}, {"Drive", 1}, {"Fly", 2}}};
    return i;
  }
};
template <>
struct StructTraits<scenetest::Binding> {
  static const char* name() { return "Binding"; }
  static void describe(StructBuilder<scenetest::Binding>& b) {
    b.field("target", &scenetest::Binding::target);
    b.field("component", &scenetest::Binding::component);
    b.field("operation", &scenetest::Binding::operation);
    b.field("argument", &scenetest::Binding::argument);
  }
};
}  // namespace eng

namespace scenetest {

void Everything::onCreate() {
  seenOnCreate = (target ? target->name() : std::string("(none)")) + " " +
                 (peer ? peer->label : std::string("(none)")) + " " + std::to_string(count);
}

}  // namespace scenetest

ENG_COMPONENT_NAMED(scenetest::Everything, "Everything") {
  using scenetest::Everything;
  t.field("count", &Everything::count);
  t.field("speed", &Everything::speed);
  t.field("flag", &Everything::flag);
  t.field("label", &Everything::label);
  t.field("offset", &Everything::offset);
  t.field("mode", &Everything::mode);
  t.field("target", &Everything::target);
  t.field("peer", &Everything::peer);
  t.field("numbers", &Everything::numbers);
  t.field("words", &Everything::words);
  t.field("stops", &Everything::stops);
  t.field("peers", &Everything::peers);
  t.field("binding", &Everything::binding);
  t.field("bindings", &Everything::bindings);
}

ENG_COMPONENT_NAMED(scenetest::Counter, "Counter") {
  t.field("ticks", &scenetest::Counter::ticks);
  // Delayed calls name the operation by this string, as in invoke("tick", 1.0).
  t.op("tick", &scenetest::Counter::tick);
}

ENG_COMPONENT_NAMED(scenetest::Checked, "Checked") {
  using scenetest::Checked;
  t.field("target", &Checked::target);
  t.field("items", &Checked::items);
  t.field("count", &Checked::count);
  // A count of -1 casts to the largest size_t, which at() rejects with std::out_of_range, so
  // neither requirement below is reached.
  t.check([](const Checked& c, eng::CheckReport& r) {
    // Indexes as a careless check would: a negative count throws.
    if (c.count < 0) (void)c.items.at(static_cast<size_t>(c.count));
    r.require("target", static_cast<bool>(c.target));
    r.atLeast("items", c.items.size(), static_cast<size_t>(c.count), "one per count");
  });
}

ENG_COMPONENT_NAMED(scenetest::Cleaner, "Cleaner") {
  t.field("other", &scenetest::Cleaner::other);
}
