#pragma once
// The program's title and version information.
#include "kinvora/Version.h"

inline constexpr const char* kProgramTitle = "Kinvora";
inline constexpr const char* kProgramVersion = KINVORA_VERSION_STRING;
inline constexpr const char* kProgramUpdateDate = "26 January, 2009";
