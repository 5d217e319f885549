#pragma once
// KINVORA_API marks what the shared library exports; everything else in it
// is built hidden. A static build of the library exports nothing.
#if defined(KINVORA_STATIC)
#define KINVORA_API
#elif defined(__GNUC__)
#define KINVORA_API __attribute__((visibility("default")))
#else
#define KINVORA_API
#endif
