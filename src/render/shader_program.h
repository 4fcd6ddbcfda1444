// Building a GL program from a vertex and a fragment source file. Each step is
// reported on standard output, a failure with the driver's log; the program
// name is stored whatever the driver made of it, and the builder is told why
// it cannot draw, naming the file, to stop the start with.
#pragma once

#include <string>

// Reads both files, compiles, links, stores the program name in `program`.
// `defines` (lines of "#define ...", or null) go into both sources right
// after their first line, the "#version" line. A file that cannot be read
// (only regular files of at most kShaderFileLimit bytes are) or does not
// compile is named in a message line. Returns why the program cannot draw,
// with the first line of the driver's log: 'The shader "<path>" cannot be
// read (<why>)', 'The shader "<path>" does not compile (<log>)' or 'The
// shaders "<vertex>" and "<fragment>" do not link (<log>)'; empty when it
// built.
std::string buildShaderProgram(unsigned int& program, const char* vertexPath, const char* fragmentPath,
                               const char* defines = nullptr);
// Prints the compile ("VERTEX", "FRAGMENT") or link ("PROGRAM") result of `id`.
void checkShaderErrors(unsigned int id, const char* type);
// Whether the current context lists `name` among its extensions (asked of the
// driver one name at a time; GLEW's flags are not consulted).
bool hasGLExtension(const char* name);
// Makes hasGLExtension answer false for `name` (missing true) or ask the
// driver again (missing false), so the fallbacks for a driver without that
// extension can be run on one that has it.
void treatGLExtensionAsMissing(const char* name, bool missing);
