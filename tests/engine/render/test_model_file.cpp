// glTF model files read into meshes: placement, mirroring into the engine's left-handed world,
// sub-meshes per material, and refusals that name the file and the reason.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/render/model_file.h"

namespace {

// Packs three bytes into 24 bits and writes them as four 6-bit characters. In a short last group
// the absent bytes count as zero and their characters become '=': the single byte 0x4D gives
// "TQ==".
std::string base64(const std::vector<unsigned char>& bytes) {
  static const char* k = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  for (size_t i = 0; i < bytes.size(); i += 3) {
    unsigned v = bytes[i] << 16;
    if (i + 1 < bytes.size()) v |= bytes[i + 1] << 8;
    if (i + 2 < bytes.size()) v |= bytes[i + 2];
    out += k[(v >> 18) & 63];
    out += k[(v >> 12) & 63];
    out += i + 1 < bytes.size() ? k[(v >> 6) & 63] : '=';
    out += i + 2 < bytes.size() ? k[v & 63] : '=';
  }
  return out;
}

// Two triangles (four corners of a unit square in X and Y), the first with material 1, the
// second with material 0, under a node moved by `translation`; `indexCount` lets a test break it;
// `doubleSided` marks material 0 so.
std::string squareModel(const char* translation, int indexCount = 3, bool doubleSided = false) {
  const float positions[] = {0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0};
  const uint16_t indices[] = {0, 1, 2, 0, 2, 3};
  std::vector<unsigned char> bin(sizeof positions + sizeof indices);
  std::memcpy(bin.data(), positions, sizeof positions);
  std::memcpy(bin.data() + sizeof positions, indices, sizeof indices);
  return std::string(R"({"asset": {"version": "2.0"}, "scene": 0, "scenes": [{"nodes": [0]}],
    "nodes": [{"mesh": 0, "translation": )") +
         translation + R"(}],
    "materials": [{"pbrMetallicRoughness": {"baseColorFactor": [1, 0, 0, 1]}, "doubleSided": )" +
         (doubleSided ? "true" : "false") + R"(},
                  {"pbrMetallicRoughness": {"baseColorFactor": [0, 0, 1, 1]}}],
    "meshes": [{"primitives": [
      {"attributes": {"POSITION": 0}, "indices": 1, "material": 1},
      {"attributes": {"POSITION": 0}, "indices": 2, "material": 0}]}],
    "buffers": [{"byteLength": 60, "uri": "data:application/octet-stream;base64,)" +
         base64(bin) + R"("}],
    "bufferViews": [{"buffer": 0, "byteOffset": 0, "byteLength": 48},
                    {"buffer": 0, "byteOffset": 48, "byteLength": 12}],
    "accessors": [
      {"bufferView": 0, "componentType": 5126, "count": 4, "type": "VEC3",
       "min": [0, 0, 0], "max": [1, 1, 0]},
      {"bufferView": 1, "byteOffset": 0, "componentType": 5123, "count": )" +
         std::to_string(indexCount) + R"(, "type": "SCALAR"},
      {"bufferView": 1, "byteOffset": 6, "componentType": 5123, "count": 3, "type": "SCALAR"}]})";
}

class ModelFile : public ::testing::Test {
 protected:
  void SetUp() override { std::filesystem::create_directories(dir); }
  // Returns the full path, which the refusal test then looks for in the error text.
  std::string write(const std::string& name, const std::string& text) {
    std::ofstream(dir + "/" + name) << text;
    return dir + "/" + name;
  }
  const std::string dir = std::string(CITYHAUL_BINARY_DIR) + "/model_file_test";
};

TEST_F(ModelFile, ReadsPlacedMirroredTrianglesIntoSubMeshesByMaterial) {
  eng::Mesh mesh;
  std::string error;
  ASSERT_TRUE(eng::loadModelFile(write("square.gltf", squareModel("[2, 3, 4]")), mesh, error))
      << error;
  EXPECT_EQ(mesh.validate(), "");
  EXPECT_EQ(mesh.name, "square");
  ASSERT_EQ(mesh.subMeshes.size(), 2u);
  EXPECT_EQ(mesh.subMeshes[0].indexCount, 3u);  // material 0: the second triangle
  EXPECT_EQ(mesh.subMeshes[1].indexCount, 3u);
  // X is mirrored: the node's +2 lands at -2, the square spans x -3..-2.
  EXPECT_FLOAT_EQ(mesh.bounds.min.x, -3);
  EXPECT_FLOAT_EQ(mesh.bounds.max.x, -2);
  EXPECT_FLOAT_EQ(mesh.bounds.min.y, 3);
  EXPECT_FLOAT_EQ(mesh.bounds.max.z, 4);
  // The material's base colour is the vertex colour: slot 0 red, slot 1 blue.
  const uint32_t red = mesh.indices[mesh.subMeshes[0].firstIndex];
  const uint32_t blue = mesh.indices[mesh.subMeshes[1].firstIndex];
  EXPECT_EQ(mesh.colors[red], (eng::Color{1, 0, 0, 1}));
  EXPECT_EQ(mesh.colors[blue], (eng::Color{0, 0, 1, 1}));
  // Its faces are drawn from the front only, unless a material says double-sided.
  EXPECT_FALSE(mesh.twoSided);
  eng::Mesh leaves;
  ASSERT_TRUE(
      eng::loadModelFile(write("leaves.gltf", squareModel("[0, 0, 0]", 3, true)), leaves, error))
      << error;
  EXPECT_TRUE(leaves.twoSided);
}

TEST_F(ModelFile, RefusesBadFilesWithTheFileAndTheReason) {
  struct Case {
    std::string file, text, reason;
  };
  // In the third case the first primitive claims two indices, which cannot form a triangle; the
  // last is valid JSON whose scene has no nodes.
  const Case cases[] = {
      {"missing.gltf", "", "no such file"},
      {"text.gltf", "this is not json", "not a readable glTF file"},
      {"broken.gltf", squareModel("[0, 0, 0]", 2), "whole number of triangles"},
      {"empty.gltf", R"({"asset": {"version": "2.0"}, "scenes": [{"nodes": []}]})", "no triangles"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    // Empty text means the file is not written at all, so the path leads nowhere.
    const std::string path = c.text.empty() ? dir + "/" + c.file : write(c.file, c.text);
    eng::Mesh mesh;
    // A marker that must survive the call: a failed load leaves the caller's mesh name as it was.
    mesh.name = "untouched";
    std::string error;
    EXPECT_FALSE(eng::loadModelFile(path, mesh, error));
    EXPECT_NE(error.find(path), std::string::npos) << error;
    EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    EXPECT_EQ(mesh.name, "untouched");
  }
}

}  // namespace
