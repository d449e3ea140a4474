// A scene folder's material table, `materials.json`: the colour and shader of each named
// material, defined in the world's MaterialLibrary before a scene refers to them (scene files
// name materials only). Comments are allowed:
//
//   {"materials": [{"name": "Grass", "color": {"r": 0.3, "g": 0.6, "b": 0.25, "a": 1},
//                   "shader": "Default"}]}
//
// `color` members left out keep white's; `shader` defaults to "Default".
#pragma once

#include <string>

namespace eng {
class MaterialLibrary;
}

namespace backend {

// Defines every material of the file. Returns the number defined; -1 with `error` set when the
// file cannot be read or is malformed (nothing is defined then). A missing file defines nothing
// and is no error (returns 0).
int loadMaterialFile(eng::MaterialLibrary& library, const std::string& path, std::string& error);

}  // namespace backend
