/*
 * Compiles and links GLSL sources into one GL program and sets its uniforms. Build goes through
 * Compile for each stage and takes over the new program only once linking has succeeded. Locations
 * must be looked up after Build, and Use must come before any Set, because the setters write to
 * whichever program is current.
 */
#include "render/ShaderProgram.h"

#include <glm/gtc/type_ptr.hpp>

#include "render/Gl.h"

namespace render {

namespace {

std::string InfoLog(GLuint object, bool isProgram) {
    GLint length = 0;
    if (isProgram) glGetProgramiv(object, GL_INFO_LOG_LENGTH, &length);
    else glGetShaderiv(object, GL_INFO_LOG_LENGTH, &length);
    // The reported length counts the closing zero; at least one byte is kept so the buffer is
    // never empty.
    std::string log(size_t(length > 0 ? length : 1), '\0');
    if (isProgram) glGetProgramInfoLog(object, GLsizei(log.size()), nullptr, log.data());
    else glGetShaderInfoLog(object, GLsizei(log.size()), nullptr, log.data());
    // Going through a C string cuts the log at its first zero.
    return log.c_str();
}

GLuint Compile(GLenum kind, const char* source, std::string& error) {
    GLuint shader = glCreateShader(kind);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        error = std::string(kind == GL_VERTEX_SHADER ? "vertex" : "fragment") + " shader: " + InfoLog(shader, false);
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

}  // namespace

ShaderProgram::~ShaderProgram() {
    if (program_) glDeleteProgram(program_);
}

bool ShaderProgram::Build(const char* vertexSource, const char* fragmentSource, std::string& error) {
    GLuint vs = Compile(GL_VERTEX_SHADER, vertexSource, error);
    if (!vs) return false;
    GLuint fs = Compile(GL_FRAGMENT_SHADER, fragmentSource, error);
    if (!fs) {
        glDeleteShader(vs);
        return false;
    }
    GLuint program = glCreateProgram();
    glAttachShader(program, vs);
    glAttachShader(program, fs);
    glLinkProgram(program);
    // Shaders still attached are only marked for deletion and go when the program does.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (!ok) {
        error = "shader link: " + InfoLog(program, true);
        glDeleteProgram(program);
        return false;
    }
    // The old program is dropped only now, so a failed Build leaves it usable.
    if (program_) glDeleteProgram(program_);
    program_ = program;
    return true;
}

void ShaderProgram::Use() const { glUseProgram(program_); }

// GL ignores a set to location -1, so a uniform the linker dropped needs no special case in the
// callers.
int ShaderProgram::Location(const char* name) const { return glGetUniformLocation(program_, name); }

void ShaderProgram::Set(int location, float value) const { glUniform1f(location, value); }
void ShaderProgram::SetInt(int location, int value) const { glUniform1i(location, value); }
void ShaderProgram::Set(int location, const glm::vec3& value) const { glUniform3fv(location, 1, glm::value_ptr(value)); }
void ShaderProgram::Set(int location, const glm::vec4& value) const { glUniform4fv(location, 1, glm::value_ptr(value)); }
void ShaderProgram::Set(int location, const glm::mat3& value) const {
    // GL_FALSE because glm stores matrices by column, as GL reads them.
    glUniformMatrix3fv(location, 1, GL_FALSE, glm::value_ptr(value));
}
void ShaderProgram::Set(int location, const glm::mat4& value) const {
    glUniformMatrix4fv(location, 1, GL_FALSE, glm::value_ptr(value));
}

}  // namespace render
