// A scene folder's material table, `materials.json`: the textures the game's materials use and
// the colour, shader, texture, tiling, emission and look of each named material, defined in the
// world's TextureRegistry and MaterialLibrary before a scene refers to them (scene files name
// materials only). Comments are allowed:
//
//   {"textures": [{"name": "asphalt", "file": "../assets/textures/asphalt.png"}],
//    "materials": [{"name": "road", "color": {"r": 0.9, "g": 0.9, "b": 0.9, "a": 1},
//                   "shader": "Default", "mainTexture": "asphalt", "tiling": {"x": 0.25, "y":
//                   0.25}, "topTexture": "", "emission": {"r": 0, "g": 0, "b": 0}, "look": ""}]}
//
// "looks" names the material drawn instead under a look (look.h). Texture files are relative to
// the table's folder. `color` members left out keep white's,
// `emission` members black's; `shader` defaults to "Default", `tiling` to 1 x 1.
#pragma once

#include <string>

namespace eng {

class MaterialLibrary;
class TextureRegistry;

// Defines every texture and material of the file. Returns the number of materials defined; -1
// with `error` set ("<file>: <reason>") when the file cannot be read or is malformed (nothing is
// defined then). A missing file defines nothing and is no error (returns 0). `textures` may be
// null (the table's textures are then not registered).
int loadMaterialFile(MaterialLibrary& library, TextureRegistry* textures, const std::string& path,
                     std::string& error);

}  // namespace eng
