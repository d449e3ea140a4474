/*
 * Turns the text of a city file into a CityData and back. parseCity wraps each JSON object in a
 * Record, which remembers the keys asked for and throws on destruction if the object holds
 * another, so a reader has to ask for every key it accepts. Once the lists are filled, the ids
 * that segments, bus bays and places refer to are looked up, and a missing target throws.
 * writeCity emits the same keys but leaves out many values that equal the defaults in city_data.h,
 * so defaults, reader and writer have to change together.
 */
#include "engine/world/city_data.h"

#include <fstream>
#include <set>
#include <sstream>
#include <stdexcept>

#include <nlohmann/json.hpp>

namespace eng::city {

using Json = nlohmann::ordered_json;

// The match is exact, so a kind spelt any other way counts as unpaved. Builder::lots gives a
// collidable surface to the kinds listed here.
bool Lot::paved() const {
  return kind == "parking" || kind == "yard" || kind == "fuel_station" || kind == "refinery" ||
         kind == "tank_farm" || kind == "dock";
}

// Scans in file order, so of two records with one id the first wins; parseCity does not reject
// duplicates. The pointer leads into the vector and dangles once that vector grows. The other
// lookups work the same way.
const Node* CityData::node(int id) const {
  for (const Node& n : nodes)
    if (n.id == id) return &n;
  return nullptr;
}
const Segment* CityData::segment(int id) const {
  for (const Segment& s : segments)
    if (s.id == id) return &s;
  return nullptr;
}
const Lot* CityData::lot(int id) const {
  for (const Lot& l : lots)
    if (l.id == id) return &l;
  return nullptr;
}
const Place* CityData::place(const std::string& name) const {
  for (const Place& p : places)
    if (p.name == name) return &p;
  return nullptr;
}

namespace {

// Reads one record's fields; unknown keys are errors, so a misspelt field is not silently lost.
class Record {
 public:
  // Only a reference to the JSON is kept, so the document must outlive the Record. When this
  // throws, the destructor does not run and no second check follows.
  Record(const Json& j, std::string where) : j_(j), where_(std::move(where)) {
    if (!j.is_object()) fail("is not an object");
  }
  // Destructors are noexcept by default, and a throw from one would end the program;
  // noexcept(false) lets the unknown-key error reach the caller.
  ~Record() noexcept(false) {
    // While another error unwinds the stack, a second throw would terminate. The record is also
    // only half read then, so its unread keys would look unknown.
    if (std::uncaught_exceptions()) return;
    for (const auto& [key, v] : j_.items())
      if (!seen_.count(key)) fail("has an unknown field \"" + key + "\"");
  }
  template <class T>
  void opt(const char* key, T& out) {
    // Noted before the lookup, so the set holds every key a reader knows, present or not. An
    // absent key leaves `out` at the default it came with.
    seen_.insert(key);
    auto it = j_.find(key);
    if (it == j_.end()) return;
    try {
      out = it->template get<T>();
    } catch (const std::exception&) {
      fail("field \"" + std::string(key) + "\" has the wrong type");
    }
  }
  template <class T>
  void req(const char* key, T& out) {
    // Only presence is tested here; opt then notes the key and checks the type.
    if (!j_.contains(key)) fail("lacks the field \"" + std::string(key) + "\"");
    opt(key, out);
  }
  void xz(const char* key, double& x, double& z, bool required = true) {
    seen_.insert(key);
    auto it = j_.find(key);
    if (it == j_.end()) {
      if (required) fail("lacks the field \"" + std::string(key) + "\"");
      return;
    }
    // The tests run left to right: the size has to be known before elements 0 and 1 are touched. x
    // and z are written only after both have passed.
    if (!it->is_array() || it->size() != 2 || !(*it)[0].is_number() || !(*it)[1].is_number())
      fail("field \"" + std::string(key) + "\" is not [x, z]");
    x = (*it)[0].get<double>();
    z = (*it)[1].get<double>();
  }
  // Returns a pointer into the document, or nullptr when the key is absent, so callers can tell a
  // missing list from an empty one.
  const Json* list(const char* key) {
    seen_.insert(key);
    auto it = j_.find(key);
    if (it == j_.end()) return nullptr;
    if (!it->is_array()) fail("field \"" + std::string(key) + "\" is not a list");
    return &*it;
  }
  [[noreturn]] void fail(const std::string& what) const {
    throw std::runtime_error(where_ + " " + what);
  }

