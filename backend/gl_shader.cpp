/*
 * Builds a linked program from a vertex and a fragment source, and turns each compile or link
 * failure into an exception that carries the driver's log. The constructor compiles both stages,
 * links them and keeps just the program; in the browser each source passes through glslEs300
 * first. A GL context must be current from construction to destruction.
 */
#include "backend/gl_shader.h"

#include <stdexcept>
#include <string>

namespace backend {

std::string glslEs300(std::string_view source) {
  static constexpr std::string_view kDesktop = "#version 330 core";
  static constexpr std::string_view kEs =
      "#version 300 es\n"
      "precision highp float;\n"
      "precision highp int;\n"
      "precision highp sampler2DShadow;\n";
  size_t start = 0;
  while (start < source.size() && (source[start] == ' ' || source[start] == '\n')) ++start;
  if (source.substr(start, kDesktop.size()) != kDesktop)
    return std::string(kEs) + std::string(source);
  size_t end = source.find('\n', start);
  // A version line that ends the text without a newline leaves an empty body; otherwise the body
  // starts after the newline, so "\n#version 330 core\nvoid" keeps "void".
  end = end == std::string_view::npos ? source.size() : end + 1;
  return std::string(kEs) + std::string(source.substr(end));
}

namespace {
GLuint compile(GLenum kind, const char* desktopSource) {
#ifdef __EMSCRIPTEN__
  // Must live until glShaderSource has copied the text, since source points into it.
  const std::string es = glslEs300(desktopSource);
  const char* source = es.c_str();
#else
  const char* source = desktopSource;
#endif
  GLuint s = glCreateShader(kind);
  glShaderSource(s, 1, &source, nullptr);
  glCompileShader(s);
  GLint ok = 0;
  glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    char log[2048] = {};
    glGetShaderInfoLog(s, sizeof log, nullptr, log);
    glDeleteShader(s);
    throw std::runtime_error(std::string("shader does not compile: ") + log);
  }
  return s;
}
}  // namespace

GlProgram::GlProgram(const char* vertexSource, const char* fragmentSource) {
  GLuint vs = compile(GL_VERTEX_SHADER, vertexSource);
  GLuint fs = 0;
  try {
    fs = compile(GL_FRAGMENT_SHADER, fragmentSource);
  } catch (...) {
    // A constructor that throws gets no destructor call, so the vertex shader is freed here.
    glDeleteShader(vs);
    throw;
  }
  id_ = glCreateProgram();
  glAttachShader(id_, vs);
  glAttachShader(id_, fs);
  glLinkProgram(id_);
  // While attached, the shaders are merely marked for deletion; they go with the program.
  glDeleteShader(vs);
  glDeleteShader(fs);
  GLint ok = 0;
  glGetProgramiv(id_, GL_LINK_STATUS, &ok);
  if (!ok) {
    char log[2048] = {};
    glGetProgramInfoLog(id_, sizeof log, nullptr, log);
    glDeleteProgram(id_);
    throw std::runtime_error(std::string("shader program does not link: ") + log);
  }
}

GlProgram::~GlProgram() {
  if (id_) glDeleteProgram(id_);
}

}  // namespace backend
