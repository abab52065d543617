#pragma once
#include <string>

#include <glm/mat3x3.hpp>
#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

namespace render {

// One linked GLSL program. Needs a current GL context for its whole life.
class ShaderProgram {
public:
    ShaderProgram() = default;
    ~ShaderProgram();
    ShaderProgram(const ShaderProgram&) = delete;
    ShaderProgram& operator=(const ShaderProgram&) = delete;

    // False with the compiler's or linker's log in `error`.
    bool Build(const char* vertexSource, const char* fragmentSource, std::string& error);
    void Use() const;
    bool valid() const { return program_ != 0; }

    int Location(const char* name) const;  // -1 when the program has no such uniform
    void Set(int location, float value) const;
    void SetInt(int location, int value) const;
    void Set(int location, const glm::vec3& value) const;
    void Set(int location, const glm::vec4& value) const;
    void Set(int location, const glm::mat3& value) const;
    void Set(int location, const glm::mat4& value) const;

private:
    unsigned program_ = 0;
};

}  // namespace render
