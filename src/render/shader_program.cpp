// Shader program building and its success and error messages.
#include "render/shader_program.h"

#include <GL/glew.h>

#include "platform/content_file.h"
#include "render/render_state.h"

#include <cstring>
#include <utility>
#include <iostream>
#include <set>
#include <string>

static const char* const separator =
    "\n -- --------------------------------------------------- -- ";

// Reads both sources, only regular files of at most kShaderFileLimit bytes;
// neither text is assigned unless both were read. A file that cannot be read
// is named in the message.
static bool readSources(const char* vertexPath, const char* fragmentPath, std::string& vertex,
                        std::string& fragment) {
    std::string v, f;
    for (auto [path, text] : {std::pair<const char*, std::string*>{vertexPath, &v}, {fragmentPath, &f}}) {
        const FileProblem problem = readContentFile(path ? path : "", kShaderFileLimit, *text);
        if (problem) {
            std::cout << "ERROR::SHADER::FILE_NOT_SUCCESFULLY_READ \"" << (path ? path : "") << "\": "
                      << problem.text() << std::endl;
            return false;
        }
    }
    vertex = std::move(v);
    fragment = std::move(f);
    return true;
}

// Compiles one stage. When a source that was read does not compile, a line
// after the compiler's log names its file.
static GLuint compile(GLenum kind, const std::string& source, const char* type, const char* path) {
    GLuint shader = glCreateShader(kind);
    const char* text = source.c_str();
    glShaderSource(shader, 1, &text, nullptr);
    glCompileShader(shader);
    checkShaderErrors(shader, type);
    GLint compiled = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &compiled);
    if (!compiled && path)
        std::cout << "ERROR::SHADER::FILE_DID_NOT_COMPILE \"" << path << "\"" << std::endl;
    return shader;
}

// The source with `defines` after its first line.
static std::string withDefines(const std::string& source, const char* defines) {
    if (!defines || !*defines) return source;
    const size_t lineEnd = source.find('\n');
    if (lineEnd == std::string::npos) return source + "\n" + defines;
    return source.substr(0, lineEnd + 1) + defines + source.substr(lineEnd + 1);
}

void buildShaderProgram(unsigned int& program, const char* vertexPath, const char* fragmentPath,
                        const char* defines) {
    std::string vertex, fragment;
    const bool read = readSources(vertexPath, fragmentPath, vertex, fragment);
    vertex = withDefines(vertex, defines);
    fragment = withDefines(fragment, defines);
    GLuint vs = compile(GL_VERTEX_SHADER, vertex, "VERTEX", read ? vertexPath : nullptr);
    GLuint fs = compile(GL_FRAGMENT_SHADER, fragment, "FRAGMENT", read ? fragmentPath : nullptr);
    program = glCreateProgram();
    glAttachShader(program, vs);
    glAttachShader(program, fs);
    glLinkProgram(program);
    checkShaderErrors(program, "PROGRAM");
    glDeleteShader(vs);
    glDeleteShader(fs);
}

void checkShaderErrors(unsigned int id, const char* type) {
    GLint success = 0;
    GLchar log[1024] = {};
    if (std::strcmp(type, "PROGRAM") == 0) {
        glGetProgramiv(id, GL_LINK_STATUS, &success);
        if (!success) {
            glGetProgramInfoLog(id, sizeof(log), nullptr, log);
            std::cout << "ERROR::PROGRAM_LINKING_ERROR of type: " << type << "\n" << log;
        } else {
            std::cout << type << " PROGRAM SUCCESS ";
        }
    } else {
        glGetShaderiv(id, GL_COMPILE_STATUS, &success);
        if (!success) {
            glGetShaderInfoLog(id, sizeof(log), nullptr, log);
            std::cout << "ERROR::SHADER_COMPILATION_ERROR of type: " << type << "\n" << log;
        } else {
            std::cout << type << " SHADER SUCCESS ";
        }
    }
    std::cout << separator << std::endl;
}

static std::set<std::string>& missingExtensions() { return render_state::missingGLExtensions; }

void treatGLExtensionAsMissing(const char* name, bool missing) {
    if (missing) missingExtensions().insert(name);
    else missingExtensions().erase(name);
}

bool hasGLExtension(const char* name) {
    if (missingExtensions().count(name)) return false;
    GLint count = 0;
    glGetIntegerv(GL_NUM_EXTENSIONS, &count);
    for (GLint i = 0; i < count; ++i) {
        const auto* extension = reinterpret_cast<const char*>(glGetStringi(GL_EXTENSIONS, GLuint(i)));
        if (extension && std::strcmp(extension, name) == 0) return true;
    }
    return false;
}
