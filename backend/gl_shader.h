// A linked GLSL 3.30 program; compile and link errors throw std::runtime_error with the log. In the
// browser the sources are compiled as GLSL ES 3.00 (see glslEs300).
#pragma once

#include <string>
#include <string_view>

#include "backend/gl.h"

namespace backend {

// The GLSL ES 3.00 form of a GLSL 3.30 core source, as WebGL2 compiles it: the version line
// becomes "#version 300 es" followed by the precisions ES leaves undefined (floats, ints and the
// shadow sampler have none in a fragment shader). A source without a version line gets both in
// front. The rest of the text is left as it is: the shaders keep to the common language.
std::string glslEs300(std::string_view source);

class GlProgram {
 public:
  GlProgram(const char* vertexSource, const char* fragmentSource);
  ~GlProgram();
  GlProgram(const GlProgram&) = delete;
  GlProgram& operator=(const GlProgram&) = delete;

  void use() const { glUseProgram(id_); }
  GLint uniform(const char* name) const { return glGetUniformLocation(id_, name); }
  GLuint id() const { return id_; }

 private:
  GLuint id_ = 0;
};

}  // namespace backend
