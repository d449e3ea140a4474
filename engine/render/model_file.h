// Model files: a glTF 2.0 file (.gltf with its buffers, or .glb) read into a Mesh, so that an
// artist's model can stand where a procedural one did, without code changes.
//
// Every mesh of the file's default scene is placed by its node's transform and merged into one
// Mesh. Triangles of the file's material m go into sub-mesh m (so the renderer's material slot m
// draws them); primitives without a material go into sub-mesh 0. The material's base colour
// factor (times COLOR_0, when the file has it) becomes the vertex colour, which the renderer's
// material colour tints. The file's images are not read: materials come from the material table.
// Texture coordinates are turned to the engine's, whose v runs up the picture (glTF's runs down).
// glTF is right-handed with the model facing +Z; the engine is left-handed, so X is mirrored
// (the model still faces +Z, its right side on +X) and the winding comes out clockwise.
#pragma once

#include <string>

#include "engine/render/mesh.h"

namespace eng {

// True with `mesh` filled; false with `error` set to "<file>: <reason>" (the file is missing, not
// glTF, has no triangles, or an accessor is out of range) and `mesh` untouched.
bool loadModelFile(const std::string& path, Mesh& mesh, std::string& error);

}  // namespace eng
