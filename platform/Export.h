#pragma once

// libplatform is built with hidden visibility: only what its public headers declare is
// exported, marked PLATFORM_API (on the platform namespace of each public header, or on a
// single declaration). Everything else, including the templates it instantiates, stays
// inside the library, so loading it binds fewer symbols and its own calls go direct.
// The standard attribute form, which both GCC and clang (the fuzz build) take before a namespace name.
#define PLATFORM_API [[gnu::visibility("default")]]