 private:
  const Json& j_;
  std::string where_;
  std::set<std::string> seen_;
};

template <class T, class F>
void readList(Record& top, const char* key, std::vector<T>& out, F&& readOne) {
  const Json* items = top.list(key);
  if (!items) return;
  for (size_t i = 0; i < items->size(); ++i) {
    // The label gives the position in the list, such as "nodes[2]". The Record dies at the end of
    // each turn, which is when unknown keys of that item are reported.
    Record r((*items)[i], std::string(key) + "[" + std::to_string(i) + "]");
    T value;
    readOne(r, value);
    out.push_back(std::move(value));
  }
}

void readBay(Record& r, ParkingBay& b) {
  r.xz("at", b.x, b.z);
  r.opt("heading", b.heading);
  r.opt("width", b.width);
  r.opt("length", b.length);
}

Json xz(double x, double z) {
  return Json::array({x, z});
}

}  // namespace

CityData parseCity(const std::string& text) {
  Json j;
  try {
    // Comments must be accepted because writeCity puts its header in front as "//" lines.
    j = Json::parse(text, nullptr, true, /*ignore_comments=*/true);
  } catch (const std::exception& e) {
    throw std::runtime_error(std::string("the city file is not valid JSON: ") + e.what());
  }
  CityData c;
  // Destroyed when parseCity returns, so an unknown top-level key is reported last, after the
  // reference checks below.
  Record top(j, "the city");
  top.opt("name", c.name);
  top.opt("seed", c.seed);
  if (const Json* area = top.list("area")) {
    if (area->size() != 4) top.fail("field \"area\" is not [minX, minZ, maxX, maxZ]");
    c.minX = (*area)[0].get<double>();
    c.minZ = (*area)[1].get<double>();
    c.maxX = (*area)[2].get<double>();
    c.maxZ = (*area)[3].get<double>();
  }
  top.opt("waterLevel", c.terrain.waterLevel);
  top.opt("bedDepth", c.terrain.bedDepth);
  readList(top, "hills", c.terrain.hills, [](Record& r, Hill& h) {
    r.xz("at", h.x, h.z);
    r.req("radius", h.radius);
    r.req("height", h.height);
  });
  readList(top, "districts", c.districts, [](Record& r, District& d) {
    r.req("name", d.name);
    r.req("kind", d.kind);
    r.xz("min", d.minX, d.minZ);
    r.xz("max", d.maxX, d.maxZ);
    r.opt("ground", d.ground);
  });
  readList(top, "nodes", c.nodes, [](Record& r, Node& n) {
    r.req("id", n.id);
    r.xz("at", n.x, n.z);
    r.opt("lift", n.lift);
    r.opt("signal", n.signal);
  });
  readList(top, "segments", c.segments, [](Record& r, Segment& s) {
    r.req("id", s.id);
    r.req("a", s.a);
    r.req("b", s.b);
    r.opt("kind", s.kind);
    r.opt("name", s.name);
    r.opt("lanes", s.lanesForward);
    // Has to stand between the two reads: "lanes": 2 alone gives two lanes each way, while a
    // "lanesBack" of 0 then makes the road one-way.
    s.lanesBackward = s.lanesForward;
    r.opt("lanesBack", s.lanesBackward);
    r.opt("laneWidth", s.laneWidth);
    r.opt("sidewalk", s.sidewalk);
    s.curved = false;
    r.xz("via", s.cx, s.cz, false);
    // Whether "via" is present decides if the segment is curved; xz has already checked its form
    // and stored the control point.
    s.curved = r.list("via") != nullptr;
    r.opt("bridge", s.bridge);
  });
  readList(top, "busBays", c.busBays, [](Record& r, BusBay& b) {
    r.req("segment", b.segment);
    r.req("at", b.at);
    r.opt("side", b.side);
    r.opt("length", b.length);
    r.opt("depth", b.depth);
    r.opt("shelter", b.shelter);
  });
  readList(top, "lots", c.lots, [](Record& r, Lot& l) {
    r.req("id", l.id);
    r.req("kind", l.kind);
    r.xz("at", l.x, l.z);
    double w = l.width, d = l.depth;
    r.xz("size", w, d);
    l.width = w;
    l.depth = d;
    r.opt("yaw", l.yaw);
    r.opt("height", l.height);
    r.opt("roof", l.roof);
    r.opt("material", l.material);
    r.opt("district", l.district);
    if (const Json* bays = r.list("bays"))
      for (size_t i = 0; i < bays->size(); ++i) {
        // The lot's id was read above, so the label can name the lot by id instead of by its place
        // in the list.
        Record br((*bays)[i], "lot " + std::to_string(l.id) + " bays[" + std::to_string(i) + "]");
        ParkingBay b;
        readBay(br, b);
        l.bays.push_back(b);
      }
  });
  readList(top, "props", c.props, [](Record& r, Prop& p) {
    r.req("shape", p.shape);
    r.xz("at", p.x, p.z);
    r.opt("yaw", p.yaw);
    r.opt("scale", p.scale);
  });
  readList(top, "places", c.places, [](Record& r, Place& p) {
    r.req("name", p.name);
    r.req("kind", p.kind);
    r.xz("at", p.x, p.z);
    r.opt("heading", p.heading);
    r.opt("lot", p.lot);
    r.opt("district", p.district);
  });

  // References must name something: the rest of the engine relies on it.
  for (const Segment& s : c.segments)
    if (!c.node(s.a) || !c.node(s.b))
      throw std::runtime_error("segment " + std::to_string(s.id) +
                               " names a node that is not there");
  // Builder::markings uses a bay's segment, and the nodes at a segment's ends, without testing for
  // absence, so these checks have to come first.
  for (const BusBay& b : c.busBays)
    if (!c.segment(b.segment))
      throw std::runtime_error("a bus bay names segment " + std::to_string(b.segment) +
                               ", which is not there");
  // Any negative lot means "none" and is not looked up.
  for (const Place& p : c.places)
    if (p.lot >= 0 && !c.lot(p.lot))
      throw std::runtime_error("place \"" + p.name + "\" names lot " + std::to_string(p.lot) +
                               ", which is not there");
  return c;
}

CityData loadCity(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read the city file " + path);
  std::stringstream ss;
  ss << in.rdbuf();
  // Rethrows every failure as a runtime_error with the path in front, since parseCity knows only
  // the text.
  try {
    return parseCity(ss.str());
  } catch (const std::exception& e) {
    throw std::runtime_error(path + ": " + e.what());
  }
}

std::string writeCity(const CityData& c, const std::string& header) {
  std::ostringstream out;
  std::istringstream lines(header);
  for (std::string line; std::getline(lines, line);) out << "// " << line << '\n';
  out << "{\n";
  out << " \"name\": " << Json(c.name).dump() << ",\n";
  out << " \"seed\": " << c.seed << ",\n";
  out << " \"area\": " << Json::array({c.minX, c.minZ, c.maxX, c.maxZ}).dump() << ",\n";
  // Numbers go through the JSON library, which writes enough digits to read the same double back;
  // the stream's default of six would turn 1234.5678 into 1234.57.
  out << " \"waterLevel\": " << Json(c.terrain.waterLevel).dump() << ",\n";
  out << " \"bedDepth\": " << Json(c.terrain.bedDepth).dump();
  // Each section begins with the comma that ends the entry before it, which is why the bedDepth
  // line has none. An empty list closes on the same line as "[]".
  auto section = [&out](const char* key, const auto& items, auto&& toJson) {
    out << ",\n \"" << key << "\": [";
    for (size_t i = 0; i < items.size(); ++i)
      out << (i ? ",\n  " : "\n  ") << toJson(items[i]).dump();
    out << (items.empty() ? "]" : "\n ]");
  };
  section("hills", c.terrain.hills, [](const Hill& h) {
    return Json{{"at", xz(h.x, h.z)}, {"radius", h.radius}, {"height", h.height}};
  });
  section("districts", c.districts, [](const District& d) {
    // The JSON type is the ordered one, so fields come out in the order they are set here.
    Json j{{"name", d.name},
           {"kind", d.kind},
           {"min", xz(d.minX, d.minZ)},
           {"max", xz(d.maxX, d.maxZ)}};
    if (!d.ground.empty()) j["ground"] = d.ground;
    return j;
  });
  section("nodes", c.nodes, [](const Node& n) {
    Json j{{"id", n.id}, {"at", xz(n.x, n.z)}};
    if (n.lift != 0) j["lift"] = n.lift;
    if (n.signal) j["signal"] = true;
    return j;
  });
  section("segments", c.segments, [](const Segment& s) {
    Json j{{"id", s.id}, {"a", s.a}, {"b", s.b}, {"kind", s.kind}};
    if (!s.name.empty()) j["name"] = s.name;
    j["lanes"] = s.lanesForward;
    // Mirrors the reader's rule: 2 and 2 writes only "lanes", 2 and 0 also writes "lanesBack": 0.
    if (s.lanesBackward != s.lanesForward) j["lanesBack"] = s.lanesBackward;
    // 3.5 and 2.5 repeat the defaults of Segment. If only one place changed, an omitted width
    // would be read back as a different one. The same holds for the numbers compared in the bay
    // and lot sections.
    if (s.laneWidth != 3.5) j["laneWidth"] = s.laneWidth;
    if (s.sidewalk != 2.5) j["sidewalk"] = s.sidewalk;
    if (s.curved) j["via"] = xz(s.cx, s.cz);
    if (s.bridge) j["bridge"] = true;
    return j;
  });
  section("busBays", c.busBays, [](const BusBay& b) {
    Json j{{"segment", b.segment}, {"at", b.at}, {"side", b.side}, {"length", b.length}};
    if (b.depth != 3.2) j["depth"] = b.depth;
    if (!b.shelter) j["shelter"] = false;
    return j;
  });
  section("lots", c.lots, [](const Lot& l) {
    Json j{{"id", l.id}, {"kind", l.kind}, {"at", xz(l.x, l.z)}, {"size", xz(l.width, l.depth)}};
    if (l.yaw != 0) j["yaw"] = l.yaw;
    if (l.height != 0) j["height"] = l.height;
    if (l.roof != "flat") j["roof"] = l.roof;
    if (!l.material.empty()) j["material"] = l.material;
    if (!l.district.empty()) j["district"] = l.district;
    if (!l.bays.empty()) {
      Json bays = Json::array();
      for (const ParkingBay& b : l.bays) {
        Json bj{{"at", xz(b.x, b.z)}, {"heading", b.heading}};
        if (b.width != 2.8) bj["width"] = b.width;
        if (b.length != 5.5) bj["length"] = b.length;
        bays.push_back(bj);
      }
      j["bays"] = bays;
    }
    return j;
  });
  section("props", c.props, [](const Prop& p) {
    Json j{{"shape", p.shape}, {"at", xz(p.x, p.z)}};
    if (p.yaw != 0) j["yaw"] = p.yaw;
    if (p.scale != 1) j["scale"] = p.scale;
    return j;
  });
  section("places", c.places, [](const Place& p) {
    Json j{{"name", p.name}, {"kind", p.kind}, {"at", xz(p.x, p.z)}, {"heading", p.heading}};
    if (p.lot >= 0) j["lot"] = p.lot;
    if (!p.district.empty()) j["district"] = p.district;
    return j;
  });
  out << "\n}\n";
  return out.str();
}

}  // namespace eng::city
