// The GLSL ES 3.00 form the browser build compiles the player's shaders in.
#include <gtest/gtest.h>

#include "backend/gl_shader.h"

namespace {

const std::string kEsHead =
    "#version 300 es\nprecision highp float;\nprecision highp int;\n"
    "precision highp sampler2DShadow;\n";

TEST(GlslEs300, ReplacesTheVersionLineAndKeepsTheRest) {
  struct Case {
    const char* source;
    std::string expected;
  } cases[] = {
      {"#version 330 core\nout vec4 c;\nvoid main() { c = vec4(1.0); }\n",
       kEsHead + "out vec4 c;\nvoid main() { c = vec4(1.0); }\n"},
      // A raw string's leading line break, and defines after the version line.
      {"\n#version 330 core\n#define SHADOWS 1\nvoid main() {}\n",
       kEsHead + "#define SHADOWS 1\nvoid main() {}\n"},
      // The version line alone.
      {"#version 330 core", kEsHead},
      // No version line: the ES head goes in front of everything.
      {"void main() {}\n", kEsHead + "void main() {}\n"},
  };
  for (const Case& c : cases) EXPECT_EQ(backend::glslEs300(c.source), c.expected) << c.source;
}

TEST(GlslEs300, LeavesALaterVersionWordInTheBodyAlone) {
  const std::string out = backend::glslEs300("#version 330 core\n// #version 330 core\n");
  EXPECT_EQ(out, kEsHead + "// #version 330 core\n");
}

}  // namespace
