#pragma once
// What every fuzz target shares: the entry point libFuzzer calls (each target
// file defines it), the start of the process that it calls first (defined
// once for every target), the check that ends the run when a reader hands back
// something that contradicts what it read, and the catalogue the targets load.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);
// Once per process, before the first input: the process services, as the
// program's main starts. The replay driver calls it as libFuzzer does.
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv);

namespace fuzz {

// The target's home, where it writes the files it reads back: a temporary
// folder of the process's own, removed when the process ends.
inline std::string HomeFolder()
{
    const char* home = std::getenv("HOME");
    return std::string(home != nullptr ? home : "/tmp");
}

// The program's built-in products in the factory, read once per run from an
// empty data folder of the target's home (the same catalogue every target sees).
void LoadBuiltInProductsOnce();

// For the transport targets: the built-in products alone with the router node
// class (no product file read).
void LoadRouterProductsOnce();

// A broken round trip is a finding like a crash: report it and abort, so that
// the fuzzer keeps the input.
inline void Check(bool holds, const char* what)
{
    if (holds)
        return;
    std::fprintf(stderr, "fuzz check failed: %s\n", what);
    std::abort();
}

} // namespace fuzz
