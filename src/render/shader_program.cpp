// Shader program building and its success and error messages.
#include "render/shader_program.h"

#include <GL/glew.h>

#include "platform/content_file.h"
#include "render/render_state.h"

#include <algorithm>
#include <cstring>
#include <utility>
#include <iostream>
#include <set>
#include <string>

static const char* const separator =
    "\n -- --------------------------------------------------- -- ";

// The first line of a driver's log that holds more than blanks, without them;
// "the driver gives no reason" when there is none.
static std::string firstLogLine(const std::string& log) {
    for (size_t at = 0; at < log.size();) {
        const size_t end = std::min(log.find('\n', at), log.size());
        const size_t first = log.find_first_not_of(" \t\r", at);
        if (first < end) return log.substr(first, log.find_last_not_of(" \t\r", end - 1) + 1 - first);
        at = end + 1;
    }
    return "the driver gives no reason";
}

// The driver's log of a shader (`program` false) or a program.
static std::string infoLog(GLuint id, bool program) {
    GLchar log[1024] = {};
    if (program) glGetProgramInfoLog(id, sizeof(log), nullptr, log);
    else glGetShaderInfoLog(id, sizeof(log), nullptr, log);
    return log;
}

// Reads both sources, only regular files of at most kShaderFileLimit bytes;
// neither text is assigned unless both were read. A file that cannot be read
// is named in the message, and in `problem`.
static bool readSources(const char* vertexPath, const char* fragmentPath, std::string& vertex,
                        std::string& fragment, std::string& problem) {
    std::string v, f;
    for (auto [path, text] : {std::pair<const char*, std::string*>{vertexPath, &v}, {fragmentPath, &f}}) {
        const FileProblem unread = readContentFile(path ? path : "", kShaderFileLimit, *text);
        if (unread) {
            std::cout << "ERROR::SHADER::FILE_NOT_SUCCESFULLY_READ \"" << (path ? path : "") << "\": "
                      << unread.text() << std::endl;
            problem = "The shader \"" + std::string(path ? path : "") + "\" cannot be read (" + unread.text() + ")";
            return false;
        }
    }
    vertex = std::move(v);
    fragment = std::move(f);
    return true;
}

// Compiles one stage. When a source that was read (`path` not null) does not
// compile, a line after the compiler's log names its file, and so does
// `problem` when it holds none yet.
static GLuint compile(GLenum kind, const std::string& source, const char* type, const char* path,
                      std::string& problem) {
    GLuint shader = glCreateShader(kind);
    const char* text = source.c_str();
    glShaderSource(shader, 1, &text, nullptr);
    glCompileShader(shader);
    checkShaderErrors(shader, type);
    GLint compiled = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &compiled);
    if (!compiled && path) {
        std::cout << "ERROR::SHADER::FILE_DID_NOT_COMPILE \"" << path << "\"" << std::endl;
        if (problem.empty())
            problem = "The shader \"" + std::string(path) + "\" does not compile (" +
                      firstLogLine(infoLog(shader, false)) + ")";
    }
    return shader;
}

// The source with `defines` after its first line.
static std::string withDefines(const std::string& source, const char* defines) {
    if (!defines || !*defines) return source;
    const size_t lineEnd = source.find('\n');
    if (lineEnd == std::string::npos) return source + "\n" + defines;
    return source.substr(0, lineEnd + 1) + defines + source.substr(lineEnd + 1);
}

std::string buildShaderProgram(unsigned int& program, const char* vertexPath, const char* fragmentPath,
                               const char* defines) {
    std::string vertex, fragment, problem;
    const bool read = readSources(vertexPath, fragmentPath, vertex, fragment, problem);
    vertex = withDefines(vertex, defines);
    fragment = withDefines(fragment, defines);
    GLuint vs = compile(GL_VERTEX_SHADER, vertex, "VERTEX", read ? vertexPath : nullptr, problem);
    GLuint fs = compile(GL_FRAGMENT_SHADER, fragment, "FRAGMENT", read ? fragmentPath : nullptr, problem);
    program = glCreateProgram();
    glAttachShader(program, vs);
    glAttachShader(program, fs);
    glLinkProgram(program);
    checkShaderErrors(program, "PROGRAM");
    GLint linked = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &linked);
    if (!linked && problem.empty())
        problem = "The shaders \"" + std::string(vertexPath) + "\" and \"" + fragmentPath + "\" do not link (" +
                  firstLogLine(infoLog(program, true)) + ")";
    glDeleteShader(vs);
    glDeleteShader(fs);
    return problem;
}

void checkShaderErrors(unsigned int id, const char* type) {
    GLint success = 0;
    if (std::strcmp(type, "PROGRAM") == 0) {
        glGetProgramiv(id, GL_LINK_STATUS, &success);
        if (!success)
            std::cout << "ERROR::PROGRAM_LINKING_ERROR of type: " << type << "\n" << infoLog(id, true);
        else
            std::cout << type << " PROGRAM SUCCESS ";
    } else {
        glGetShaderiv(id, GL_COMPILE_STATUS, &success);
        if (!success)
            std::cout << "ERROR::SHADER_COMPILATION_ERROR of type: " << type << "\n" << infoLog(id, false);
        else
            std::cout << type << " SHADER SUCCESS ";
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
