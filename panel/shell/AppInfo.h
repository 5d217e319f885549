#pragma once
// The program's title and version information.
#ifndef KINVORA_PANEL_VERSION
#define KINVORA_PANEL_VERSION "1.1.0"
#endif

inline constexpr const char* kProgramTitle = "Kinvora";
inline constexpr const char* kProgramVersion = KINVORA_PANEL_VERSION;
inline constexpr const char* kProgramUpdateDate = "26 January, 2009";
