#pragma once
// Our effect files hold both GLSL stages in one text. This splits them for
// the OpenGL backend. It is plain C++ (no GL), so the fuzz build, which has no
// real backend, compiles it too.
#include <string>

namespace glsl {

// Splits an effect file into its stages. Text before the first
// "#pragma stage" line goes into both. #version lines are blanked (every
// stage is compiled as GLSL 330 core) and #line directives keep compiler
// messages pointing at lines of the file. False, with the reason in `error`,
// when a stage is missing or a stage name is unknown.
bool SplitStages(const std::string& source, std::string* vertex, std::string* fragment, std::string* error);

}  // namespace glsl
