// The material table: every texture and material of a file is defined, or none.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/render/material.h"
#include "engine/render/material_file.h"
#include "engine/render/texture_registry.h"

namespace {

// Each test runs on a fresh fixture object, but the folder stays on disk between tests and runs,
// which is harmless because creating an existing folder is no error.
class MaterialFile : public ::testing::Test {
 protected:
  void SetUp() override { std::filesystem::create_directories(dir); }
  // The unnamed stream closes at the end of its statement, so the text is on disk before the path
  // is returned. Opening truncates, so a file name can be reused with shorter text.
  std::string write(const char* name, const char* text) {
    std::ofstream(dir + "/" + name) << text;
    return dir + "/" + name;
  }
  const std::string dir = std::string(CITYHAUL_BINARY_DIR) + "/material_file_test";
};

TEST_F(MaterialFile, DefinesTexturesAndMaterialsWithTheirLook) {
  eng::MaterialLibrary lib;
  eng::TextureRegistry textures;
  std::string error;
  // A missing table counts as an empty one: 0, not the -1 of a malformed table.
  EXPECT_EQ(eng::loadMaterialFile(lib, &textures, dir + "/none.json", error), 0);
  EXPECT_EQ(lib.size(), 0u);
  // The leading line comment is part of the test, since plain JSON has none. The result counts
  // materials only, so one texture and five materials give 5.
  auto good = write("good.json", R"(// five
    {"textures": [{"name": "asphalt", "file": "../art/asphalt.png"}],
     "materials": [{"name": "Glass", "shader": "Transparent/Diffuse", "color": {"b": 0.5, "a": 0.4}},
                   {"name": "Road", "mainTexture": "asphalt", "tiling": {"x": 0.25, "y": 2},
                    "emission": {"r": 0.5}, "looks": {"snow": "Road in snow"}},
                   {"name": "Sky", "look": "snow"},
                   {"name": "Block", "mainTexture": "facade", "topTexture": "roof",
                    "receiveShadows": false},
                   {"name": "Plain"}]})");
  EXPECT_EQ(eng::loadMaterialFile(lib, &textures, good, error), 5) << error;
  auto glass = lib.find("Glass");
  ASSERT_TRUE(glass);
  EXPECT_EQ(glass->shader, "Transparent/Diffuse");
  // Channels left out of a colour stay 1, so b 0.5 and a 0.4 alone give (1, 1, 0.5, 0.4).
  EXPECT_EQ(glass->color, (eng::Color{1, 1, 0.5f, 0.4f}));
  auto road = lib.find("Road");
  EXPECT_EQ(road->mainTexture, "asphalt");
  EXPECT_EQ(road->tiling, (eng::Vec2{0.25f, 2}));
  // Emission fills its gaps from opaque black instead, so r 0.5 alone gives (0.5, 0, 0, 1).
  EXPECT_EQ(road->emission, (eng::Color{0.5f, 0, 0, 1}));
  EXPECT_EQ(road->lookVariants.at("snow"), "Road in snow");
  EXPECT_EQ(lib.find("Sky")->look, "snow");
  EXPECT_EQ(lib.find("Block")->topTexture, "roof");
  EXPECT_FALSE(lib.find("Block")->receiveShadows);
  auto plain = lib.find("Plain");
  EXPECT_EQ(plain->shader, "Default");
  EXPECT_EQ(plain->tiling, (eng::Vec2{1, 1}));
  EXPECT_EQ(plain->emission, eng::Color::black());
  EXPECT_TRUE(plain->receiveShadows);
  const eng::Texture* asphalt = textures.find("asphalt");
  ASSERT_TRUE(asphalt);
  // Texture files are relative to the table's folder.
  EXPECT_EQ(asphalt->file,
            (std::filesystem::path(dir).parent_path() / "art/asphalt.png").lexically_normal());
}

TEST_F(MaterialFile, AMalformedTableDefinesNothing) {
  // The first and last cases pair a faulty entry with a valid Red, so a loader that defined
  // entries as it read them would leave something behind. The others break the list's type, the
  // syntax, a zero tiling and a colour's type.
  for (const char* bad :
       {R"({"materials": [{"name": "Red"}, {"color": {}}]})", R"({"materials": 3})", "{not json",
        R"({"materials": [{"name": "Red", "tiling": {"x": 0}}]})",
        R"({"materials": [{"name": "Red", "color": 3}]})",
        R"({"textures": [{"name": "t"}], "materials": [{"name": "Red"}]})"}) {
    SCOPED_TRACE(bad);
    eng::MaterialLibrary fresh;
    eng::TextureRegistry textures;
    std::string error;
    EXPECT_EQ(eng::loadMaterialFile(fresh, &textures, write("bad.json", bad), error), -1);
    EXPECT_NE(error.find("bad.json"), std::string::npos);
    EXPECT_EQ(fresh.size(), 0u);  // the good entry before the bad one is not defined either
    EXPECT_EQ(textures.size(), 0u);
  }
}

}  // namespace
