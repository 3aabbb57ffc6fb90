#pragma once
// Whether this is a development (Debug) build: only there do the developers'
// shortcuts (a "Development machine" profile, developer mode) skip a password.
#ifdef NDEBUG
inline constexpr bool kDevelopmentShortcuts = false;
#else
inline constexpr bool kDevelopmentShortcuts = true;
#endif
