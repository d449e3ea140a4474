// The props a city implies: lamps along the pavements, signals at signal junctions, shelters and
// stop signs at bus bays, trees in forests and parks, fences round fields, pumps and a canopy at
// fuel stations, tanks in the refinery and the tank farm, containers in the yard and on the docks.
// They follow the roads and lots they belong to (move a lot and its trees move with it), and the
// city file's own `props` are added to them. The same city always gives the same props.
#pragma once

#include <string_view>
#include <vector>

#include "engine/world/city_data.h"
#include "engine/world/road_shape.h"

namespace eng::city {

// What a prop shape is in the world at scale 1: the box a vehicle hits (none for props it drives
// through), centred `center` above the prop's foot.
struct PropShapeInfo {
  std::string_view name;
  bool solid;
  Vec3 center, size;
};

// The shapes props may name: lamp, tree, pine, bench, sign, fence, shelter, pump, canopy, tank,
// column, container, signal, bollard. nullptr for an unknown name.
const PropShapeInfo* propShape(std::string_view name);
const std::vector<PropShapeInfo>& propShapes();

// Every prop of the city: the derived ones, then the file's own.
std::vector<Prop> cityProps(const CityData& city, const RoadShape& roads);

}  // namespace eng::city
