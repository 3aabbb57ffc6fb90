#pragma once
// Short texts for the action codes of routing entries, indexed by the code. The
// group, block and scene forms of an action share one text. Nothing looks these
// up by text; they are read by index only.
#include <cstddef>

constexpr size_t kRoutingActionNameCount = 123;

// Entry n is the text of action code n, 0 to 122; an index beyond 122 is not valid
// (123 is the no-action code). Codes without a text hold the empty text.
extern const char* const kRoutingActionNames[kRoutingActionNameCount];
