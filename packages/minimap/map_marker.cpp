/*
 * Registers MapMarker with its component name and binds its two fields to text keys.
 */
#include "packages/minimap/map_marker.h"

ENG_COMPONENT_NAMED(minimap::MapMarker, "MapMarker") {
  t.field("icon", &minimap::MapMarker::icon);
  t.field("clampToEdge", &minimap::MapMarker::clampToEdge);
}
