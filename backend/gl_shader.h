// A linked GLSL 3.30 program; compile and link errors throw std::runtime_error with the log.
#pragma once

#include "backend/gl.h"

namespace backend {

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
