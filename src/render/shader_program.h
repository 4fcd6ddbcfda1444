// Building a GL program from a vertex and a fragment source file. Failures are
// reported on standard output with the driver's log and never stop start-up:
// the program name is stored and used whatever the driver made of it.
#pragma once

// Reads both files, compiles, links, stores the program name in `program`.
void buildShaderProgram(unsigned int& program, const char* vertexPath, const char* fragmentPath);
// Prints the compile ("VERTEX", "FRAGMENT") or link ("PROGRAM") result of `id`.
void checkShaderErrors(unsigned int id, const char* type);
// Whether the current context lists `name` among its extensions (asked of the
// driver one name at a time; GLEW's flags are not consulted).
bool hasGLExtension(const char* name);
